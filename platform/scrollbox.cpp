// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrollbox.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <qdrawutil.h>

namespace krum::platform {

void paintMovedContentAnew() {
    if (!qEnvironmentVariableIsSet("QT_NO_FAST_MOVE")) qputenv("QT_NO_FAST_MOVE", "1");
}

namespace {

// The Windows style's bevelled bars, as wide as the application style's.
class PlainBarStyle : public QProxyStyle {
  public:
    PlainBarStyle(QStyle* plain, int extent) : QProxyStyle(plain), extent_(extent) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ScrollBarExtent) return extent_;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

  private:
    int extent_;
};

// One for every box, made with the first and kept for the program's life.
QStyle* plainBarStyle() {
    static QPointer<QStyle> style;
    if (!style && qApp) {
        if (QStyle* plain = QStyleFactory::create(QStringLiteral("Windows"))) {
            style = new PlainBarStyle(
                plain, QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
            style->setParent(qApp);
        }
    }
    return style;
}

// A bar that paints itself: a flat groove, bevelled arrow buttons and a bevelled thumb, placed
// where its style puts them (the style still decides what a press hits).
class PlainScrollBar : public QScrollBar {
  public:
    using QScrollBar::QScrollBar;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        QPainter painter(this);
        const QPalette& pal = palette();
        const auto rectOf = [&](QStyle::SubControl control) {
            return style()->subControlRect(QStyle::CC_ScrollBar, &opt, control, this);
        };
        // The groove's dither of light and face, seen from arm's length.
        const QColor light = pal.color(QPalette::Light), face = pal.color(QPalette::Button);
        painter.fillRect(rect(),
                         QColor((light.red() + face.red()) / 2, (light.green() + face.green()) / 2,
                                (light.blue() + face.blue()) / 2));
        const bool horizontal = orientation() == Qt::Horizontal;
        const bool enabled = isEnabled() && maximum() > minimum();
        for (const QStyle::SubControl control :
             {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
            const QRect r = rectOf(control);
            const bool down =
                (opt.activeSubControls & control) && (opt.state & QStyle::State_Sunken);
            qDrawWinButton(&painter, r, pal, down, &pal.brush(QPalette::Button));
            // A solid arrow head, pointing away from the thumb's other side.
            const QPoint c = r.center() + (down ? QPoint(1, 1) : QPoint());
            const int d = control == QStyle::SC_ScrollBarSubLine ? -1 : 1;
            QPolygon head;
            if (horizontal)
                head << QPoint(c.x() + 2 * d, c.y()) << QPoint(c.x() - d, c.y() - 3)
                     << QPoint(c.x() - d, c.y() + 3);
            else
                head << QPoint(c.x(), c.y() + 2 * d) << QPoint(c.x() - 3, c.y() - d)
                     << QPoint(c.x() + 3, c.y() - d);
            const QColor ink = pal.color(enabled ? QPalette::ButtonText : QPalette::Mid);
            painter.setPen(ink);
            painter.setBrush(ink);
            painter.drawPolygon(head);
        }
        if (enabled)
            qDrawWinButton(&painter, rectOf(QStyle::SC_ScrollBarSlider), pal, false,
                           &pal.brush(QPalette::Button));
    }
};

} // namespace

ScrollBox::ScrollBox(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain bevelled bars, which cost a small part of the application style's to paint.
    setHorizontalScrollBar(new PlainScrollBar(Qt::Horizontal));
    setVerticalScrollBar(new PlainScrollBar(Qt::Vertical));
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(kLineStep);
    if (QStyle* style = plainBarStyle()) {
        horizontalScrollBar()->setStyle(style);
        verticalScrollBar()->setStyle(style);
    }
}

void ScrollBox::setContent(QWidget* content) {
    setWidget(content);
    content->installEventFilter(this);
    syncRanges(true);
}

// Each bar is shown only when the content does not fit; a bar takes room from the other
// direction, so one bar can make the other one necessary.
ScrollBox::Layout ScrollBox::layoutFor(QSize content) const {
    const QSize inside = contentsRect().size();
    const int horzBarHeight = horizontalScrollBar()->sizeHint().height();
    const int vertBarWidth = verticalScrollBar()->sizeHint().width();
    Layout layout;
    layout.horzBar = content.width() > inside.width();
    layout.vertBar = content.height() > inside.height() - (layout.horzBar ? horzBarHeight : 0);
    layout.horzBar = content.width() > inside.width() - (layout.vertBar ? vertBarWidth : 0);
    layout.visible =
        inside - QSize(layout.vertBar ? vertBarWidth : 0, layout.horzBar ? horzBarHeight : 0);
    return layout;
}

// Const so that the getters can use it: it changes how the view is laid out, not what the box
// holds.
void ScrollBox::syncRanges(bool force) const {
    auto* self = const_cast<ScrollBox*>(this);
    const QSize content = widget() ? widget()->size() : QSize(0, 0);
    const QSize inside = contentsRect().size();
    if (!force && content == syncedContent_ && inside == syncedInside_) return;
    syncedContent_ = content;
    syncedInside_ = inside;
    const Layout layout = layoutFor(content);
    const auto policy = [](bool bar) {
        return bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    };
    if (horizontalScrollBarPolicy() != policy(layout.horzBar))
        self->setHorizontalScrollBarPolicy(policy(layout.horzBar));
    if (verticalScrollBarPolicy() != policy(layout.vertBar))
        self->setVerticalScrollBarPolicy(policy(layout.vertBar));
    QScrollBar* horz = horizontalScrollBar();
    QScrollBar* vert = verticalScrollBar();
    horz->setRange(0, qMax(0, content.width() - layout.visible.width()));
    horz->setPageStep(layout.visible.width());
    vert->setRange(0, qMax(0, content.height() - layout.visible.height()));
    vert->setPageStep(layout.visible.height());
}

QSize ScrollBox::visibleSize() const {
    return layoutFor(widget() ? widget()->size() : QSize()).visible;
}

int ScrollBox::horzPosition() const {
    syncRanges();
    return horizontalScrollBar()->value();
}

void ScrollBox::setHorzPosition(int position) {
    syncRanges();
    horizontalScrollBar()->setValue(position);
}

int ScrollBox::vertPosition() const {
    syncRanges();
    return verticalScrollBar()->value();
}

void ScrollBox::setVertPosition(int position) {
    syncRanges();
    verticalScrollBar()->setValue(position);
}

void ScrollBox::setPositions(int horz, int vert) {
    syncRanges();
    holdContent_ = true;
    horizontalScrollBar()->setValue(horz);
    verticalScrollBar()->setValue(vert);
    holdContent_ = false;
    QScrollArea::scrollContentsBy(0, 0); // puts the content where both bars now say
}

void ScrollBox::scrollContentsBy(int dx, int dy) {
    if (!holdContent_) QScrollArea::scrollContentsBy(dx, dy);
}

bool ScrollBox::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::Resize) syncRanges(true);
    return handled;
}

void ScrollBox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    syncRanges(true);
}

} // namespace krum::platform
