// SPDX-License-Identifier: GPL-3.0-or-later
#include "printlayout.h"

namespace krum {

namespace {

// Computes where everything on the printed page goes, without drawing: fixed places for the texts
// and the emblem, and a map area derived from the view's scroll position and size.
const std::u16string kPrintTitle = u"Электронная карта г.КРУМЬ v.1.0 beta. ЛКГ";
const std::u16string kDateTimeGap = u"    ";

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

std::u16string printDateLine(const std::u16string& date, const std::u16string& time) {
    std::u16string line = date + kDateTimeGap + time;
    if (line.size() > kDateLineLength) {
        // If the last of the 200 units is the first half of a surrogate pair, its other half would
        // be cut off, so 199 are kept.
        std::size_t keep = kDateLineLength;
        // Never keep half a character.
        if (isHighSurrogate(line[keep - 1])) --keep;
        line.resize(keep);
    }
    return line;
}

PrintPage printLayout(const PrintedView& view, const std::u16string& date,
                      const std::u16string& time) {
    PrintPage page;
    page.title = kPrintTitle;
    page.titleAt = {100, 20};
    page.dateLine = printDateLine(date, time);
    page.dateLineAt = {150, 60};
    page.emblemSource = {0, 0, kEmblemSide, kEmblemSide};
    page.emblemPage = {100, 66, 132, 98};

    const int W = view.W, H = view.H, H0 = view.H0, V0 = view.V0;
    page.mapSource = {H0, V0, H0 + W, V0 + H};
    // The target is 400 wider and 350 higher than the source: an 800 x 600 view is stretched onto
    // 1200 x 950.
    page.mapPage = {100, 200, W + 500, H + 550};
    return page;
}

} // namespace krum
