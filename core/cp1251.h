// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows-1251 <-> Unicode, by a table of our own.

#include <optional>
#include <string>
#include <string_view>

namespace krum {

// Byte 0x98, which has no character, decodes to U+FFFD.
std::u16string decodeCp1251(std::string_view bytes);
char16_t decodeCp1251Byte(unsigned char byte);

// nullopt when a character has no Windows-1251 byte (U+FFFD included).
std::optional<std::string> encodeCp1251(std::u16string_view text);
std::optional<unsigned char> encodeCp1251Char(char16_t ch);

// UTF-8 one character at a time, for the data tools. nextUtf8 decodes the
// sequence at text[i], moves i past it and gives kBadUtf8 for a malformed one.
inline constexpr char32_t kBadUtf8 = 0xFFFFFFFF;
void appendUtf8(std::string& out, char32_t c);
char32_t nextUtf8(std::string_view text, std::size_t& i);

// Whole texts between UTF-8 and Windows-1251.
std::string cp1251ToUtf8(std::string_view bytes);
std::optional<std::string> utf8ToCp1251(std::string_view utf8);

} // namespace krum
