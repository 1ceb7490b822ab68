// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A control that shows a picture: stretched to the control's size, or at its own size centred
// or at the top left corner, or nothing at all. It reports mouse presses and double-clicks.
//
// Stretched, at the picture's natural size it shows the picture pixel for pixel and repaints
// only what invalidate() names. Down to half size it paints the picture itself with bilinear
// filtering, which at half size is the exact average of each 2 x 2 block, and keeps no copy.
// Smaller, where filtering would skip pixels, it shows a smooth scaled copy, kept while the
// control has that size: the pictures shown that way are not drawn on while they are, so the
// copy stays valid (invalidate() at such a size drops it to be safe).

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

class QPainter;

namespace krum::platform {

class PictureControl : public QWidget {
    Q_OBJECT
  public:
    enum class Placement { Stretch, Centre, TopLeft };

    explicit PictureControl(QWidget* parent = nullptr);

    // Shows a picture owned elsewhere (it must outlive the control or be replaced first);
    // nullptr shows nothing.
    void setPicture(QImage* picture);
    // Shows a picture the control keeps; picture() then points at it, for drawing into it.
    void setOwnPicture(QImage picture);
    QImage* picture() const { return picture_; }

    void setPlacement(Placement placement);
    Placement placement() const { return placement_; }

    // Where scaled copies come from before the control makes one itself: a copy of the asked
    // size, or null. Made from the picture as it is now; the first drawing on the picture at a
    // scaled size, or another picture, ends the source.
    void setScaledCopySource(std::function<QImage(QSize)> source);

    // Repaints the part of the picture that a drawing step changed.
    void invalidate(const QRect& inPicture);

    // Leaves the painting to the parent, which calls paintPicture: the control paints nothing
    // itself and is never opaque, so each update of it repaints the parent beneath.
    void setShownByParent(bool shown);
    // Paints the picture as the control shows it, the part in `region` (control coordinates),
    // with a painter whose origin is the control's top left corner.
    void paintPicture(QPainter& painter, const QRegion& region);

  signals:
    // Also sent for the second press of a double-click, before doubleClicked().
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint point);
    // A double-click of the left button only.
    void doubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void display(QImage* picture);
    // An opaque picture that covers the control paints all of it: Qt then leaves out the
    // background beneath (a full view of the map is a million pixels filled for nothing).
    void updateOpaqueness();
    bool showsScaled() const;
    bool showsScaledCopy() const;
    QPoint pictureOffset() const;
    const QImage& scaledCopy();

    QImage* picture_ = nullptr;
    QImage ownPicture_;
    Placement placement_ = Placement::Stretch;
    QList<QImage> scaledCopies_;
    std::function<QImage(QSize)> copySource_;
    bool shownByParent_ = false;
};

} // namespace krum::platform
