// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid.h"

namespace krum {

int GridCellOf(int X, int Y) {
    return (X / kCellWidth) * kGridSide + (Y / kCellHeight) + 1;
}

void buildStreetGrid(const StreetTable& streets, StreetGridIndex& grid,
                     const std::function<void()>& processMessages) {
    grid = StreetGridIndex{};
    for (int s = 1; s <= streets.count(); ++s) {
        if (processMessages) processMessages();
        const TStreetRec& street = streets[s];
        for (int k = 0; k < kStreetPoints && street.Points[k].X != 0; ++k) {
            const int c = GridCellOf(street.Points[k].X, street.Points[k].Y);
            if (c < 1 || c > kGridCells) continue; // off the picture: no cell to list it in
            TGridCell& cell = grid[c];
            if (cell.Count > 0 && cell.Items[cell.Count - 1] == s) continue;
            if (cell.Count == kCellCapacity) continue; // a full cell keeps the streets it has
            cell.Items[cell.Count] = static_cast<std::int16_t>(s);
            ++cell.Count;
        }
    }
}

} // namespace krum
