#include "scrollbox.h"

#include <QEvent>
#include <QScrollBar>

namespace krum::platform {

ScrollBox::ScrollBox(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(kLineStep);
}

void ScrollBox::setContent(QWidget* content) {
    setWidget(content);
    content->installEventFilter(this);
    syncRanges();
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
void ScrollBox::syncRanges() const {
    auto* self = const_cast<ScrollBox*>(this);
    const QSize content = widget() ? widget()->size() : QSize(0, 0);
    const Layout layout = layoutFor(content);
    self->setHorizontalScrollBarPolicy(layout.horzBar ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
    self->setVerticalScrollBarPolicy(layout.vertBar ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);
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

bool ScrollBox::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::Resize) syncRanges();
    return handled;
}

void ScrollBox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    syncRanges();
}

} // namespace krum::platform
