// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Street names of the city: adjectives with their three genders, and names
// in the genitive ("8 Марта", "Сомова"), which take any type word unchanged.

#include <string>
#include <vector>

namespace citygen {

struct Adjective {
    const char* feminine;  // улица, площадь, набережная
    const char* masculine; // переулок, проезд, тупик, бульвар, проспект; nullptr: not used so
    const char* neuter;    // шоссе; nullptr: not used so
};

const std::vector<Adjective>& adjectives();
const std::vector<const char*>& genitiveNames();

enum class Gender { Feminine, Masculine, Neuter };

struct StreetType {
    const char* word; // "улица"
    Gender gender;
};

inline constexpr StreetType kUlitsa{"улица", Gender::Feminine};
inline constexpr StreetType kPereulok{"переулок", Gender::Masculine};
inline constexpr StreetType kProspekt{"проспект", Gender::Masculine};
inline constexpr StreetType kPloshchad{"площадь", Gender::Feminine};
inline constexpr StreetType kNaberezhnaya{"набережная", Gender::Feminine};
inline constexpr StreetType kBulvar{"бульвар", Gender::Masculine};
inline constexpr StreetType kProezd{"проезд", Gender::Masculine};
inline constexpr StreetType kShosse{"шоссе", Gender::Neuter};
inline constexpr StreetType kTupik{"тупик", Gender::Masculine};

// "1-й" / "1-я" / "1-е" for the gender.
std::string ordinal(int n, Gender g);

} // namespace citygen
