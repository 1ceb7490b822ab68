// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures built into the program besides the map: emblems, arrows, the
// sponsor's advertisement and the pictures of the small windows.

#include "dataset.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace krumdata {

struct Picture {
    QString file;   // name under :/pictures/
    QImage indexed; // Format_Indexed8 with its colour table
    int bits = 8;   // bits per pixel on file
};

// The sponsor of the release; its advertisements give the address and
// telephone of its record among the firms.
inline constexpr const char* kSponsorFirm = "ТОО «Крумторг»";

// All pictures, the map (already reduced) first. Needs loadFonts().
std::vector<Picture> renderPictures(const QImage& map, const DataSet& set);

// The desktop icon: the city's arms of the program's emblem on a transparent
// square of size pixels, and the same drawing as SVG.
QImage iconPicture(int size);
QByteArray iconSvg();

// The sizes of the icon in the desktop's icon theme.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

} // namespace krumdata
