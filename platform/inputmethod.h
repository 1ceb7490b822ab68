// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readies the keyboard's compose input method before the first keystroke.
//
// On X11, Qt's compose input method (dead keys, the compose key) reads the locale's compose
// table at the first key press in a text box, and that press waits: some milliseconds on the
// first letter typed into a search. Once a text box has had the focus for a moment, the table
// is read then instead, by handing the input method a press of Shift, which composes nothing
// and goes nowhere else. Other input methods, and other platforms, are left alone.

namespace krum::platform {

// Call once, after the application object exists.
void readyInputMethodAhead();

} // namespace krum::platform
