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
    m_placement = new platform::FramePlacement(
        this, platform::FramePlacement::When::EveryShowing,
        [this](const QMarginsF& frame) { return platform::centredOnScreen(this, frame); });
}

void InfoDialog::prepareFirstShowing() {
    createNativeWindow();
    m_placement->askFrameAhead();
}

void InfoDialog::setVisible(bool visible) {
    // Shown again at once, the window waits until the manager has let go of it.
    if (visible && !isVisible() && m_placement->heldByManager())
        return m_placement->showOnceLetGo([this] { QDialog::setVisible(true); });
    m_placement->cancelShowing();
    QDialog::setVisible(visible);
}

QPushButton* InfoDialog::makeOkButton(const QRect& bounds, const QString& description) {
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setAccessibleDescription(description);
    m_ok->setGeometry(bounds);
    m_ok->setDefault(true);
    return m_ok;
}

void InfoDialog::showEvent(QShowEvent* event) {
    m_placement->place();
    QDialog::showEvent(event);
    if (m_ok) m_ok->setFocus(Qt::OtherFocusReason);
}

void InfoDialog::reject() {
    accept();
}

void InfoDialog::done(int result) {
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
    frame->setMidLineWidth(0);
    return frame;
}

} // namespace krum::forms
