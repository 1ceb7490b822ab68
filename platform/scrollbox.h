// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A scrolled view of one content widget at its top left corner. Positions are kept within
// 0..(content extent - visible extent) at all times, also before the box is first shown and
// right after the content changed size: the range is worked out here from the sizes alone, so
// a position set next to a resize is clamped against the new range at once.
//
// The content lies in the viewport at minus the positions, so its geometry and the points of
// its mouse events are in content coordinates. A picture control as content is painted by the
// viewport itself, the visible part of its picture at the scroll offset: a scroll is then an
// update of the view, never a copy of the pixels still in view. Presses over the content reach
// the content widget; the viewport sees only those beside it, and the wheel.

#include <QAbstractScrollArea>
#include <QPointer>

namespace krum::platform {

class PictureControl;

class ScrollBox : public QAbstractScrollArea {
    Q_OBJECT
  public:
    // One press on a scroll bar's arrow, in pixels, on both bars.
    static constexpr int kLineStep = 8;

    explicit ScrollBox(QWidget* parent = nullptr);

    // Takes ownership; its owner sets its size (setFixedSize), and the range follows. A content
    // widget paints itself.
    void setContent(QWidget* content);
    // The same for a picture control, whose picture the viewport paints; the control stays for
    // its geometry, its presses and its updates, and paints nothing itself.
    void setContent(PictureControl* picture);
    QWidget* content() const { return content_; }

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
    bool viewportEvent(QEvent* event) override;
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
    void placeContent();
    void paintView(const QRegion& region);

    QPointer<QWidget> content_;
    QPointer<PictureControl> picture_; // the content, when the viewport paints it
    mutable QSize syncedContent_, syncedInside_;
    bool holdContent_ = false; // while setPositions sets the bars
};

} // namespace krum::platform
