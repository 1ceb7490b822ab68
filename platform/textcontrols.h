// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every text control of the program shares.

class QLineEdit;
class QWidget;

namespace krum::platform {

// The middle button does nothing on the control: X11's middle-click paste of the PRIMARY
// selection is no behaviour of the program, and Qt 6.4 crashes pasting into a plain-text
// editor when the selection has no owner. For a scroll area, give its viewport.
void refuseMiddleClickPaste(QWidget* control);

// The paste keys (Ctrl+V, Shift+Insert) on the line edit ask the clipboard's owner once for its
// formats and once for the text. Qt's own paste asks again for each form of text it tries, and
// on X11 every question waits up to 5 s for an owner that never answers: 10-15 s in all, where
// this waits 5 s. The edit's context menu is the program's own for the same reason: Qt's asks
// the owner before it opens.
void pasteWithFewQuestions(QLineEdit* edit);

} // namespace krum::platform
