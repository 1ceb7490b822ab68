// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A short string of capacity N as it lies in the data files: a length byte
// followed by N bytes of Windows-1251 text. Bytes past the length mean nothing.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace krum {

#pragma pack(push, 1)
template <std::size_t N> struct ShortString {
    static_assert(N <= 255, "a length byte holds at most 255");
    static constexpr std::size_t capacity = N;

    std::uint8_t length = 0;
    char chars[N] = {};

    // A stored length above the capacity gives the first N characters.
    std::size_t size() const { return std::min<std::size_t>(length, N); }
    std::string_view view() const { return {chars, size()}; }
    std::string str() const { return std::string(view()); }

    // Longer text is cut to the capacity.
    void assign(std::string_view text) {
        const std::size_t n = std::min(text.size(), N);
        std::memset(chars, 0, N);
        std::memcpy(chars, text.data(), n);
        length = static_cast<std::uint8_t>(n);
    }
};
#pragma pack(pop)

template <std::size_t A, std::size_t B>
bool operator==(const ShortString<A>& a, const ShortString<B>& b) {
    return a.view() == b.view();
}

} // namespace krum
