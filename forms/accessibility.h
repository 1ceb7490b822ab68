// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers and other assistive tools learn about the windows: a Russian name and
// description for the window and each of its controls, and a role that fits what the control
// is where Qt's own guess does not (a panel made of a label, a picture, the map viewport).

class QWidget;

namespace krum::forms {

// Describes the window and the controls it holds, found by their object names. Call it once the
// window's controls exist; calling it again changes nothing.
void describeForAccessibility(QWidget* window);

} // namespace krum::forms
