// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturecontrol.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace krum::platform {

PictureControl::PictureControl(QWidget* parent) : QWidget(parent) {}

void PictureControl::setPicture(QImage* picture) {
    ownPicture_ = QImage();
    display(picture);
}

void PictureControl::setOwnPicture(QImage picture) {
    // The picture is moved in before display() runs, which reads its size and format. The member's
    // address stays the same from one kept picture to the next.
    ownPicture_ = std::move(picture);
    display(&ownPicture_);
}

// Both setters end here. Scaled copies and their source belong to the picture before, so both are
// dropped; setScaledCopySource() therefore has to be called after the picture is set, not before.
void PictureControl::display(QImage* picture) {
    picture_ = picture;
    scaledCopies_.clear();
    copySource_ = nullptr;
    updateOpaqueness();
    update();
}

void PictureControl::setPlacement(Placement placement) {
    placement_ = placement;
    updateOpaqueness();
    update();
}

void PictureControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the copy of the size shown is kept: another size makes its own again when shown.
    scaledCopies_.removeIf([this](const QImage& copy) { return copy.size() != size(); });
    // With TopLeft the answer depends on the control's size: a 100 x 100 picture covers a control
    // of 80 x 80 but not one of 120 x 80.
    updateOpaqueness();
}

void PictureControl::setShownByParent(bool shown) {
    shownByParent_ = shown;
    updateOpaqueness();
    update();
}

// Has to run again whenever the picture, placement, size or shownByParent_ changes. The attribute
// promises Qt that paintEvent() fills every pixel, so the cases where that method returns early
// must give false here, as must a format with an alpha channel. Centre counts as not covering,
// whatever the picture's size.
void PictureControl::updateOpaqueness() {
    const bool covers = !shownByParent_ && picture_ && !picture_->isNull() &&
                        !picture_->hasAlphaChannel() &&
                        (placement_ == Placement::Stretch ||
                         (placement_ == Placement::TopLeft && picture_->width() >= width() &&
                          picture_->height() >= height()));
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

bool PictureControl::showsScaled() const {
    return picture_ && placement_ == Placement::Stretch && picture_->size() != size();
}

// Below half size a bilinear sample would skip pixels of the picture; half of an odd extent,
// truncated, still counts as half.
bool PictureControl::showsScaledCopy() const {
    // Either extent below half is enough. For a picture 101 pixels wide, a width of 50 gives 102
    // <= 101, false, and it is still painted directly; a width of 49 gives 100 <= 101, true, and a
    // copy is used.
    return showsScaled() &&
           (2 * (width() + 1) <= picture_->width() || 2 * (height() + 1) <= picture_->height());
}

QPoint PictureControl::pictureOffset() const {
    if (!picture_ || placement_ != Placement::Centre) return QPoint(0, 0);
    // A picture larger than the control gets a negative offset and is cropped on both sides: 140
    // pixels in a width of 100 start at -20.
    return QPoint((width() - picture_->width()) / 2, (height() - picture_->height()) / 2);
}

void PictureControl::setScaledCopySource(std::function<QImage(QSize)> source) {
    copySource_ = std::move(source);
}

// Needs a picture to be set. The reference points into scaledCopies_, so it holds only until that
// list is next changed.
const QImage& PictureControl::scaledCopy() {
    for (const QImage& copy : scaledCopies_)
        if (copy.size() == size()) return copy;
    QImage copy = copySource_ ? copySource_(size()) : QImage();
    // A null image or one of another size from the source is not used; the control then scales the
    // picture itself.
    if (copy.size() != size())
        copy = picture_->scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaledCopies_.append(copy);
    return scaledCopies_.last();
}

void PictureControl::invalidate(const QRect& inPicture) {
    if (!picture_) return;
    if (!showsScaled()) {
        // Unscaled, one picture pixel is one control pixel, so moving the rectangle by the offset
        // is enough.
        update(inPicture.translated(pictureOffset()));
        return;
    }
    scaledCopies_.clear();
    // The source was made from the picture before this drawing step, so asking it again could
    // bring back the old content.
    copySource_ = nullptr;
    const double sx = double(width()) / picture_->width();
    const double sy = double(height()) / picture_->height();
    // Truncation moves the left and top edges outwards, and the added 1 makes up for the truncated
    // extent. At half scale, left 11 and width 3 become left 5 and width 2; the margin below then
    // makes that pixels 3 to 8.
    const QRect mapped(int(inPicture.left() * sx), int(inPicture.top() * sy),
                       int(inPicture.width() * sx) + 1, int(inPicture.height() * sy) + 1);
    update(mapped.adjusted(-2, -2, 2, 2)); // smoothing spreads a changed pixel a little
}

void PictureControl::paintEvent(QPaintEvent* event) {
    // When the parent does the painting it calls paintPicture() itself, which does not look at
    // shownByParent_.
    if (shownByParent_ || !picture_ || picture_->isNull()) return;
    QPainter painter(this);
    paintPicture(painter, event->region());
}

void PictureControl::paintPicture(QPainter& painter, const QRegion& region) {
    if (!picture_ || picture_->isNull()) return;
    if (showsScaled() && !showsScaledCopy()) {
        // These factors lead from control to picture, the inverse of those in invalidate(). With a
        // picture 300 wide in a control of 200, a strip at x 10, 20 wide, is read from x 15, 30
        // wide. Source rectangles stay fractional so that separately painted strips line up.
        const double sx = double(picture_->width()) / width();
        const double sy = double(picture_->height()) / height();
        // The painter may be the parent's, so the render hint is undone afterwards.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const QRect& r : region) {
            const QRectF from(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
            painter.drawImage(QRectF(r), *picture_, from);
        }
        painter.restore();
        return;
    }
    // The scaled copy has the control's size and Stretch has no offset, so one pixel-for-pixel
    // loop serves both the copy and the picture itself.
    const QImage& shown = showsScaledCopy() ? scaledCopy() : *picture_;
    const QPoint offset = pictureOffset();
    for (const QRect& r : region) {
        // Clipping leaves the area beside the picture unpainted. With an offset of 10, control
        // columns 0 to 49 become picture columns -10 to 39, are cut to 0 to 39, and are drawn from
        // column 10 on.
        const QRect inPicture = r.translated(-offset) & shown.rect();
        if (!inPicture.isEmpty()) painter.drawImage(inPicture.topLeft() + offset, shown, inPicture);
    }
}

void PictureControl::mousePressEvent(QMouseEvent* event) {
    // QWidget's own handler is not called, as it would ignore the event and so pass the press on
    // to the parent.
    emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
}

void PictureControl::mouseDoubleClickEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
    // A double-click is the left button's; the others' second press is only a press.
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

} // namespace krum::platform
