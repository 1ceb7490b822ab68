// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A role for assistive tools where Qt's guess does not fit, such as a panel made of a label or the
// map viewport. Names and descriptions are set with Qt's own calls where each control is made.

#include <QAccessible>

class QWidget;

namespace krum::forms {

void setAccessibleRole(QWidget* widget, QAccessible::Role role);

} // namespace krum::forms
