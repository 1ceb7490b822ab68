// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturecontrol.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace krum::platform {

PictureControl::PictureControl(QWidget* parent) : QWidget(parent) {}

void PictureControl::setPicture(QImage* picture) {
    m_ownPicture = QImage();
    display(picture);
}

void PictureControl::setOwnPicture(QImage picture) {
    m_ownPicture = std::move(picture);
    display(&m_ownPicture);
}

void PictureControl::display(QImage* picture) {
    m_picture = picture;
    m_scaledCopies.clear();
    m_copySource = nullptr;
    updateOpaqueness();
    update();
}

void PictureControl::setPlacement(Placement placement) {
    m_placement = placement;
    updateOpaqueness();
    update();
}

void PictureControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the copy of the size shown is kept: another size makes its own again when shown.
    m_scaledCopies.removeIf([this](const QImage& copy) { return copy.size() != size(); });
    updateOpaqueness();
}

void PictureControl::setShownByParent(bool shown) {
    m_shownByParent = shown;
    updateOpaqueness();
    update();
}

void PictureControl::updateOpaqueness() {
    const bool covers = !m_shownByParent && m_picture && !m_picture->isNull() &&
                        !m_picture->hasAlphaChannel() &&
                        (m_placement == Placement::Stretch ||
                         (m_placement == Placement::TopLeft && m_picture->width() >= width() &&
                          m_picture->height() >= height()));
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

bool PictureControl::showsScaled() const {
    return m_picture && m_placement == Placement::Stretch && m_picture->size() != size();
}

// Below half size a bilinear sample would skip pixels of the picture; half of an odd extent,
// truncated, still counts as half.
bool PictureControl::showsScaledCopy() const {
    return showsScaled() &&
           (2 * (width() + 1) <= m_picture->width() || 2 * (height() + 1) <= m_picture->height());
}

QPoint PictureControl::pictureOffset() const {
    if (!m_picture || m_placement != Placement::Centre) return QPoint(0, 0);
    return QPoint((width() - m_picture->width()) / 2, (height() - m_picture->height()) / 2);
}

void PictureControl::setScaledCopySource(std::function<QImage(QSize)> source) {
    m_copySource = std::move(source);
}

const QImage& PictureControl::scaledCopy() {
    for (const QImage& copy : m_scaledCopies)
        if (copy.size() == size()) return copy;
    QImage copy = m_copySource ? m_copySource(size()) : QImage();
    if (copy.size() != size())
        copy = m_picture->scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_scaledCopies.append(copy);
    return m_scaledCopies.last();
}

void PictureControl::invalidate(const QRect& inPicture) {
    if (!m_picture) return;
    if (!showsScaled()) {
        update(inPicture.translated(pictureOffset()));
        return;
    }
    m_scaledCopies.clear();
    m_copySource = nullptr;
    const double sx = double(width()) / m_picture->width();
    const double sy = double(height()) / m_picture->height();
    const QRect mapped(int(inPicture.left() * sx), int(inPicture.top() * sy),
                       int(inPicture.width() * sx) + 1, int(inPicture.height() * sy) + 1);
    update(mapped.adjusted(-2, -2, 2, 2)); // smoothing spreads a changed pixel a little
}

void PictureControl::paintEvent(QPaintEvent* event) {
    if (m_shownByParent || !m_picture || m_picture->isNull()) return;
    QPainter painter(this);
    paintPicture(painter, event->region());
}

void PictureControl::paintPicture(QPainter& painter, const QRegion& region) {
    if (!m_picture || m_picture->isNull()) return;
    if (showsScaled() && !showsScaledCopy()) {
        const double sx = double(m_picture->width()) / width();
        const double sy = double(m_picture->height()) / height();
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const QRect& r : region) {
            const QRectF from(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
            painter.drawImage(QRectF(r), *m_picture, from);
        }
        painter.restore();
        return;
    }
    const QImage& shown = showsScaledCopy() ? scaledCopy() : *m_picture;
    const QPoint offset = pictureOffset();
    for (const QRect& r : region) {
        const QRect inPicture = r.translated(-offset) & shown.rect();
        if (!inPicture.isEmpty()) painter.drawImage(inPicture.topLeft() + offset, shown, inPicture);
    }
}

void PictureControl::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
}

void PictureControl::mouseDoubleClickEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
    // A double-click is the left button's; the others' second press is only a press.
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

} // namespace krum::platform
