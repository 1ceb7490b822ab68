// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four scales of the map, from the whole city to one map pixel per screen pixel. The scale
// handlers, the keyboard and wheel steps, the tooltips and the accessible names all read them
// here, so a scale is written once.

#include "view.h"

#include <QString>

#include <array>
#include <cstddef>

namespace krum::forms {

struct Scale {
    const char* button;  // objectName of its button in the main window
    const char* caption; // the button's caption, UTF-8
    double factor;       // MapScale
    const char* label;   // what Label4 shows, UTF-8
    bool clearsMemo1;    // the 125 m scale keeps what the detail memo shows

    QString captionText() const { return QString::fromUtf8(caption); }
    QString labelText() const { return QString::fromUtf8(label); }
    // The button's name for tooltips and assistive tools.
    QString name() const { return QStringLiteral("Масштаб ") + labelText(); }
};

// Ordered by factor: a step to the next entry is a step to a larger map.
inline constexpr std::array<Scale, 4> kScales{{
    {"But_1000", "1км", kScaleFactors[0], "1 км", true},
    {"But_500", "500м", kScaleFactors[1], "500 м", true},
    {"But1_1", "200м", kScaleFactors[2], "200 м", true},
    {"But1_15", "125м", kScaleFactors[3], "125 м", false},
}};
static_assert(kScales.size() == kScaleFactors.size());

// The place in kScales of the scale with this factor; the first one for any other factor.
inline std::size_t scaleIndex(double factor) {
    for (std::size_t i = 0; i < kScales.size(); ++i)
        if (kScales[i].factor == factor) return i;
    return 0;
}

} // namespace krum::forms
