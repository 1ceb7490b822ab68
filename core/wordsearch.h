// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The finder's search: names that contain every typed word somewhere, whatever the case of
// their letters and whether they write "ё" or "е". The directories' own searches compare bytes
// from the beginning of a name; this one is for a user who remembers only a word of it.

#include <string>
#include <string_view>
#include <vector>

namespace krum {

// Windows-1251 text with its letters in lower case and "ё" written "е", byte for byte.
std::string foldForSearch(std::string_view cp1251);

// The words of a typed text in Windows-1251, folded: split at spaces, with punctuation at either
// end of a word dropped ("ул." is "ул"). A character Windows-1251 cannot hold splits words too.
std::vector<std::string> searchWords(std::u16string_view typed);

// Whether the name holds each word somewhere; a text of no words matches nothing.
bool containsEveryWord(std::string_view cp1251Name, const std::vector<std::string>& words);

// The indexes of the names that hold every word of the typed text, in the names' order.
std::vector<int> namesWithEveryWord(std::u16string_view typed,
                                    const std::vector<std::string>& cp1251Names);

} // namespace krum
