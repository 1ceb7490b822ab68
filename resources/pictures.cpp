/*
 * Keeps the fourteen picture paths in one static array and hands out a pointer to it, with the
 * length taken from the array itself.
 */
#include "pictures.h"

namespace krum::pictures {

const char* const* all(int& count) {
    static const char* const list[] = {kMap,       kEmblem64, kEmblem32,   kPrintEmblem, kSponsor,
                                       kArrowLeft, kArrowUp,  kArrowRight, kArrowDown,   kSplash,
                                       kAbout,     kCredits,  kNotice,     kMagnifier};
    count = static_cast<int>(sizeof list / sizeof list[0]);
    return list;
}

} // namespace krum::pictures
