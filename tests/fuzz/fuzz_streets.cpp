// SPDX-License-Identifier: GPL-3.0-or-later
// The street file fed whole to the loader, then sorted and indexed as
// start-up does. Besides "no crash": the count and every name stay within
// their capacities, each record is the conversion of its bytes, the sort
// leaves the names in order, and the grid equals a brute-force scan.

#include "datafile.h"
#include "fuzz_common.h"
#include "grid.h"

#include <cstring>
#include <vector>

using namespace krum;
using krum::fuzz::inputFile;

namespace {

std::int16_t low16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(p[0] | p[1] << 8);
}

void checkConversion(const TStreetRec& s, const std::uint8_t* raw) {
    const std::size_t length = raw[0] < 30 ? raw[0] : 30;
    FUZZ_CHECK(s.Name.view().size() == length);
    FUZZ_CHECK(std::memcmp(s.Name.view().data(), raw + 1, length) == 0);
    FUZZ_CHECK(s.Attr == raw[31]);
    for (int j = 0; j < kStreetPoints; ++j) {
        FUZZ_CHECK(s.Points[j].X == low16(raw + 32 + 8 * j));
        FUZZ_CHECK(s.Points[j].Y == low16(raw + 36 + 8 * j));
    }
}

// Bit c - 1 set for each cell 1..36 holding a point of the polyline.
std::uint64_t cellsOf(const TStreetRec& s) {
    std::uint64_t cells = 0;
    for (int k = 0; k < polylineLength(s); ++k) {
        const int c = GridCellOf(s.Points[k].X, s.Points[k].Y);
        if (c >= 1 && c <= kGridCells) cells |= std::uint64_t{1} << (c - 1);
    }
    return cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static StreetTable streets; // as large as start-up's, allocated once
    const std::string& path = inputFile().hold(data, size);

    const IoResult failure = loadStreets(path, streets);
    const int count = streets.count();
    FUZZ_CHECK(count >= 0 && count <= StreetTable::capacity);
    FUZZ_CHECK(count ==
               fuzz::expectedLoadCount(size, kStreetFileRecordSize, StreetTable::capacity));
    const int code = fuzz::expectedLoadCode(size, kStreetFileRecordSize, StreetTable::capacity);
    FUZZ_CHECK(failure ? failure->code == code : code == 0);
    if (failure) FUZZ_CHECK(!failure->message.empty() && failure->path == path);

    for (int k = 1; k <= count; ++k) {
        FUZZ_CHECK(streets[k].Name.view().size() <= decltype(TStreetRec::Name)::capacity);
        checkConversion(streets[k], data + kStreetFileRecordSize * (k - 1));
    }

    sortStreets(streets);
    for (int k = 2; k <= count; ++k)
        FUZZ_CHECK(!streetNameLess(streets[k].Name.view(), streets[k - 1].Name.view()));

    static StreetGridIndex grid;
    int messageRuns = 0;
    buildStreetGrid(streets, grid, [&] { ++messageRuns; });
    FUZZ_CHECK(messageRuns == count);

    // Each cell lists, in ascending order, the first 70 streets with a
    // polyline point in it.
    std::vector<std::uint64_t> cells(count + 1);
    for (int s = 1; s <= count; ++s)
        cells[s] = cellsOf(streets[s]);
    for (int c = 1; c <= kGridCells; ++c) {
        const TGridCell& cell = grid[c];
        FUZZ_CHECK(cell.Count >= 0 && cell.Count <= kCellCapacity);
        std::vector<std::int16_t> expected;
        for (int s = 1; s <= count && expected.size() < kCellCapacity; ++s)
            if (cells[s] >> (c - 1) & 1) expected.push_back(static_cast<std::int16_t>(s));
        FUZZ_CHECK(static_cast<std::size_t>(cell.Count) == expected.size());
        for (int i = 0; i < cell.Count; ++i) {
            FUZZ_CHECK(cell.Items[i] >= 1 && cell.Items[i] <= count);
            FUZZ_CHECK(cell.Items[i] == expected[i]);
        }
    }
    return 0;
}
