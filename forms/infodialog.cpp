// SPDX-License-Identifier: GPL-3.0-or-later
#include "infodialog.h"

#include "fonts.h"
#include "frameplacement.h"

#include <QFrame>
#include <QPushButton>

namespace krum::forms {

InfoDialog::InfoDialog(const QString& objectName, const QString& caption, QSize client,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setFont(platform::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(client);
    setModal(true);
    // The frame centred, whoever the parent is.
    placement_ = new platform::FramePlacement(
        this, platform::FramePlacement::When::EveryShowing,
        [this](const QMarginsF& frame) { return platform::centredOnScreen(this, frame); });
}

void InfoDialog::prepareFirstShowing() {
    createNativeWindow();
    placement_->askFrameAhead();
}

void InfoDialog::setVisible(bool visible) {
    // Shown again at once, the window waits until the manager has let go of it.
    if (visible && !isVisible() && placement_->heldByManager())
        return placement_->showOnceLetGo([this] { QDialog::setVisible(true); });
    placement_->cancelShowing();
    QDialog::setVisible(visible);
}

QPushButton* InfoDialog::makeOkButton(const QRect& bounds, const QString& description) {
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    ok_->setAccessibleDescription(description);
    ok_->setGeometry(bounds);
    ok_->setDefault(true);
    return ok_;
}

void InfoDialog::showEvent(QShowEvent* event) {
    placement_->place();
    QDialog::showEvent(event);
    if (ok_) ok_->setFocus(Qt::OtherFocusReason);
}

// Escape and the title bar's close button arrive here, so they end with Accepted just as OK does.
void InfoDialog::reject() {
    accept();
}

void InfoDialog::done(int result) {
    // Set before hide(), because hiding ends exec(), which returns this result.
    setResult(result);
    hide(); // ends exec()
    emit result == Accepted ? accepted() : rejected();
    emit finished(result);
}

QFrame* makePictureFrame(QWidget* parent, const char* objectName, const QRect& bounds) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(objectName));
    frame->setGeometry(bounds);
    // A sunken box of line width 1 draws a dark-then-light outer line and a light-then-dark
    // inner one: the two bevels.
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setLineWidth(1);
    // No middle line, so the frame is 2 pixels thick: one for each bevel.
    frame->setMidLineWidth(0);
    return frame;
}

} // namespace krum::forms
