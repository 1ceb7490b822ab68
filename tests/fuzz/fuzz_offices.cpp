// SPDX-License-Identifier: GPL-3.0-or-later
// The administrative organisation file fed whole to its loader.

#include "fuzz_organisations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static krum::OfficeTable offices;
    krum::fuzz::checkOrganisationFile(data, size, offices, krum::loadOffices);
    return 0;
}
