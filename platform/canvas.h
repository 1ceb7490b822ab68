// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drawing on a bitmap held by someone else, with the state of a device context: the pen (colour,
// width, copy or XOR mode), the brush and the current position persist between calls.
//
// Rectangles follow one rule throughout: the right and bottom edges are excluded, so
// rectFromEdges(0, 0, 20, 20) is 20 x 20 pixels.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>

namespace krum::platform {

enum class PenMode { Copy, Xor };

// pixel() outside the picture. An RGB32 picture never holds it: its pixels always have alpha 255.
inline constexpr QRgb kNoPixel = 0x00000000;

// The rectangle with the corners (left, top) and (right, bottom), right and bottom excluded.
QRect rectFromEdges(int left, int top, int right, int bottom);

class Canvas {
  public:
    using ChangeHook = std::function<void(const QRect& changed)>;

    // image must be Format_RGB32 and outlive the canvas (or be replaced by setImage first).
    explicit Canvas(QImage* image = nullptr);

    void setImage(QImage* image);
    QImage* image() const { return image_; }

    // Called after every drawing step with the part of the picture it changed (never empty).
    void setChangeHook(ChangeHook hook) { changed_ = std::move(hook); }

    void setPenColor(const QColor& color) { penColor_ = color; }
    QColor penColor() const { return penColor_; }
    void setPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    int penWidth() const { return penWidth_; }
    void setPenMode(PenMode mode) { penMode_ = mode; }
    PenMode penMode() const { return penMode_; }
    void setBrushColor(const QColor& color) { brushColor_ = color; }
    QColor brushColor() const { return brushColor_; }

    void moveTo(int x, int y) { pos_ = QPoint(x, y); }
    QPoint penPos() const { return pos_; }
    // One segment from the current position, both ends included, round caps; then moves there.
    // In XOR mode a pixel changes exactly when it is covered an odd number of times, so drawing
    // the same segments again restores the picture.
    void lineTo(int x, int y);

    // The frame runs along columns x1 and x2 - 1 and rows y1 and y2 - 1, the pen centred on
    // them (width w reaches w / 2 pixels outwards, the rest inwards), with square corners; the
    // inside that the pen leaves free is filled with the brush. Every pixel is painted once, so
    // XOR mode stays exact. With a width-5 pen, rectangle(x - 2, y - 2, x + 2, y + 2) is a solid
    // 8 x 8 square from (x - 4, y - 4) to (x + 3, y + 3). Nothing is drawn when x1 == x2 or
    // y1 == y2; swapped corners are put in order first.
    void rectangle(int x1, int y1, int x2, int y2);

    // The pixel's colour (alpha 255), or kNoPixel outside the picture.
    QRgb pixel(int x, int y) const;

    // Plain source copy of srcRect of src onto dstRect of this picture, stretched by pixel
    // repetition (target pixel t takes source pixel floor((t + 0.5) * sw / tw)). Target pixels
    // outside this picture and those whose source pixel lies outside src are left alone.
    // The pen mode does not apply.
    void copyRect(const QRect& dstRect, const QImage& src, const QRect& srcRect);

  private:
    void fill(const QRect& r, const QColor& color);
    void reportChange(const QRect& r);

    QImage* image_ = nullptr;
    ChangeHook changed_;
    QColor penColor_ = Qt::black;
    int penWidth_ = 1;
    PenMode penMode_ = PenMode::Copy;
    QColor brushColor_ = Qt::white;
    QPoint pos_;
};

// The part of a picture that a segment drawn with a pen of this width may change: the box of
// its ends, widened by the pen's reach. No pixel outside it changes.
QRect segmentReach(QPoint from, QPoint to, int penWidth);

// The nearest-neighbour source offset of target offset t when sourceExtent pixels are stretched
// over targetExtent pixels: floor((t + 0.5) * sourceExtent / targetExtent).
int stretchSource(int t, int sourceExtent, int targetExtent);

} // namespace krum::platform
