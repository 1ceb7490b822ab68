// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour tables, reduction of a drawing to a colour table, and uncompressed
// BMP files of 4 or 8 bits per pixel.

#include "mappicture.h"

#include <QByteArray>
#include <QImage>

#include <vector>

namespace krumdata {

// The flat colours of the map legend.
using krum::legend::kBlack;
using krum::legend::kGreen;
using krum::legend::kLand;
using krum::legend::kRed;
using krum::legend::kResidential;
using krum::legend::kStreet;
using krum::legend::kWater;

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
