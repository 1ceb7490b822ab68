// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"

#include <QPainter>
#include <QPen>
#include <utility>

namespace krum::platform {

QRect rectFromEdges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

int stretchSource(int t, int sourceExtent, int targetExtent) {
    // Doubling both sides expresses the half-pixel offset in whole numbers, and the 64-bit product
    // cannot overflow int. Stretching 3 pixels over 6, t = 1 gives 9 / 12 = 0 and t = 2 gives 15 /
    // 12 = 1. targetExtent must not be zero; copyRect returns early on empty rectangles.
    return int((2 * qint64(t) + 1) * sourceExtent / (2 * qint64(targetExtent)));
}

Canvas::Canvas(QImage* image) {
    setImage(image);
}

void Canvas::setImage(QImage* image) {
    // pixel() reads exact colours; a picture still to come is null until then.
    Q_ASSERT(!image || image->isNull() || image->format() == QImage::Format_RGB32);
    image_ = image;
}

// Needs image_ set, which the drawing methods check first. A step wholly outside the picture clips
// to nothing and calls no hook.
void Canvas::reportChange(const QRect& r) {
    const QRect changed = r & image_->rect();
    if (changed_ && !changed.isEmpty()) changed_(changed);
}

QRect segmentReach(QPoint from, QPoint to, int penWidth) {
    // One pixel more than half the width: 1 gives 1, 5 gives 3.
    const int reach = penWidth / 2 + 1;
    return QRect(from, to).normalized().adjusted(-reach, -reach, reach, reach);
}

void Canvas::lineTo(int x, int y) {
    // The position moves even without a picture, so a later segment still starts from the right
    // point.
    const QPoint from = std::exchange(pos_, QPoint(x, y));
    if (!image_) return;
    {
        // The inner block ends the painter before the change hook runs, so the hook finds the
        // picture finished and free to paint on.
        QPainter painter(image_);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (penMode_ == PenMode::Xor)
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(penColor_, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        painter.drawLine(from, pos_);
    }
    reportChange(segmentReach(from, pos_, penWidth_));
}

// Leaves reporting to rectangle, which sends one change for the whole figure instead of one per
// band.
void Canvas::fill(const QRect& r, const QColor& color) {
    if (r.isEmpty()) return;
    QPainter painter(image_);
    if (penMode_ == PenMode::Xor)
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(r, color);
}

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
    if (!image_ || x1 == x2 || y1 == y2) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // The pen is centred on the outermost columns and rows inside the corners.
    const int out = penWidth_ / 2;
    const int in = penWidth_ - out; // pixels from the frame's line inwards, the line included
    // Both corners are inclusive here, hence the - 2. With width 5, rectangle(10, 10, 20, 20) has
    // out = 2 and in = 3: outer spans 8 to 21, inner 13 to 16.
    const QRect outer(QPoint(x1 - out, y1 - out), QPoint(x2 + in - 2, y2 + in - 2));
    const QRect inner(QPoint(x1 + in, y1 + in), QPoint(x2 - 2 - out, y2 - 2 - out));
    // Opposite sides of the frame meet, leaving no room for the brush.
    if (inner.isEmpty()) {
        fill(outer, penColor_);
    } else {
        // Four bands around the inside, none overlapping, so XOR paints each pixel once.
        fill(QRect(outer.left(), outer.top(), outer.width(), inner.top() - outer.top()), penColor_);
        fill(QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight()), penColor_);
        // The side bands cover only the inner rows, as the top and bottom bands already hold the
        // corners.
        fill(QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
             penColor_);
        fill(QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())),
             penColor_);
        fill(inner, brushColor_);
    }
    reportChange(outer);
}

QRgb Canvas::pixel(int x, int y) const {
    if (!image_ || !image_->valid(x, y)) return kNoPixel;
    return image_->pixel(x, y);
}

void Canvas::copyRect(const QRect& dstRect, const QImage& src, const QRect& srcRect) {
    if (!image_ || dstRect.isEmpty() || srcRect.isEmpty()) return;
    Q_ASSERT(src.format() == QImage::Format_RGB32); // the same colours on both sides
    // A copy within one picture must read the source before any of it is overwritten.
    const QImage source = (&src == image_) ? src.copy() : src;
    // Only the loop is clipped; offsets still count from dstRect, so a partly visible copy keeps
    // its scale and alignment.
    const QRect target = dstRect & image_->rect();
    for (int ty = target.top(); ty <= target.bottom(); ++ty) {
        const int sy =
            srcRect.top() + stretchSource(ty - dstRect.top(), srcRect.height(), dstRect.height());
        if (sy < 0 || sy >= source.height()) continue;
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        auto* to = reinterpret_cast<QRgb*>(image_->scanLine(ty));
        for (int tx = target.left(); tx <= target.right(); ++tx) {
            const int sx = srcRect.left() +
                           stretchSource(tx - dstRect.left(), srcRect.width(), dstRect.width());
            if (sx >= 0 && sx < source.width()) to[tx] = from[sx];
        }
    }
    // Covers the whole clipped target, including pixels skipped for lack of a source.
    reportChange(target);
}

} // namespace krum::platform
