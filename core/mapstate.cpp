// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapstate.h"

#include "datafile.h"

#include <climits>
#include <new>
#include <unistd.h>

namespace krum {

// Finds the program's directory and loads the map tables from it. File paths are made by plain
// joining, so the directory must end in '/', as "/opt/map/run" gives "/opt/map/".
std::string exeDirOf(const std::string& exePath) {
    const auto slash = exePath.rfind('/');
    return slash == std::string::npos ? std::string() : exePath.substr(0, slash + 1);
}

std::string programDir() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating zero, so the string below is built from n.
    if (n <= 0) return "./";
    return exeDirOf(std::string(path, static_cast<std::size_t>(n)));
}

std::unique_ptr<MapDatabase> loadMapDatabase(const std::string& exeDir, IoResult& failure) {
    failure.reset();
    std::unique_ptr<MapDatabase> db;
    try {
        db = std::make_unique<MapDatabase>();
    } catch (const std::bad_alloc&) {
        failure = Failure{0, kOutOfMemoryMessage, {}};
        return nullptr;
    }
    if ((failure = loadFirms(exeDir + kFirmFile, db->Firms))) return nullptr;
    if ((failure = loadOffices(exeDir + kOfficeFile, db->Offices))) return nullptr;
    if ((failure = loadStreets(exeDir + kStreetFile, db->Streets))) return nullptr;
    // Sorting renumbers the streets, so anything that stores street numbers, such as the street
    // grid, must be built afterwards.
    sortStreets(db->Streets);
    return db;
}

} // namespace krum
