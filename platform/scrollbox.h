// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A scrolled view of one content widget at its top left corner. Positions are kept within
// 0..(content extent - visible extent) at all times, also before the box is first shown and
// right after the content changed size: the range is worked out here from the sizes alone, so
// a position set next to a resize is clamped against the new range at once.

#include <QScrollArea>

namespace krum::platform {

// Has every scroll box show a moved content by painting it anew, never by moving the pixels
// still in view: on X11 Qt's fast move uploads the view to the server, copies it there and
// waits for the server before the next paint, which took longer than painting the view from
// its picture. The switch is Qt's environment (read at its first move of a widget), so call
// this at entry, before any other thread runs.
void paintMovedContentAnew();

class ScrollBox : public QScrollArea {
    Q_OBJECT
  public:
    // One press on a scroll bar's arrow, in pixels, on both bars.
    static constexpr int kLineStep = 8;

    explicit ScrollBox(QWidget* parent = nullptr);

    // Takes ownership; its owner sets its size (setFixedSize), and the range follows.
    void setContent(QWidget* content);
    QWidget* content() const { return widget(); }

    int horzPosition() const;
    void setHorzPosition(int position); // clamped
    int vertPosition() const;
    void setVertPosition(int position); // clamped
    // Both at once, clamped: the content moves once, where one position after the other would
    // move it twice (each move copies the pixels still in view).
    void setPositions(int horz, int vert);

    // Frame and scroll bars included.
    int outerWidth() const { return width(); }
    int outerHeight() const { return height(); }
    // The part of the content in view, scroll bars and frame excluded.
    QSize visibleSize() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    struct Layout {
        bool horzBar = false, vertBar = false;
        QSize visible;
    };
    Layout layoutFor(QSize content) const;
    // Works the ranges out again only when a size they depend on changed since the last time,
    // or always when forced (Qt's own layout of the area may have set them meanwhile).
    void syncRanges(bool force = false) const;
    mutable QSize syncedContent_, syncedInside_;
    bool holdContent_ = false; // while setPositions sets the bars
};

} // namespace krum::platform
