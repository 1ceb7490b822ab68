// SPDX-License-Identifier: GPL-3.0-or-later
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
// scroll bars included.
struct PrintedView {
    int H0 = 0, V0 = 0; // horizontal and vertical scroll positions
    int W = 0, H = 0;   // outer width and height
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
    // In the map picture. Near its right or bottom edge the view's frame and
    // scroll bar reach past it; the printer leaves that strip blank.
    PageRect mapSource;
    PageRect mapPage; // mapSource stretched onto it
};

// The date text, four spaces, the time text, cut to kDateLineLength.
std::u16string printDateLine(const std::u16string& date, const std::u16string& time);

PrintPage printLayout(const PrintedView& view, const std::u16string& date,
                      const std::u16string& time);

} // namespace krum
