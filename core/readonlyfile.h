// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a data file: for reading only, and only a regular file, so that a
// directory, a pipe or a device in a data file's place is refused at once
// instead of being read as empty, blocking the open or never ending.

#include "ioerror.h"

#include <cstdint>
#include <string>

namespace krum {

// On success fd is an open descriptor and size the file's length in bytes.
IoResult openReadOnlyFile(const std::string& path, int& fd, std::uint64_t& size);

// Closes fd and sets it to -1; closing what is not open is a failure too.
IoResult closeReadOnlyFile(int& fd);

} // namespace krum
