// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp1251.h"

#include <array>

namespace krum {

namespace {

// Bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHigh = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\uFFFD', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',
};

} // namespace

// The table is indexed by byte minus 0x80 and covers only the 64 bytes the two range tests leave
// over, so those tests must come first. The upper range is plain arithmetic: 0xFF gives 0x0410 +
// 0x3F = U+044F.
char16_t decodeCp1251Byte(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return static_cast<char16_t>(0x0410 + (byte - 0xC0));
    return kHigh[byte - 0x80];
}

std::u16string decodeCp1251(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    // char may be signed, so each byte goes through unsigned char; otherwise bytes from 0x80 up
    // could arrive as negative numbers.
    for (const char b : bytes)
        out.push_back(decodeCp1251Byte(static_cast<unsigned char>(b)));
    return out;
}

// Reverses decodeCp1251Byte: the two computed ranges first, then a linear search of the table,
// where the index gives the byte. U+0401 stands at index 40, so it becomes 0x80 + 40 = 0xA8.
std::optional<unsigned char> encodeCp1251Char(char16_t ch) {
    if (ch < 0x80) return static_cast<unsigned char>(ch);
    if (ch >= 0x0410 && ch <= 0x044F) return static_cast<unsigned char>(0xC0 + (ch - 0x0410));
    // Without this test the search below would find U+FFFD at index 24 and return 0x98 as if it
    // were a real character.
    if (ch == u'\uFFFD') return std::nullopt; // stands for 0x98, which has no character
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == ch) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// All or nothing: one character without a byte discards the whole result, so callers never see a
// shortened text. An empty text gives an empty string, not nullopt.
std::optional<std::string> encodeCp1251(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char16_t ch : text) {
        const auto b = encodeCp1251Char(ch);
        if (!b) return std::nullopt;
        out.push_back(static_cast<char>(*b));
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // The lead byte carries the top bits and each following byte six more: U+0410 becomes 0xD0
        // 0x90.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The caller must keep i below text.size(), since the first byte is read unchecked. Each path
// moves i forward by at least one, so a loop over damaged text still ends.
char32_t nextUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++i;
        return kBadUtf8;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence without consuming it, so it is decoded
            // afresh next time: after 0xE2 0x41, i moves by one and the next call returns 'A'.
            i += k;
            return kBadUtf8;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return c;
}

std::string cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes)
        appendUtf8(out, decodeCp1251Byte(static_cast<unsigned char>(b)));
    return out;
}

std::optional<std::string> utf8ToCp1251(std::string_view utf8) {
    std::u16string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = nextUtf8(utf8, i);
        // The range test must precede the narrowing below, which would cut U+10410 down to U+0410
        // and encode it as a letter.
        if (c == kBadUtf8 || c > 0xFFFF)
            return std::nullopt; // beyond 16 bits lies nothing of the code page
        text.push_back(static_cast<char16_t>(c));
    }
    return encodeCp1251(text);
}

} // namespace krum
