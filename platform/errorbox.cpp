// SPDX-License-Identifier: GPL-3.0-or-later
#include "errorbox.h"

#include <QMessageBox>
#include <QPushButton>

namespace krum::platform {

namespace {
ErrorBoxHook& errorBoxHook() {
    static ErrorBoxHook hook;
    return hook;
}
} // namespace

void showErrorBox(QWidget* parent, const QString& caption, const QString& text) {
    if (const auto& hook = errorBoxHook()) {
        hook(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    // Enter and Escape both dismiss the box, as the single OK button is its only answer.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

void setErrorBoxHook(ErrorBoxHook hook) {
    errorBoxHook() = std::move(hook);
}

} // namespace krum::platform
