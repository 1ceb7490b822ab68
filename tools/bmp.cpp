// SPDX-License-Identifier: GPL-3.0-or-later
#include "bmp.h"

#include <QtEndian>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace krumdata {

namespace {

// Moves each channel from a towards b by the share t. With t within 0..1 the sum is never
// negative, so adding 0.5 before the cast rounds to the nearest value: 0 and 255 at 0.5 give 128.
QRgb blend(QRgb a, QRgb b, double t) {
    const auto mix = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
}

// The squared distance is enough, since callers only compare distances. Its largest value, 3 * 255
// * 255 = 195075, fits an int.
int distance2(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace

std::vector<QRgb> mapPalette() {
    const std::vector<QRgb> flat = {kLand, kResidential, kStreet, kGreen, kWater, kBlack, kRed};
    // Pairs in the order of how much edge they share; lettering first.
    const std::pair<QRgb, QRgb> pairs[] = {
        {kBlack, kStreet}, {kBlack, kLand},        {kBlack, kResidential},  {kBlack, kGreen},
        {kBlack, kWater},  {kRed, kLand},          {kStreet, kResidential}, {kStreet, kLand},
        {kStreet, kGreen}, {kStreet, kWater},      {kLand, kResidential},   {kLand, kGreen},
        {kLand, kWater},   {kResidential, kGreen}, {kResidential, kWater},  {kGreen, kWater},

    };
    std::vector<QRgb> table = flat;
    std::set<QRgb> seen(flat.begin(), flat.end());
    // Finer and finer blends, round by round, until the table is full.
    for (int steps = 2; table.size() < 256; steps *= 2) {
        for (const auto& [a, b] : pairs) {
            for (int i = 1; i < steps && table.size() < 256; i += 2) {
                const double t = static_cast<double>(i) / steps;
                const QRgb c = blend(a, b, t);
                // Different pairs can blend to the same colour; only a new one takes a place in
                // the table.
                if (seen.insert(c).second) table.push_back(c);
            }
        }
    }
    return table;
}

std::vector<QRgb> sixteenColourPalette() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

std::vector<QRgb> frequentPalette(const QImage& rgb, int size) {
    const QImage img = rgb.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, long> counts;
    for (int y = 0; y < img.height(); ++y) {
        // RGB32 stores one QRgb per pixel, so the row can be read as an array. The top byte is
        // forced to 0xFF below, so that equal colours are counted as one whatever that byte holds.
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            ++counts[line[x] | 0xFF000000];
    }
    std::vector<std::pair<long, QRgb>> byCount;
    for (const auto& [c, n] : counts)
        byCount.emplace_back(-n, c);
    // Counts are stored negated, so an ascending sort puts the most frequent colour first and
    // orders ties by colour value. The result then does not depend on the hash map's order.
    std::sort(byCount.begin(), byCount.end());
    std::vector<QRgb> table;
    std::set<QRgb> seen;
    for (const auto& [n, c] : byCount) {
        if (static_cast<int>(table.size()) == size) break;
        table.push_back(c);
        seen.insert(c);
    }
    // The first 256 values of g are the greys; after them blue moves off by itself, so g = 300
    // gives (44, 44, 1). Colours already in the table are skipped.
    for (int g = 0; static_cast<int>(table.size()) < size && g < 256 * 256; ++g) {
        const QRgb c = qRgb(g % 256, g % 256, (g / 256) % 256);
        if (seen.insert(c).second) table.push_back(c);
    }
    return table;
}

QImage reduceToPalette(const QImage& rgb, const std::vector<QRgb>& palette) {
    const QImage img = rgb.convertToFormat(QImage::Format_RGB32);
    QImage out(img.size(), QImage::Format_Indexed8);
    out.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    // Remembers the answer for each colour, so the palette is searched once per distinct colour
    // and not once per pixel. The index is kept in one byte, so the palette may have at most 256
    // entries.
    std::unordered_map<QRgb, uchar> nearest;
    for (int y = 0; y < img.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = in[x] | 0xFF000000;
            auto it = nearest.find(c);
            if (it == nearest.end()) {
                int best = 0;
                for (int i = 1; i < static_cast<int>(palette.size()); ++i)
                    if (distance2(palette[i], c) < distance2(palette[best], c)) best = i;
                it = nearest.emplace(c, static_cast<uchar>(best)).first;
            }
            line[x] = it->second;
        }
    }
    return out;
}

QByteArray bmpFile(const QImage& indexed, int bits) {
    Q_ASSERT(indexed.format() == QImage::Format_Indexed8 && (bits == 4 || bits == 8));
    const int w = indexed.width();
    const int h = indexed.height();
    const int colours = 1 << bits;
    // Rounds the row's bits up to whole 32-bit words: 5 pixels of 4 bits are 20 bits, (20 + 31) /
    // 32 = 1 word, 4 bytes.
    const int rowBytes = ((w * bits + 31) / 32) * 4;
    const int tableBytes = colours * 4;
    // File header, info header and table come before the pixels: 14 + 40 + 64 = 118 bytes for 4
    // bits, 1078 for 8.
    const int offset = 14 + 40 + tableBytes;
    // The zero fill matters: header fields not set below, row padding and unused table entries
    // rely on it, and so does the |= that packs two pixels into a byte.
    QByteArray out(offset + rowBytes * h, '\0');
    auto* p = reinterpret_cast<uchar*>(out.data());
    const auto u16 = [](uchar* at, quint16 v) { qToLittleEndian(v, at); };
    const auto u32 = [](uchar* at, quint32 v) { qToLittleEndian(v, at); };
    p[0] = 'B';
    p[1] = 'M';
    u32(p + 2, out.size());
    u32(p + 10, offset);
    u32(p + 14, 40);
    u32(p + 18, w);
    u32(p + 22, h); // positive: bottom row first
    u16(p + 26, 1);
    u16(p + 28, bits);
    u32(p + 30, 0); // no compression
    u32(p + 34, rowBytes * h);
    u32(p + 38, 3936); // 100 dots per inch
    u32(p + 42, 3936);
    u32(p + 46, colours);
    u32(p + 50, 0);
    const QList<QRgb> table = indexed.colorTable();
    for (int i = 0; i < colours && i < table.size(); ++i) {
        // A table entry is stored blue, green, red, with a fourth byte that stays zero.
        uchar* e = p + 54 + 4 * i;
        e[0] = qBlue(table[i]);
        e[1] = qGreen(table[i]);
        e[2] = qRed(table[i]);
    }
    for (int y = 0; y < h; ++y) {
        const uchar* src = indexed.constScanLine(y);
        uchar* row = p + offset + rowBytes * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            Q_ASSERT(src[x] < colours);
            // With 4 bits, the even pixel goes to the high half of the byte and the odd one to the
            // low half: pixel 3 is the low half of byte 1.
            if (bits == 8)
                row[x] = src[x];
            else
                row[x / 2] |= (x % 2 == 0) ? (src[x] << 4) : src[x];
        }
    }
    return out;
}

} // namespace krumdata
