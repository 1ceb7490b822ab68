// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A role for assistive tools where Qt's own guess does not fit what a control is here: a panel
// made of a label, a picture, the map viewport. Names and descriptions are set where each
// control is made, with Qt's own setAccessibleName and setAccessibleDescription.

#include <QAccessible>

class QWidget;

namespace krum::forms {

void setAccessibleRole(QWidget* widget, QAccessible::Role role);

} // namespace krum::forms
