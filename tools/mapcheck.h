// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks of what the map tells a reader: that every street's name is written
// where it can be read, that names and places agree, and that the directory
// agrees with its telephone list and with the map.

#include "check.h"
#include "dataset.h"
#include "drawing.h"

#include <vector>

namespace krumdata {

// Warnings about the set and, when the drawing is given, about the map drawn
// from both. Needs loadFonts() for the street names.
std::vector<Finding> checkMap(const DataSet& set, const Drawing* drawing);

} // namespace krumdata
