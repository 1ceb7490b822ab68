// SPDX-License-Identifier: GPL-3.0-or-later
#include "tables.h"

#include <utility>

namespace krum {

// Puts the street table in name order, swapping whole records, so a street's number is its place
// after sorting. Bytes are compared as unsigned because Cyrillic letters in Windows-1251 lie above
// 0x7F and would be negative where char is signed.
bool streetNameLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

void sortStreets(StreetTable& streets) {
    const int count = streets.count();
    for (int i = 1; i <= count - 1; ++i)
        for (int j = i + 1; j <= count; ++j)
            if (streetNameLess(streets[j].Name.view(), streets[i].Name.view()))
                std::swap(streets[i], streets[j]);
}

} // namespace krum
