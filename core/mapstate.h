// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The map database and the state that start-up, the main window and its map
// highlights share, owned by start-up for the whole run and touched only by the
// user-interface thread. What only the window reads stays in the window.

#include "grid.h"
#include "ioerror.h"
#include "tables.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace krum {

struct MapDatabase {
    StreetTable Streets;
    FirmTable Firms;
    OfficeTable Offices;
    StreetGridIndex StreetGrid;

    int StreetCount() const { return Streets.count(); }
    int OfficeCount() const { return Offices.count(); }
    int FirmCount() const { return Firms.count(); }
};

struct SharedState {
    std::string ExeDir;    // ends in '/'
    double MapScale = 1.0; // 0.25, 0.5, 0.75 or 1.0 once start-up applied 1 km
    bool StreetMode = false;
    bool FirmMode = false;
    bool OfficeMode = false;
    std::int16_t SelStreet = 0;
    std::int16_t SelOrg = 0;
    bool StreetBlink = false;
    bool StreetShown = false;
    bool MarkBlink = false;
    bool MarkShown = false;
};

// The directory of an executable path, ending in its '/'.
std::string exeDirOf(const std::string& exePath);
// The directory of the running program (/proc/self/exe, links resolved).
std::string programDir();

// Allocates the tables, loads 00001103, 00001102, 00001101 in that order and
// sorts the streets. On the first failure the load stops there. The result
// is null only with a failure.
std::unique_ptr<MapDatabase> loadMapDatabase(const std::string& exeDir, IoResult& failure);

} // namespace krum
