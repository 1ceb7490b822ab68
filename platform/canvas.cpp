// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"

#include <QPainter>
#include <QPen>
#include <utility>

namespace krum::platform {

QRect rectFromEdges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// Doubling both terms keeps the half pixel in whole numbers, and qint64 keeps the product from
// overflowing. Two source pixels over four target pixels give 2/8, 6/8, 10/8 and 14/8, so 0, 0, 1,
// 1. targetExtent must not be zero; copyRect rules that out by rejecting empty rectangles.
int stretchSource(int t, int sourceExtent, int targetExtent) {
    return int((2 * qint64(t) + 1) * sourceExtent / (2 * qint64(targetExtent)));
}

Canvas::Canvas(QImage* image) {
    setImage(image);
}

void Canvas::setImage(QImage* image) {
    // pixel() reads exact colours; a picture still to come is null until then.
    Q_ASSERT(!image || image->isNull() || image->format() == QImage::Format_RGB32);
    m_image = image;
}

void Canvas::reportChange(const QRect& r) {
    // Clipping comes first, so a stroke wholly outside the picture never reaches the hook.
    const QRect changed = r & m_image->rect();
    if (m_changed && !changed.isEmpty()) m_changed(changed);
}

QRect segmentReach(QPoint from, QPoint to, int penWidth) {
    // Half the width plus one pixel to spare for caps and rounding: width 5 reaches 3 pixels
    // beyond each end.
    const int reach = penWidth / 2 + 1;
    return QRect(from, to).normalized().adjusted(-reach, -reach, reach, reach);
}

void Canvas::lineTo(int x, int y) {
    // The position advances even with no picture set, so a later segment starts where this one
    // ended.
    const QPoint from = std::exchange(m_pos, QPoint(x, y));
    if (!m_image) return;
    {
        // The painter ends with this block, before the hook runs, so the hook finds the picture
        // finished and free to paint on.
        QPainter painter(m_image);
        // Smoothed edges would cover pixels partly, and XOR could not be relied on to restore
        // them.
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (m_penMode == PenMode::Xor)
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(m_penColor, m_penWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        painter.drawLine(from, m_pos);
    }
    reportChange(segmentReach(from, m_pos, m_penWidth));
}

void Canvas::fill(const QRect& r, const QColor& color) {
    if (r.isEmpty()) return;
    QPainter painter(m_image);
    if (m_penMode == PenMode::Xor)
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(r, color);
}

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
    if (!m_image || x1 == x2 || y1 == y2) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // The pen is centred on the outermost columns and rows inside the corners.
    const int out = m_penWidth / 2;
    // With width 5, out is 2 and in is 3: rectangle(10, 10, 30, 30) gives outer 8 to 31 and inner
    // 13 to 26 on both axes, a frame 5 pixels thick.
    const int in = m_penWidth - out; // pixels from the frame's line inwards, the line included
    const QRect outer(QPoint(x1 - out, y1 - out), QPoint(x2 + in - 2, y2 + in - 2));
    const QRect inner(QPoint(x1 + in, y1 + in), QPoint(x2 - 2 - out, y2 - 2 - out));
    // No inside is left, so the bands would overlap; one solid fill keeps each pixel painted once.
    if (inner.isEmpty()) {
        fill(outer, m_penColor);
    } else {
        // Four bands around the inside, none overlapping, so XOR paints each pixel once.
        fill(QRect(outer.left(), outer.top(), outer.width(), inner.top() - outer.top()),
             m_penColor);
        fill(QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight()), m_penColor);
        fill(QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
             m_penColor);
        fill(QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())),
             m_penColor);
        fill(inner, m_brushColor);
    }
    reportChange(outer);
}

QRgb Canvas::pixel(int x, int y) const {
    if (!m_image || !m_image->valid(x, y)) return kNoPixel;
    return m_image->pixel(x, y);
}

void Canvas::copyRect(const QRect& dstRect, const QImage& src, const QRect& srcRect) {
    if (!m_image || dstRect.isEmpty() || srcRect.isEmpty()) return;
    Q_ASSERT(src.format() == QImage::Format_RGB32); // the same colours on both sides
    // A copy within one picture must read the source before any of it is overwritten.
    const QImage source = (&src == m_image) ? src.copy() : src;
    // Only the loop range is clipped; source offsets still count from dstRect, so a copy hanging
    // over the edge keeps its scale and alignment.
    const QRect target = dstRect & m_image->rect();
    for (int ty = target.top(); ty <= target.bottom(); ++ty) {
        const int sy =
            srcRect.top() + stretchSource(ty - dstRect.top(), srcRect.height(), dstRect.height());
        if (sy < 0 || sy >= source.height()) continue;
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        auto* to = reinterpret_cast<QRgb*>(m_image->scanLine(ty));
        for (int tx = target.left(); tx <= target.right(); ++tx) {
            const int sx = srcRect.left() +
                           stretchSource(tx - dstRect.left(), srcRect.width(), dstRect.width());
            if (sx >= 0 && sx < source.width()) to[tx] = from[sx];
        }
    }
    reportChange(target);
}

} // namespace krum::platform
