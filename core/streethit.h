// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which street lies under a point of the map: the hit test a press runs, and
// the nearest street by geometry for those who cannot draw on the picture.

#include "grid.h"
#include "records.h"
#include "tables.h"

namespace krum {

// A press tests streets with a round-capped pen this wide.
inline constexpr int kHitPenWidth = 12;
// How far, along either axis, that pen reaches beyond a segment's end points.
inline constexpr int kHitReach = kHitPenWidth / 2 + 1;

// Whether the hit-test pen, drawing the street, can change the pixel at p at
// all: some segment's bounding box, widened by kHitReach, holds p.
bool mayReach(const TStreetRec& street, TMapPoint p);

// The hit test of a press at map point p: the streets listed in p's grid cell,
// in the cell's order, passing over those the pen cannot reach; the first for
// which changesPixel(s) says that XOR-drawing street s changes the pixel at p.
// The drawing is the caller's, since only the caller has the picture. Gives
// 0 when no street is found, and for a point off the picture.
template <class ChangesPixel>
int streetHitAt(const StreetTable& streets, const StreetGridIndex& grid, TMapPoint p,
                ChangesPixel&& changesPixel) {
    const TGridCell& cell = grid.candidates(GridCellOf(p.X, p.Y));
    for (int i = 1; i <= cell.Count; ++i) {
        const int s = cell.Items[i - 1];
        if (mayReach(streets[s], p) && changesPixel(s)) return s;
    }
    return 0;
}

// Distance from the middle of pixel p to the street's centre line, in pixels
// (a street of one point has no line: infinity).
double distanceToStreet(const TStreetRec& street, TMapPoint p);

// The street of p's grid cell whose centre line passes nearest the middle of
// pixel p, if no farther than `within` pixels; on equal distances the one the
// cell lists first. The default is the band the hit-test pen paints, which a
// press finds except where two segments of one street overlap (XOR drawing
// cancels there). Street 0 for none.
struct NearStreet {
    int street = 0;
    double distance = 0;
};
NearStreet nearestStreet(const StreetTable& streets, const StreetGridIndex& grid, TMapPoint p,
                         double within = kHitPenWidth / 2.0);

} // namespace krum
