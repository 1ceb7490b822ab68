#pragma once
// Colour tables, reduction of a drawing to a colour table, and uncompressed
// BMP files of 4 or 8 bits per pixel.

#include <QByteArray>
#include <QImage>

#include <vector>

namespace krumdata {

// The flat colours of the map legend.
inline constexpr QRgb kLand = 0xFFC6C600;        // (198, 198, 0) open land, the background
inline constexpr QRgb kResidential = 0xFF008484; // (0, 132, 132) blocks of houses
inline constexpr QRgb kStreet = 0xFFC6C6C6;      // (198, 198, 198) streets and squares
inline constexpr QRgb kGreen = 0xFF008400;       // (0, 132, 0) parks, woods, gardens
inline constexpr QRgb kWater = 0xFF0000FF;       // (0, 0, 255) river and streams
inline constexpr QRgb kBlack = 0xFF000000;       // lettering and railway
inline constexpr QRgb kRed = 0xFFFF0000;         // the title

// The map's colour table: the seven flat colours first, then blends of the
// pairs that meet along edges and under lettering; 256 distinct colours.
std::vector<QRgb> mapPalette();

// The sixteen colours of the classic 4-bit table.
std::vector<QRgb> sixteenColourPalette();

// The `size` most frequent colours of a drawing (ties by colour value), padded
// with distinct greys, for pictures that bring no table of their own.
std::vector<QRgb> frequentPalette(const QImage& rgb, int size);

// Each pixel becomes the nearest colour of the table (first one on a tie).
QImage reduceToPalette(const QImage& rgb, const std::vector<QRgb>& palette);

// Bottom-up rows padded to 4 bytes; bits is 4 or 8, the table is written in full.
QByteArray bmpFile(const QImage& indexed, int bits);

} // namespace krumdata
