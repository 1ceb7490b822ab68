// SPDX-License-Identifier: GPL-3.0-or-later
#include "view.h"

#include "mappicture.h"

#include <algorithm>

namespace krum {

namespace {
// Sizes and positions are 16-bit values; the products fit before truncation.
int trunc(double v) {
    // The cast drops the fraction toward zero, so a negative value moves up: -0.5 gives 0, not -1.
    return static_cast<int>(v);
}
} // namespace

// At factor 0.25 the map's width of 1957 gives 489.25, hence 489 pixels.
int scaledExtent(double factor, int extent) {
    return trunc(factor * extent);
}

int displayToMap(int v, double scale) {
    return trunc(v / scale);
}

// The inner max keeps the upper bound from falling below 0, which std::clamp requires; content
// smaller than the view therefore stays at 0.
int clampScroll(int position, int content, int visible) {
    return std::clamp(position, 0, std::max(0, content - visible));
}

ZoomStep zoomStep(ScrollPosition current, int outerWidth, int outerHeight, double oldFactor,
                  double newFactor) {
    const int w2 = outerWidth / 2;
    const int h2 = outerHeight / 2;
    // Height before width, vertical before horizontal, as the steps are taken.
    const int yc = trunc((current.vert + h2) / oldFactor);
    // Going from 0.5 to 1.0 with horz 100 and outerWidth 600, the centre is (100 + 300) / 0.5 =
    // 800, and the new position is 800 - 300 = 500.
    const int xc = trunc((current.horz + w2) / oldFactor);
    ZoomStep step;
    step.height = scaledExtent(newFactor, kMapHeight);
    step.width = scaledExtent(newFactor, kMapWidth);
    // Can come out negative when zooming out near an edge: a centre of 600 at 0.25 gives 150 - 300
    // = -150.
    step.target.vert = trunc(newFactor * yc) - h2;
    step.target.horz = trunc(newFactor * xc) - w2;
    return step;
}

MapCorner magnifierSource(int x, int y, int imageWidth, int imageHeight, double scale) {
    constexpr int half = kMagnifiedSide / 2;
    if (x < half) x = half;
    if (y < half) y = half;
    // 126, not 125: the square then ends one short of the last column or row.
    if (x + half > imageWidth) x = imageWidth - (half + 1);
    if (y + half > imageHeight) y = imageHeight - (half + 1);
    return {displayToMap(x, scale) - half, displayToMap(y, scale) - half};
}

Regions alignRegions(int clientWidth, int clientHeight) {
    Regions r;
    r.topBar = {0, 0, clientWidth, kTopBarHeight};
    r.redLine = {0, clientHeight - kStatusLineHeight, clientWidth, kStatusLineHeight};
    r.blueLine = {0, clientHeight - 2 * kStatusLineHeight, clientWidth, kStatusLineHeight};
    const int middleTop = kTopBarHeight;
    // The bars keep their height in a low window, so the remainder is held at 0. A client height
    // of 600 leaves 600 - 30 - 40 = 530.
    const int middleHeight = std::max(0, clientHeight - kTopBarHeight - 2 * kStatusLineHeight);
    r.sidePanel = {clientWidth - kSidePanelWidth, middleTop, kSidePanelWidth, middleHeight};
    r.viewport = {0, middleTop, std::max(0, clientWidth - kSidePanelWidth), middleHeight};
    return r;
}

} // namespace krum
