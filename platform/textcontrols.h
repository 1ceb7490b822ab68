// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every text control of the program shares.

class QWidget;

namespace krum::platform {

// The middle button does nothing on the control: X11's middle-click paste of the PRIMARY
// selection is no behaviour of the program, and Qt 6.4 crashes pasting into a plain-text
// editor when the selection has no owner. For a scroll area, give its viewport.
void refuseMiddleClickPaste(QWidget* control);

} // namespace krum::platform
