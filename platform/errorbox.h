// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace krum::platform {

// Shows a modal error box (an icon, the text, one OK button) with the caption; returns when
// dismissed.
void showErrorBox(QWidget* parent, const QString& caption, const QString& text);

// Tests replace the box: while a hook is set, showErrorBox calls it instead of showing anything.
using ErrorBoxHook = std::function<void(const QString& caption, const QString& text)>;
void setErrorBoxHook(ErrorBoxHook hook); // empty function restores the real box

} // namespace krum::platform
