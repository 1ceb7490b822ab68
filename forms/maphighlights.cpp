// SPDX-License-Identifier: GPL-3.0-or-later
#include "maphighlights.h"

#include "streethit.h"

#include <utility>

namespace krum::forms {

using platform::PenMode;

namespace {
const QColor kOutlineColor(198, 0, 0);
const QColor kMarkerColor(255, 0, 0);
const QColor kHitPenColor(255, 0, 0);
constexpr int kOutlineWidth = 2;
constexpr int kMarkerWidth = 5;
// Half of 20 is 10, so the patch spans ten pixels to each side of the marker's point.
constexpr int kPatchHalf = MapHighlights::kPatchSide / 2;
} // namespace

MapHighlights::MapHighlights(const MapDatabase& db, SharedState& state) : db_(db), state_(state) {}

void MapHighlights::setPictures(QImage* map, QImage* patch) {
    map_.setImage(map);
    patch_.setImage(patch);
}

void MapHighlights::setMapChangeHook(platform::Canvas::ChangeHook hook) {
    map_.setChangeHook(std::move(hook));
}

void MapHighlights::drawStreet(int s, Segments direction) {
    const TStreetRec& street = db_.Streets[s];
    const int n = polylineLength(street);
    // A street of fewer than two points has no segment: nothing is drawn, in either phase, and
    // the hit test never finds it.
    for (int k = 2; k <= n; ++k) {
        TMapPoint from = street.Points[k - 2];
        TMapPoint to = street.Points[k - 1];
        if (direction == Segments::Backwards) std::swap(from, to);
        map_.moveTo(from.X, from.Y);
        map_.lineTo(to.X, to.Y);
    }
}

// Drawing and removing are the same XOR call, so the selected street must stay the same while
// StreetShown is true: a changed SelStreet would leave the old outline on the map. To change it,
// clear StreetBlink and run one step first, as ListBox1Clear does.
void MapHighlights::streetStep() {
    const auto setPen = [this] {
        map_.setPenMode(PenMode::Xor);
        map_.setPenColor(kOutlineColor);
        map_.setPenWidth(kOutlineWidth);
    };
    if (state_.StreetBlink) {
        state_.StreetShown = !state_.StreetShown;
        // Set again at each step, because the marker and the hit test change the pen of this same
        // canvas.
        setPen();
        if (state_.SelStreet != 0) drawStreet(state_.SelStreet, Segments::Forwards);
    } else if (state_.StreetShown) {
        setPen();
        if (state_.SelStreet != 0) drawStreet(state_.SelStreet, Segments::Forwards);
        state_.StreetShown = false;
    }
}

// SelOrg indexes Firms or Offices depending on FirmMode; callers rule out 0 first.
QPoint MapHighlights::organisationPoint() const {
    const int k = state_.SelOrg;
    // Taken as 16-bit values, as the marker has always been placed.
    if (state_.FirmMode) return {std::int16_t(db_.Firms[k].X), std::int16_t(db_.Firms[k].Y)};
    // A stored 40000 would become -25536 here.
    return {std::int16_t(db_.Offices[k].X), std::int16_t(db_.Offices[k].Y)};
}

void MapHighlights::markerStep() {
    const QRect store(0, 0, 2 * kPatchHalf, 2 * kPatchHalf);
    const auto patchAt = [](QPoint p) {
        return platform::rectFromEdges(p.x() - kPatchHalf, p.y() - kPatchHalf, p.x() + kPatchHalf,
                                       p.y() + kPatchHalf);
    };
    if (state_.MarkBlink) {
        state_.MarkShown = !state_.MarkShown;
        map_.setPenMode(PenMode::Copy);
        map_.setPenColor(kMarkerColor);
        map_.setPenWidth(kMarkerWidth);
        if (state_.SelOrg == 0) return;
        const QPoint p = organisationPoint();
        if (state_.MarkShown) {
            // The map is saved before the marker is drawn; in the other order the patch would hold
            // the marker itself, and copying it back would remove nothing.
            patch_.copyRect(store, *map_.image(), patchAt(p));
            // With the pen 5 wide, the square reaches about 4 pixels from the point, well within
            // the 10 saved.
            map_.rectangle(p.x() - 2, p.y() - 2, p.x() + 2, p.y() + 2);
        } else {
            map_.copyRect(patchAt(p), *patch_.image(), store);
        }
    } else if (state_.MarkShown) {
        // The patch goes back to where organisationPoint() now says, so SelOrg and FirmMode must
        // still be those the marker was drawn with.
        if (state_.SelOrg != 0) map_.copyRect(patchAt(organisationPoint()), *patch_.image(), store);
        state_.MarkShown = false;
    }
}

// Nothing restores the previous pen afterwards; each blink step that draws lines sets its own.
void MapHighlights::useHitPen() {
    map_.setPenColor(kHitPenColor);
    map_.setPenMode(PenMode::Xor);
    map_.setPenWidth(kHitPenWidth);
    map_.setBrushColor(kHitPenColor);
}

} // namespace krum::forms
