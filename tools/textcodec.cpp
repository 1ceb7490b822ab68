#include "textcodec.h"

#include "cp1251.h"

#include <cstdio>

namespace krumdata {

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at text[i]; 0xFFFFFFFF when it is malformed.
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
        return 0xFFFFFFFF;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            i += k;
            return 0xFFFFFFFF;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return c;
}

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
        const char32_t c = nextUtf8(utf8, i);
        if (c == 0xFFFFFFFF) {
            why = "the text is not valid UTF-8";
            return {};
        }
        if (c < 0x20 && c != '\t') {
            why = "control character " + codePoint(c) + " must be written as \\xHH";
            return {};
        }
        const auto byte = c > 0xFFFF ? std::nullopt : krum::encodeCp1251Char(char16_t(c));
        if (!byte) {
            std::string shown;
            appendUtf8(shown, c);
            why = "character '" + shown + "' (" + codePoint(c) + ") has no Windows-1251 code";
            return {};
        }
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

std::string cp1251ToSource(std::string_view bytes, bool edges, std::string_view alsoEscape) {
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
        if (b == '\\') {
            out += "\\\\";
        } else if (b < 0x20 || b == 0x7F || c == u'\uFFFD' || b == 0xA0 || b == 0xAD || edgeSpace ||
                   alsoEscape.find(char(b)) != std::string_view::npos) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::string displayText(std::string_view cp1251) {
    return krum::cp1251ToUtf8(cp1251);
}

} // namespace krumdata
