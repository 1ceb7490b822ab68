// SPDX-License-Identifier: GPL-3.0-or-later
#include "groupbox.h"

#include <QPainter>
#include <qdrawutil.h>

namespace krum::platform {

namespace {
constexpr int kTitleLeft = 8;
constexpr int kFrameWidth = 2; // an etched line: a dark one and a light one
} // namespace

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent) {}

QRect GroupBox::frameRect() const {
    if (title().isEmpty()) return rect();
    return rect().adjusted(0, fontMetrics().height() / 2, 0, 0);
}

QRect GroupBox::clientArea() const {
    const int titleHeight = title().isEmpty() ? 0 : fontMetrics().height();
    return rect().adjusted(kFrameWidth, titleHeight + kFrameWidth, -kFrameWidth, -kFrameWidth);
}

void GroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Sunken, one pixel and no middle line: the etched frame, dark outside and light inside.
    qDrawShadeRect(&painter, frameRect(), palette(), true, 1, 0);
    if (title().isEmpty()) return;
    const QRect text(kTitleLeft, 0, fontMetrics().horizontalAdvance(title()),
                     fontMetrics().height());
    // The title stands on the frame line, which stops either side of it.
    painter.fillRect(text, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, title());
}

} // namespace krum::platform
