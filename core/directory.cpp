// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory.h"

#include "cp1251.h"

#include <cstdint>

namespace krum {

std::optional<int> firstItemBeginningWith(std::u16string_view typed,
                                          const std::vector<std::string>& items) {
    const std::optional<std::string> text = encodeCp1251(typed);
    // Every string starts with an empty one, so without this test an empty text would select the
    // first item.
    if (!text || text->empty()) return std::nullopt;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].starts_with(*text)) return static_cast<int>(i);
    return std::nullopt;
}

namespace {

// One pass; each match goes to the next front place by a whole-record exchange through one
// buffer, which also carries the bytes past each text's length.
template <class Table, class Matches> int gather(Table& table, Matches matches) {
    // hits never passes i, so the record moved back to i has already been examined and none is
    // missed or counted twice. Gathering B from A1 B1 A2 B2 gives B1 A1 A2 B2, then B1 B2 A2 A1:
    // the matches keep their order, the others may not.
    const int count = table.count();
    int hits = 0;
    for (int i = 1; i <= count; ++i) {
        if (!matches(table[i])) continue;
        ++hits;
        const auto buffer = table[i];
        table[i] = table[hits];
        table[hits] = buffer;
    }
    return hits;
}

} // namespace

int gatherCategory(FirmTable& firms, int selected) {
    const std::int32_t c = selected;
    return gather(firms, [c](const TFirmRec& r) { return r.Category == c; });
}

int gatherCategory(OfficeTable& offices, int selected) {
    return gather(offices, [selected](const TOfficeRec& r) {
        return static_cast<int>(r.Category) == selected; // 0..65535 against the index
    });
}

namespace {

// The bytes are written as escapes because the record texts they are joined to are Windows-1251,
// while this source is UTF-8.
constexpr std::string_view kPhonePrefix = "\xF2\xE5\xEB. ";  // "тел. "
constexpr std::string_view kFaxPrefix = "\xF4\xE0\xEA\xF1 "; // "факс "

// Serves both record types, which share these field names. The space and the prefixes are added
// even when a field is empty.
template <class Rec> DetailLines linesOf(const Rec& r) {
    std::string address(r.Street.view());
    address += ' ';
    address += r.House.view();
    return {r.Name.str(), address, std::string(kPhonePrefix) += r.Phone.view(),
            std::string(kFaxPrefix) += r.Fax.view()};
}

} // namespace

DetailLines detailLines(const TFirmRec& firm) {
    return linesOf(firm);
}

DetailLines detailLines(const TOfficeRec& office) {
    return linesOf(office);
}

} // namespace krum
