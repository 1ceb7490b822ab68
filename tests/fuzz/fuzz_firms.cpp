// SPDX-License-Identifier: GPL-3.0-or-later
// The commercial organisation file fed whole to its loader.

#include "fuzz_organisations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static krum::FirmTable firms;
    krum::fuzz::checkOrganisationFile(data, size, firms, krum::loadFirms);
    return 0;
}
