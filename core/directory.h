// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the street and organisation directories compute without a window: the search by the
// beginning of a name, the gathering of one category at the front of its table, and the four
// lines that describe an organisation.

#include "tables.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krum {

// The index of the first item that begins with the typed text, comparing Windows-1251 bytes
// (so upper and lower case differ). An empty text begins nothing, and neither does a text with
// a character Windows-1251 cannot hold: it is never turned into a stand-in such as '?'.
std::optional<int> firstItemBeginningWith(std::u16string_view typed,
                                          const std::vector<std::string>& items);

// Moves the records of the category selected in a category list (-1 when none is) to positions
// 1..hits, in their previous relative order, by exchanging whole records through one buffer in
// a single pass; the other records follow in the order those exchanges leave. The table is not
// put back, so the next gathering starts from this order. Returns hits.
//
// The comparison is that of the record's own field: a commercial Category is a signed 32-bit
// number against the index widened with its sign (so with nothing selected a Category of -1
// matches); an administrative one is an unsigned 16-bit number, which never equals -1.
int gatherCategory(FirmTable& firms, int selected);
int gatherCategory(OfficeTable& offices, int selected);

// Name; Street and House joined by one space; "тел. " Phone; "факс " Fax; in Windows-1251.
using DetailLines = std::array<std::string, 4>;
DetailLines detailLines(const TFirmRec& firm);
DetailLines detailLines(const TOfficeRec& office);

} // namespace krum
