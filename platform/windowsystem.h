// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace krum::platform {

// Whether to give Qt "-platform xcb": in a Wayland session that also offers an X display
// (Xwayland), unless the user has chosen a platform (QT_QPA_PLATFORM, -platform). Under X11 the
// program places its windows itself, centred and at their bounds, and the dialogs have no minimise
// or maximise buttons; a Wayland compositor places every window, and Qt's own title bars add those
// buttons.
bool x11Preferred(int argc, char** argv);

} // namespace krum::platform
