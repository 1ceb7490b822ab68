// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace krum::platform {

// In a Wayland session that also offers an X display (Xwayland), chooses Qt's xcb platform,
// unless the user has chosen a platform (QT_QPA_PLATFORM, -platform). Under X11 the program
// places its windows itself, centred and at their bounds, and the dialogs have no minimise or
// maximise buttons; a Wayland compositor places every window, and Qt's own title bars add
// those buttons. Call before the QApplication is made.
void preferX11WhereReachable(int argc, char** argv);

} // namespace krum::platform
