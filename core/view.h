// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic of the map view that needs no window: scale changes, the map
// point under a display point, the magnifier's square, the window's regions.

#include <array>

namespace krum {

// The four scales' factors, from 1 km to 125 m; forms/scales.h gives each its button and label.
inline constexpr std::array<double, 4> kScaleFactors{0.25, 0.5, 0.75, 1.0};

// Trunc(factor * extent): the picture control's size at a scale.
int scaledExtent(double factor, int extent);

// Trunc(v / scale): a display coordinate as a map coordinate.
int displayToMap(int v, double scale);

// A scroll position kept within 0..(content - visible).
int clampScroll(int position, int content, int visible);

struct ScrollPosition {
    int horz = 0;
    int vert = 0;
    bool operator==(const ScrollPosition&) const = default;
};

// A scale change as the scale buttons carry it out: the map point at the
// centre of the view is found with the old factor, then put back at the centre
// with the new one. W2 and H2 are half the scroll box's outer size.
struct ZoomStep {
    int width = 0; // picture control at the new scale
    int height = 0;
    ScrollPosition target; // before the scroll box clamps it
};
ZoomStep zoomStep(ScrollPosition current, int outerWidth, int outerHeight, double oldFactor,
                  double newFactor);

// The top left corner, in map coordinates, of the 250 x 250 square that a
// right press at display point (x, y) magnifies on a picture control of the
// given size.
struct MapCorner {
    int X = 0;
    int Y = 0;
    bool operator==(const MapCorner&) const = default;
};
inline constexpr int kMagnifiedSide = 250;   // map pixels
inline constexpr int kMagnifierTarget = 350; // display pixels the square is stretched over
MapCorner magnifierSource(int x, int y, int imageWidth, int imageHeight, double scale);

// The window's regions by alignment: the top bar, then the red and the blue
// status lines from the bottom up, then the side panel at the right; the map
// viewport takes the rest.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};
struct Regions {
    Box topBar, redLine, blueLine, sidePanel, viewport;
};
inline constexpr int kTopBarHeight = 30;
inline constexpr int kStatusLineHeight = 20;
inline constexpr int kSidePanelWidth = 228;
Regions alignRegions(int clientWidth, int clientHeight);

// The smallest client area that still shows the whole side panel (its lowest control ends 467
// pixels down) and a strip of map beside it; within the window's restored size, whose 383
// pixels include the window manager's frame (up to 15 pixels of borders left and right).
inline constexpr int kSidePanelContentHeight = 470;
inline constexpr int kMinMapWidth = 140;
inline constexpr int kMinClientWidth = kSidePanelWidth + kMinMapWidth;
inline constexpr int kMinClientHeight =
    kTopBarHeight + kSidePanelContentHeight + 2 * kStatusLineHeight;

} // namespace krum
