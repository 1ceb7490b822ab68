// SPDX-License-Identifier: GPL-3.0-or-later
#include "wordsearch.h"

#include "cp1251.h"

#include <algorithm>

namespace krum {

namespace {

constexpr unsigned char kYoUpper = 0xA8; // Ё
constexpr unsigned char kYoLower = 0xB8; // ё
constexpr unsigned char kYeLower = 0xE5; // е

// Maps one byte to one byte, so folding never changes a text's length. Ё and ё lie outside the
// contiguous А..я range and both become е, which lets either spelling find the other.
unsigned char foldByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
    if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 0x20); // А..Я
    if (c == kYoUpper || c == kYoLower) return kYeLower;
    return c;
}

// Letters and digits of both alphabets; everything else may trim a word.
bool isWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           c >= 0xC0 || c == kYoUpper || c == kYoLower;
}

// Trims only the ends: "(ab-c)," is stored as "ab-c", its inner hyphen kept.
void addWord(std::vector<std::string>& words, std::string word) {
    const auto first = std::find_if(
        word.begin(), word.end(), [](char c) { return isWordByte(static_cast<unsigned char>(c)); });
    const auto last = std::find_if(word.rbegin(), word.rend(), [](char c) {
                          return isWordByte(static_cast<unsigned char>(c));
                      }).base();
    // With no word byte, first is end() and last is begin(), so nothing is added and first is not
    // dereferenced. Empty input from repeated spaces ends here too.
    if (first < last)
        words.push_back(foldForSearch(std::string_view(&*first, std::size_t(last - first))));
}

} // namespace

std::string foldForSearch(std::string_view cp1251) {
    std::string folded(cp1251);
    for (char& c : folded)
        c = static_cast<char>(foldByte(static_cast<unsigned char>(c)));
    return folded;
}

std::vector<std::string> searchWords(std::u16string_view typed) {
    std::vector<std::string> words;
    std::string word;
    for (const char16_t ch : typed) {
        const std::optional<unsigned char> byte = encodeCp1251Char(ch);
        // A character with no Windows-1251 byte separates words just as a blank does.
        if (!byte || *byte == ' ' || *byte == '\t' || *byte == 0xA0) {
            addWord(words, std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before the next word
            // is gathered.
            word.clear();
            continue;
        }
        word.push_back(static_cast<char>(*byte));
    }
    // The last word has no separator after it to trigger its adding.
    addWord(words, std::move(word));
    return words;
}

// The words must already be folded, as searchWords leaves them, since only the name is folded
// here. Each may match anywhere in the name, in any order.
bool containsEveryWord(std::string_view cp1251Name, const std::vector<std::string>& words) {
    // all_of is true for an empty list, so without this a blank query would match every name.
    if (words.empty()) return false;
    const std::string name = foldForSearch(cp1251Name);
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& w) { return name.find(w) != std::string::npos; });
}

std::vector<int> namesWithEveryWord(std::u16string_view typed,
                                    const std::vector<std::string>& cp1251Names) {
    const std::vector<std::string> words = searchWords(typed);
    std::vector<int> found;
    for (std::size_t i = 0; i < cp1251Names.size(); ++i)
        if (containsEveryWord(cp1251Names[i], words)) found.push_back(int(i));
    // Positions count from 0 in cp1251Names and are in ascending order.
    return found;
}

} // namespace krum
