// SPDX-License-Identifier: GPL-3.0-or-later
#include "streethit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace krum {

// Relates a map point to streets in two ways: mayReach is a cheap box test that spares needless
// drawing, while distanceToStreet measures exactly and nearestStreet compares those distances.
// nearestStreet sees only streets listed in the point's grid cell.
bool mayReach(const TStreetRec& street, TMapPoint p) {
    const int n = polylineLength(street);
    for (int k = 2; k <= n; ++k) {
        const TMapPoint a = street.Points[k - 2], b = street.Points[k - 1];
        // With a reach of 7, a segment from X 100 to 120 admits X from 93 to 127.
        if (p.X >= std::min(a.X, b.X) - kHitReach && p.X <= std::max(a.X, b.X) + kHitReach &&
            p.Y >= std::min(a.Y, b.Y) - kHitReach && p.Y <= std::max(a.Y, b.Y) + kHitReach)
            return true;
    }
    return false;
}

double distanceToStreet(const TStreetRec& street, TMapPoint p) {
    // The pen's outline is centred on the points; a pixel is painted when its middle is inside.
    const double px = p.X + 0.5, py = p.Y + 0.5;
    double nearest = std::numeric_limits<double>::infinity();
    const int n = polylineLength(street);
    for (int k = 2; k <= n; ++k) {
        const double ax = street.Points[k - 2].X, ay = street.Points[k - 2].Y;
        const double dx = street.Points[k - 1].X - ax, dy = street.Points[k - 1].Y - ay;
        const double length2 = dx * dx + dy * dy;
        // t is the nearest place on the segment, 0 at its start and 1 at its end. Two equal points
        // would divide by zero, so t is 0 there. From (10, 10) to (20, 10), pixel (24, 10) gives
        // 1.45, clamped to 1, and a distance of about 4.53.
        const double t =
            length2 == 0 ? 0 : std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(px - (ax + t * dx), py - (ay + t * dy)));
    }
    return nearest;
}

NearStreet nearestStreet(const StreetTable& streets, const StreetGridIndex& grid, TMapPoint p,
                         double within) {
    NearStreet best;
    const TGridCell& cell = grid.candidates(GridCellOf(p.X, p.Y));
    for (int i = 1; i <= cell.Count; ++i) {
        const int s = cell.Items[i - 1];
        const double d = distanceToStreet(streets[s], p);
        // The street test lets the first match in although best.distance starts at 0; the strict
        // comparison keeps the earlier street on a tie.
        if (d <= within && (best.street == 0 || d < best.distance)) best = {s, d};
    }
    return best;
}

} // namespace krum
