// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up's work on the map database: loading the three record files of the shipped city, the
// street conversion, the street sort and the street grid; the sort and the grid also at the
// tables' capacities.

#include "benchcity.h"

#include "datafile.h"
#include "grid.h"
#include "mapstate.h"
#include "records.h"
#include "tables.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

const krum::MapDatabase& shipped() {
    static const auto db = bench::loadShippedCity();
    return *db;
}

const krum::MapDatabase& full() {
    static const auto db = bench::fullCity(shipped());
    return *db;
}

// Allocation, the three files in their order, conversion and sort: steps 4 to 8 of start-up.
void BM_LoadMapDatabase(benchmark::State& state) {
    const std::string dir = bench::cityDir();
    for (auto _ : state) {
        krum::IoResult failure;
        auto db = krum::loadMapDatabase(dir, failure);
        benchmark::DoNotOptimize(db.get());
    }
}
BENCHMARK(BM_LoadMapDatabase)->Unit(benchmark::kMicrosecond);

template <class Table, class Load>
void loadInto(benchmark::State& state, const char* file, Load load) {
    const std::string path = bench::cityDir() + file;
    auto table = std::make_unique<Table>();
    for (auto _ : state) {
        const krum::IoResult failure = load(path, *table);
        benchmark::DoNotOptimize(failure);
    }
    state.counters["records"] = table->count();
}

void BM_LoadFirms(benchmark::State& state) {
    loadInto<krum::FirmTable>(state, krum::kFirmFile, krum::loadFirms);
}
BENCHMARK(BM_LoadFirms)->Unit(benchmark::kMicrosecond);

void BM_LoadOffices(benchmark::State& state) {
    loadInto<krum::OfficeTable>(state, krum::kOfficeFile, krum::loadOffices);
}
BENCHMARK(BM_LoadOffices)->Unit(benchmark::kMicrosecond);

// Reading and converting each record.
void BM_LoadStreets(benchmark::State& state) {
    loadInto<krum::StreetTable>(state, krum::kStreetFile, krum::loadStreets);
}
BENCHMARK(BM_LoadStreets)->Unit(benchmark::kMicrosecond);

// The conversion alone, over the street file's bytes already in memory.
void BM_ConvertStreetRecords(benchmark::State& state) {
    std::ifstream in(bench::cityDir() + krum::kStreetFile, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::size_t count = bytes.size() / krum::kStreetFileRecordSize;
    std::vector<krum::TStreetRec> out(count);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto& raw = *reinterpret_cast<const std::uint8_t(*)[krum::kStreetFileRecordSize]>(
                bytes.data() + i * krum::kStreetFileRecordSize);
            out[i] = krum::convertStreetRecord(raw);
        }
        benchmark::ClobberMemory();
    }
    state.counters["records"] = double(count);
}
BENCHMARK(BM_ConvertStreetRecords)->Unit(benchmark::kMicrosecond);

// The sort starts from the file's order each time (for the full city: sorted, then reversed,
// which makes the exchange sort swap the most).
void sortFrom(benchmark::State& state, const krum::MapDatabase& db, bool reversed) {
    krum::StreetTable unsorted;
    if (reversed) {
        const int n = db.StreetCount();
        for (int k = 1; k <= n; ++k)
            unsorted[k] = db.Streets[n + 1 - k];
        unsorted.setCount(n);
    } else {
        // The shipped file's own order.
        const krum::IoResult failure =
            krum::loadStreets(bench::cityDir() + krum::kStreetFile, unsorted);
        benchmark::DoNotOptimize(failure);
    }
    const int n = unsorted.count();
    krum::StreetTable table;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 1; k <= n; ++k)
            table[k] = unsorted[k];
        table.setCount(n);
        state.ResumeTiming();
        krum::sortStreets(table);
        benchmark::ClobberMemory();
    }
    state.counters["streets"] = n;
}

void BM_SortStreets_Shipped(benchmark::State& state) {
    sortFrom(state, shipped(), false);
}
BENCHMARK(BM_SortStreets_Shipped)->Unit(benchmark::kMicrosecond);

void BM_SortStreets_Full(benchmark::State& state) {
    sortFrom(state, full(), true);
}
BENCHMARK(BM_SortStreets_Full)->Unit(benchmark::kMicrosecond);

void gridOf(benchmark::State& state, const krum::MapDatabase& db) {
    krum::StreetGridIndex grid;
    for (auto _ : state) {
        grid = {};
        krum::buildStreetGrid(db.Streets, grid);
        benchmark::ClobberMemory();
    }
    state.counters["streets"] = db.StreetCount();
}

void BM_BuildStreetGrid_Shipped(benchmark::State& state) {
    gridOf(state, shipped());
}
BENCHMARK(BM_BuildStreetGrid_Shipped)->Unit(benchmark::kMicrosecond);

void BM_BuildStreetGrid_Full(benchmark::State& state) {
    gridOf(state, full());
}
BENCHMARK(BM_BuildStreetGrid_Full)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
