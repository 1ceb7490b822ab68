// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line of a text file as the controls show it.

#include <string>
#include <string_view>

namespace krum {

// The line decoded from Windows-1251, for one line of a control. A line feed inside it (one
// that no carriage return came before) is an ordinary character of the line, but a label or a
// memo would start a new line at it, so it is shown as a space.
std::u16string lineForDisplay(std::string_view cp1251Line);

} // namespace krum
