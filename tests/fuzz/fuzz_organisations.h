// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two organisation files share their checks: the count within the
// table, each record the bytes of its file, and every text field no longer
// than its capacity whatever its length byte says.

#include "datafile.h"
#include "fuzz_common.h"

#include <cstring>

namespace krum::fuzz {

template <std::size_t N> void checkField(const ShortString<N>& field) {
    FUZZ_CHECK(field.view().size() <= N);
    FUZZ_CHECK(field.view().size() == (field.length < N ? field.length : N));
    FUZZ_CHECK(field.view().data() == field.chars);
}

template <class Rec> void checkFields(const Rec& rec) {
    checkField(rec.Name);
    checkField(rec.Street);
    checkField(rec.House);
    checkField(rec.Fax);
    checkField(rec.Note);
    checkField(rec.Phone);
}

template <class Table, class Load>
void checkOrganisationFile(const std::uint8_t* data, std::size_t size, Table& table, Load load) {
    using Rec = std::remove_reference_t<decltype(table[1])>;
    constexpr std::size_t recordSize = sizeof(Rec);
    const std::string& path = inputFile().hold(data, size);

    const IoResult failure = load(path, table);
    const int count = table.count();
    FUZZ_CHECK(count >= 0 && count <= Table::capacity);
    FUZZ_CHECK(count == expectedLoadCount(size, recordSize, Table::capacity));
    const int code = expectedLoadCode(size, recordSize, Table::capacity);
    FUZZ_CHECK(failure ? failure->code == code : code == 0);
    if (failure) FUZZ_CHECK(!failure->message.empty() && failure->path == path);

    for (int k = 1; k <= count; ++k) {
        FUZZ_CHECK(std::memcmp(&table[k], data + recordSize * (k - 1), recordSize) == 0);
        checkFields(table[k]);
    }
}

} // namespace krum::fuzz
