// SPDX-License-Identifier: GPL-3.0-or-later
#include "records.h"

namespace krum {

namespace {

// Converts street records between their 192-byte file form and TStreetRec. Integers are put
// together byte by byte, so neither the host's byte order nor alignment matters. Both directions
// share the offsets below.
std::int32_t readInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                     std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
}

void writeInt32(std::uint8_t* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// The name's 31 bytes are its length byte and 30 characters; the points, 20 times 8 bytes from
// offset 32, end exactly at 192.
constexpr std::size_t kNameBytes = 31;
constexpr std::size_t kAttrOffset = 31;
constexpr std::size_t kPointsOffset = 32;

} // namespace

int polylineLength(const TStreetRec& street) {
    int n = 0;
    // The bound is tested first, so a street using all 20 points is not read past its end.
    while (n < kStreetPoints && street.Points[n].X != 0)
        ++n;
    return n;
}

TStreetRec convertStreetRecord(const std::uint8_t (&raw)[kStreetFileRecordSize]) {
    TStreetRec street;
    // The stored length may exceed the capacity; the name keeps the first 30.
    const std::size_t length = std::min<std::size_t>(raw[0], 30);
    street.Name.assign(std::string_view(reinterpret_cast<const char*>(raw + 1), length));
    street.Attr = raw[kAttrOffset];
    for (int j = 0; j < kStreetPoints; ++j) {
        const std::uint8_t* p = raw + kPointsOffset + 8 * j;
        // The low half is taken as signed: 0xFFFF gives -1, and a stored 70000 comes out as 4464.
        street.Points[j].X = static_cast<std::int16_t>(readInt32(p) & 0xFFFF);
        street.Points[j].Y = static_cast<std::int16_t>(readInt32(p + 4) & 0xFFFF);
    }
    return street;
}

void encodeStreetRecord(const TStreetRec& street, std::uint8_t (&raw)[kStreetFileRecordSize]) {
    std::memset(raw, 0, sizeof raw);
    // The length byte and characters are copied in one piece, which needs ShortString to have no
    // padding.
    static_assert(sizeof(street.Name) == kNameBytes);
    std::memcpy(raw, &street.Name, kNameBytes);
    raw[kAttrOffset] = street.Attr;
    for (int j = 0; j < kStreetPoints; ++j) {
        std::uint8_t* p = raw + kPointsOffset + 8 * j;
        writeInt32(p, street.Points[j].X);
        writeInt32(p + 4, street.Points[j].Y);
    }
}

} // namespace krum
