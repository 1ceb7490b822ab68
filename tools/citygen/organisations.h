// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The organisations of the city: invented names, their categories and notes.

#include <vector>

namespace citygen {

struct OrgSpec {
    const char* name;
    int category;
    const char* street; // the street it must stand on, or nullptr for any near its part of town
    bool central;       // near the centre
    bool fax;
    const char* note; // nullptr for none
};

const std::vector<OrgSpec>& officeSpecs();
const std::vector<OrgSpec>& firmSpecs();

} // namespace citygen
