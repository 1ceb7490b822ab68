// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcodec.h"

#include "cp1251.h"

#include <cstdio>

namespace krumdata {

namespace {

// The -1 for anything but a hex digit lets the caller test a character and convert it with the
// same function. Lower case is accepted, although cp1251ToSource writes upper case.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string codePoint(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

} // namespace

// A failure returns an empty string, and so does empty input, so callers must look at `why` to
// tell them apart.
std::string sourceToCp1251(std::string_view utf8, std::string& why) {
    why.clear();
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (utf8[i] == '\\') {
            if (i + 1 < utf8.size() && utf8[i + 1] == '\\') {
                out.push_back('\\');
                i += 2;
                continue;
            }
            // The length test comes first, so a cut-off escape such as "\x4" at the end is
            // reported and not read past. A complete "\x98" becomes the single byte 0x98.
            if (i + 4 <= utf8.size() && utf8[i + 1] == 'x' && hexValue(utf8[i + 2]) >= 0 &&
                hexValue(utf8[i + 3]) >= 0) {
                out.push_back(
                    static_cast<char>(hexValue(utf8[i + 2]) * 16 + hexValue(utf8[i + 3])));
                i += 4;
                continue;
            }
            why = "a backslash must be followed by \\ or xHH";
            return {};
        }
        const char32_t c = krum::nextUtf8(utf8, i);
        if (c == krum::kBadUtf8) {
            why = "the text is not valid UTF-8";
            return {};
        }
        if (c < 0x20 && c != '\t') {
            why = "control character " + codePoint(c) + " must be written as \\xHH";
            return {};
        }
        // Without the range test the cast to char16_t would drop the high bits, and U+10041 would
        // pass as U+0041, the letter A.
        const auto byte = c > 0xFFFF ? std::nullopt : krum::encodeCp1251Char(char16_t(c));
        if (!byte) {
            std::string shown;
            krum::appendUtf8(shown, c);
            why = "character '" + shown + "' (" + codePoint(c) + ") has no Windows-1251 code";
            return {};
        }
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

std::string cp1251ToSource(std::string_view bytes, bool edges, std::string_view alsoEscape) {
    // Bytes outside first..last are edge spaces: for "  a " they become 2 and 3. If all bytes are
    // spaces, first reaches the end and every one is escaped.
    std::size_t first = 0;
    std::size_t last = bytes.size();
    if (edges) {
        while (first < bytes.size() && bytes[first] == ' ')
            ++first;
        while (last > first && bytes[last - 1] == ' ')
            --last;
    }
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const char16_t c = krum::decodeCp1251Byte(b);
        const bool edgeSpace = edges && b == ' ' && (i < first || i >= last);
        // The backslash is tested first, so it is doubled even when listed in `alsoEscape`.
        // No-break space and soft hyphen are escaped because they are hard to see in source text.
        if (b == '\\') {
            out += "\\\\";
        } else if (b < 0x20 || b == 0x7F || c == u'\uFFFD' || b == 0xA0 || b == 0xAD || edgeSpace ||
                   alsoEscape.find(char(b)) != std::string_view::npos) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        } else {
            krum::appendUtf8(out, c);
        }
    }
    return out;
}

std::string displayText(std::string_view cp1251) {
    return krum::cp1251ToUtf8(cp1251);
}

} // namespace krumdata
