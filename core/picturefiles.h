// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures built into the program, by their resource paths. The build
// reads this list too: krumdata draws each of these files and the resources
// take them in, so a name is written here only.

#include <array>
#include <string_view>

namespace krum::pictures {

inline constexpr std::string_view kResourceDir = ":/pictures/";

inline constexpr const char* kMap = ":/pictures/map.bmp";                 // 1957 x 1991, 8 bits
inline constexpr const char* kEmblem64 = ":/pictures/emblem64.bmp";       // window icon
inline constexpr const char* kEmblem32 = ":/pictures/emblem32.bmp";       // side panel
inline constexpr const char* kPrintEmblem = ":/pictures/printemblem.bmp"; // on every print
inline constexpr const char* kSponsor = ":/pictures/sponsor.bmp";         // 129 x 176
inline constexpr const char* kArrowLeft = ":/pictures/arrow_left.bmp";
inline constexpr const char* kArrowUp = ":/pictures/arrow_up.bmp";
inline constexpr const char* kArrowRight = ":/pictures/arrow_right.bmp";
inline constexpr const char* kArrowDown = ":/pictures/arrow_down.bmp";
inline constexpr const char* kSplash = ":/pictures/splash.bmp";       // 768 x 576
inline constexpr const char* kAbout = ":/pictures/about.bmp";         // 356 x 256, map colours
inline constexpr const char* kCredits = ":/pictures/credits.bmp";     // 346 x 246
inline constexpr const char* kNotice = ":/pictures/notice.bmp";       // 270 x 150
inline constexpr const char* kMagnifier = ":/pictures/magnifier.bmp"; // 346 x 346, map colours

inline constexpr std::array kAll{kMap,       kEmblem64, kEmblem32,   kPrintEmblem, kSponsor,
                                 kArrowLeft, kArrowUp,  kArrowRight, kArrowDown,   kSplash,
                                 kAbout,     kCredits,  kNotice,     kMagnifier};

// The file name of a picture, as krumdata writes it: its path without the resource directory.
constexpr std::string_view fileName(std::string_view path) {
    return path.substr(kResourceDir.size());
}

} // namespace krum::pictures
