// SPDX-License-Identifier: GPL-3.0-or-later
#include "textline.h"

#include "cp1251.h"

#include <algorithm>

namespace krum {

// Decodes first and replaces afterwards, one UTF-16 unit for another, so the line's length stays
// the same.
std::u16string lineForDisplay(std::string_view cp1251Line) {
    std::u16string line = decodeCp1251(cp1251Line);
    std::replace(line.begin(), line.end(), u'\n', u' ');
    return line;
}

} // namespace krum
