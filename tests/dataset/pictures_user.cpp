// SPDX-License-Identifier: GPL-3.0-or-later
// A library that uses the pictures, standing between them and the test.
#include "builtinpicture.h"
#include "picturefiles.h"

int picturesKnown() {
    int found = 0;
    for (const char* path : krum::pictures::kAll)
        found += krum::pictures::load(path).isNull() ? 0 : 1;
    return found;
}
