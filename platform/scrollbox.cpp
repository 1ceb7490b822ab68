// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrollbox.h"

#include "picturecontrol.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <qdrawutil.h>

namespace krum::platform {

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

ScrollBox::ScrollBox(QWidget* parent) : QAbstractScrollArea(parent) {
    // Around a content smaller than the view the box shows the window's own ground.
    viewport()->setBackgroundRole(QPalette::NoRole);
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
    delete content_;
    content_ = content;
    picture_ = nullptr;
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (!content) return;
    content->setParent(viewport());
    content->installEventFilter(this);
    syncRanges(true);
    placeContent();
    content->show();
}

void ScrollBox::setContent(PictureControl* picture) {
    setContent(static_cast<QWidget*>(picture));
    if (!picture) return;
    picture_ = picture;
    picture->setShownByParent(true);
    // The viewport paints every pixel of itself (paintView), so nothing beneath it is painted.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    viewport()->update();
}

void ScrollBox::placeContent() {
    if (content_) content_->move(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

// The picture's part in the region, from the control's own painting, and the ground around it.
void ScrollBox::paintView(const QRegion& region) {
    QPainter painter(viewport());
    const QPoint at = picture_->pos();
    const QRegion ground = region - QRegion(picture_->geometry());
    for (const QRect& r : ground)
        painter.fillRect(r, viewport()->palette().brush(viewport()->backgroundRole()));
    painter.translate(at);
    picture_->paintPicture(painter, region.translated(-at) & picture_->rect());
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
    const QSize content = content_ ? content_->size() : QSize(0, 0);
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
    return layoutFor(content_ ? content_->size() : QSize()).visible;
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
    scrollContentsBy(0, 0); // puts the content where both bars now say
}

// The content moves to where the bars say; a painted picture is painted anew, the whole view
// (an update, as Qt's own scroll areas do).
void ScrollBox::scrollContentsBy(int, int) {
    if (holdContent_) return;
    const QPoint before = content_ ? content_->pos() : QPoint();
    placeContent();
    if (picture_ && picture_->pos() != before) viewport()->update();
}

bool ScrollBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Paint && picture_) {
        paintView(static_cast<QPaintEvent*>(event)->region());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool ScrollBox::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = QAbstractScrollArea::eventFilter(watched, event);
    if (watched == content_ && event->type() == QEvent::Resize) {
        syncRanges(true);
        placeContent();
        if (picture_) viewport()->update();
    }
    return handled;
}

void ScrollBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    syncRanges(true);
    placeContent();
}

} // namespace krum::platform
