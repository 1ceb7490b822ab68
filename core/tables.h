// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixed-capacity tables numbered from 1, allocated once for the whole run.

#include "records.h"

#include <cassert>
#include <memory>

namespace krum {

template <class Rec, int Capacity> class Table {
  public:
    static constexpr int capacity = Capacity;

    Table() : entries_(new Rec[Capacity]()) {}

    Rec& operator[](int k) {
        assert(k >= 1 && k <= Capacity); // tables are numbered from 1
        return entries_[k - 1];
    }
    const Rec& operator[](int k) const {
        assert(k >= 1 && k <= Capacity);
        return entries_[k - 1];
    }

    int count() const { return count_; }
    void setCount(int n) {
        assert(n >= 0 && n <= Capacity);
        count_ = n;
    }

  private:
    std::unique_ptr<Rec[]> entries_;
    int count_ = 0;
};

inline constexpr int kStreetCapacity = 500;
inline constexpr int kOfficeCapacity = 100;
inline constexpr int kFirmCapacity = 100;

using StreetTable = Table<TStreetRec, kStreetCapacity>;
using OfficeTable = Table<TOfficeRec, kOfficeCapacity>;
using FirmTable = Table<TFirmRec, kFirmCapacity>;

// Name order of the street table: unsigned bytes, a prefix first.
bool streetNameLess(std::string_view a, std::string_view b);

// The exchange sort over all pairs, in the order the street numbers rely on
// (it is not stable: equal names end where these exchanges leave them).
void sortStreets(StreetTable& streets);

} // namespace krum
