// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data the benchmarks run on: the shipped city beside the built program, and the same
// city grown to the tables' capacities, for the operations whose cost grows with the tables.

#include "datafile.h"
#include "grid.h"
#include "mapstate.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace bench {

// Where the shipped city's data files are: KRUM_CITY_DIR, else the build directory.
inline std::string cityDir() {
    if (const char* dir = std::getenv("KRUM_CITY_DIR"); dir && *dir) {
        std::string d(dir);
        return d.back() == '/' ? d : d + '/';
    }
    return KRUM_BUILD_DIR "/";
}

// The shipped city, loaded, sorted and indexed as start-up does; the program ends if it cannot
// be read, since no figure would mean anything then.
inline std::unique_ptr<krum::MapDatabase> loadShippedCity() {
    krum::IoResult failure;
    auto db = krum::loadMapDatabase(cityDir(), failure);
    if (!db) {
        std::fprintf(stderr, "bench: cannot load the city from %s: %s\n", cityDir().c_str(),
                     failure->message.c_str());
        std::exit(2);
    }
    krum::buildStreetGrid(db->Streets, db->StreetGrid);
    return db;
}

// A copy's name differs from its original's in its last letters, so that prefixes still find
// several streets and the sort has work to do.
template <std::size_t N> void markCopy(krum::ShortString<N>& name, int copy) {
    std::string text(name.view());
    const std::string tag = std::string(" ").append(std::to_string(copy));
    if (text.size() + tag.size() > N) text.resize(N - tag.size());
    name.assign(text + tag);
}

// Every table filled to its capacity with copies of the shipped records, in the order the
// files would give them: streets sorted again, the grid built.
inline std::unique_ptr<krum::MapDatabase> fullCity(const krum::MapDatabase& shipped) {
    auto db = std::make_unique<krum::MapDatabase>();
    const auto fill = [](auto& to, const auto& from, int count) {
        using Table = std::remove_reference_t<decltype(to)>;
        for (int k = 1; k <= Table::capacity; ++k) {
            to[k] = from[(k - 1) % count + 1];
            if (k > count) markCopy(to[k].Name, k / count);
        }
        to.setCount(Table::capacity);
    };
    fill(db->Streets, shipped.Streets, shipped.StreetCount());
    fill(db->Offices, shipped.Offices, shipped.OfficeCount());
    fill(db->Firms, shipped.Firms, shipped.FirmCount());
    krum::sortStreets(db->Streets);
    krum::buildStreetGrid(db->Streets, db->StreetGrid);
    return db;
}

} // namespace bench
