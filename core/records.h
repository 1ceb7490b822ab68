// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records of the map database. Organisation records are held exactly as
// they lie in their files; street records are converted on loading.

#include "mappicture.h"
#include "shortstring.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace krum {

struct TMapPoint {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    bool operator==(const TMapPoint&) const = default;
};

inline constexpr int kStreetPoints = 20;

struct TStreetRec {
    ShortString<30> Name;
    std::uint8_t Attr = 0;
    std::array<TMapPoint, kStreetPoints> Points{}; // point k of the polyline is Points[k - 1]
};

// Number of points of the polyline: up to the first point whose X is 0.
int polylineLength(const TStreetRec& street);

#pragma pack(push, 1)
struct TOfficeRec {
    ShortString<30> Name;
    ShortString<30> Street;
    ShortString<6> House;
    ShortString<20> Fax;
    ShortString<250> Note;
    ShortString<20> Phone;
    std::uint16_t Category;
    std::int32_t X;
    std::int32_t Y;
};

struct TFirmRec {
    ShortString<60> Name;
    ShortString<30> Street;
    ShortString<10> House;
    ShortString<20> Fax;
    ShortString<250> Note;
    ShortString<20> Phone;
    std::int32_t Category;
    std::int32_t X;
    std::int32_t Y;
};
#pragma pack(pop)

inline constexpr std::size_t kStreetFileRecordSize = 192;
inline constexpr std::size_t kOfficeFileRecordSize = 372;
inline constexpr std::size_t kFirmFileRecordSize = 408;
static_assert(sizeof(TOfficeRec) == kOfficeFileRecordSize);
static_assert(sizeof(TFirmRec) == kFirmFileRecordSize);

// Street file layout: name (31 bytes), attribute byte, 20 points of two
// little-endian 32-bit integers. Only the low 16 bits of each coordinate count.
TStreetRec convertStreetRecord(const std::uint8_t (&raw)[kStreetFileRecordSize]);

// The inverse, for the data tools: coordinates are written sign-extended.
void encodeStreetRecord(const TStreetRec& street, std::uint8_t (&raw)[kStreetFileRecordSize]);

} // namespace krum
