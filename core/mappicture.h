// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The map picture: its size and the flat colours of its legend. The window,
// the data tools and the tests all take these from here.

#include <cstdint>

namespace krum {

inline constexpr int kMapWidth = 1957;
inline constexpr int kMapHeight = 1991;

// Colours as 0xAARRGGBB, the layout of Qt's QRgb. The program itself tells
// only the green and the residential areas apart; the rest are what the
// picture is drawn in.
namespace legend {
inline constexpr std::uint32_t kLand = 0xFFC6C600;        // (198, 198, 0) open land, the background
inline constexpr std::uint32_t kResidential = 0xFF008484; // (0, 132, 132) blocks of houses
inline constexpr std::uint32_t kStreet = 0xFFC6C6C6;      // (198, 198, 198) streets and squares
inline constexpr std::uint32_t kGreen = 0xFF008400;       // (0, 132, 0) parks, woods, gardens
inline constexpr std::uint32_t kWater = 0xFF0000FF;       // (0, 0, 255) river and streams
inline constexpr std::uint32_t kBlack = 0xFF000000;       // lettering and railway
inline constexpr std::uint32_t kRed = 0xFFFF0000;         // the title
} // namespace legend

} // namespace krum
