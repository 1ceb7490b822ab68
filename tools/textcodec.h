// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Source text is UTF-8 with two escapes: "\\" for a backslash and "\xHH" for
// one raw Windows-1251 byte (control characters, and 0x98, which has no
// character). Anything else must have a Windows-1251 code.

#include <string>
#include <string_view>

namespace krumdata {

// Empty `why` on success; otherwise it says which character failed.
std::string sourceToCp1251(std::string_view utf8, std::string& why);

// The inverse. Bytes listed in `alsoEscape` are written as \xHH, and with
// `edges` so are leading and trailing spaces, so that trimming a field on
// reading gives back exactly these bytes.
std::string cp1251ToSource(std::string_view bytes, bool edges = false,
                           std::string_view alsoEscape = {});

// Windows-1251 bytes to UTF-8 for messages; bytes without a character show as U+FFFD.
std::string displayText(std::string_view cp1251);

} // namespace krumdata
