// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The street grid: 6 x 6 cells over the map, numbered down each column, each
// listing the streets that have a polyline point in it.

#include "mappicture.h"
#include "tables.h"

#include <array>
#include <cstdint>
#include <functional>

namespace krum {

inline constexpr int kGridSide = 6;     // cells across and down
inline constexpr int kCellWidth = 327;  // map pixels
inline constexpr int kCellHeight = 332; // map pixels
inline constexpr int kGridCells = kGridSide * kGridSide;
static_assert(kGridSide * kCellWidth >= kMapWidth && kGridSide * kCellHeight >= kMapHeight,
              "the cells cover the whole map");
inline constexpr int kCellCapacity = 70;

struct TGridCell {
    std::int16_t Count = 0;
    std::array<std::int16_t, kCellCapacity> Items{}; // item i is Items[i - 1]
};

struct StreetGridIndex {
    std::array<TGridCell, kGridCells> cells{}; // cell c is cells[c - 1]
    TGridCell& operator[](int c) { return cells[c - 1]; }
    const TGridCell& operator[](int c) const { return cells[c - 1]; }
    // The streets to try for cell c: none for a cell off the picture (below 1 or above 36).
    const TGridCell& candidates(int c) const {
        static const TGridCell none{};
        return c >= 1 && c <= kGridCells ? cells[c - 1] : none;
    }
};

// (X div kCellWidth) * kGridSide + (Y div kCellHeight) + 1, truncating toward zero.
int GridCellOf(int X, int Y);

// Points whose cell falls outside 1..36 are skipped; a full cell keeps its 70.
// processMessages runs once per street, before the street is indexed.
void buildStreetGrid(const StreetTable& streets, StreetGridIndex& grid,
                     const std::function<void()>& processMessages = {});

} // namespace krum
