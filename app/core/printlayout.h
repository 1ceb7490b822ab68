#pragma once
// The printed page of the map view: where the title, the date line, the
// emblem and the map go, in printer device pixels from the corner of the
// printable area. The printer code only draws what this returns.

#include <string>

namespace krum {

// Right and bottom excluded, as everywhere on the map.
struct PageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const PageRect&) const = default;
};

struct PagePoint {
    int x = 0, y = 0;
    bool operator==(const PagePoint&) const = default;
};

// The view at the 125 m scale: the scroll positions are map coordinates of
// its top left corner; the sizes are the scroll box's outer ones, frame and
// scroll bars included, so near the right or bottom edge the view reaches
// past the picture.
struct PrintedView {
    int H0 = 0, V0 = 0; // horizontal and vertical scroll positions
    int W = 0, H = 0;   // outer width and height
    int pictureWidth = 0, pictureHeight = 0;
};

inline constexpr int kDateLineLength = 200;
inline constexpr int kEmblemSide = 32;

struct PrintPage {
    std::u16string title;
    PagePoint titleAt;
    std::u16string dateLine;
    PagePoint dateLineAt;
    PageRect emblemSource; // in the emblem picture
    PageRect emblemPage;
    PageRect mapSource; // in the map picture; may reach past its edges
    PageRect mapPage;   // mapSource stretched onto it
    // The part of mapSource inside the picture, relative to mapSource's
    // corner. The rest of mapPage stays blank paper.
    PageRect mapSourceInside;
};

// The date text, four spaces, the time text, cut to kDateLineLength.
std::u16string printDateLine(const std::u16string& date, const std::u16string& time);

PrintPage printLayout(const PrintedView& view, const std::u16string& date,
                      const std::u16string& time);

} // namespace krum
