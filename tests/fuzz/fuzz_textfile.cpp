// SPDX-License-Identifier: GPL-3.0-or-later
// A text file read line by line at both line lengths, the status lines' 250
// and the reference texts' 255. Every line keeps to its length and holds no
// CR and no 0x1A; the file reader and the in-memory splitter both agree
// with a plain reading of the rules; the n-th line is the n-th of the whole
// read, and empty past the end.

#include "fuzz_common.h"
#include "textfile.h"

#include <algorithm>
#include <string_view>

using namespace krum;

namespace {

// The rules read as plainly as possible: CR ends a line and takes an LF
// right after it along, 0x1A ends the text, a line keeps maxChars bytes.
std::vector<std::string> referenceLines(std::string_view text, int maxChars) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false; // bytes seen since the last line end
    for (std::size_t i = 0; i < text.size() && text[i] != '\x1a'; ++i) {
        if (text[i] == '\r') {
            lines.push_back(line.substr(0, maxChars));
            line.clear();
            open = false;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        line.push_back(text[i]);
        open = true;
    }
    if (open) lines.push_back(line.substr(0, maxChars));
    return lines;
}

void checkLines(const std::vector<std::string>& lines, int maxChars) {
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.size() <= static_cast<std::size_t>(maxChars));
        FUZZ_CHECK(line.find('\r') == std::string::npos);
        FUZZ_CHECK(line.find('\x1a') == std::string::npos);
    }
}

void checkAt(const std::string& path, std::string_view text, int maxChars) {
    std::vector<std::string> lines;
    const IoResult failure = readAllLines(path, maxChars, lines);
    FUZZ_CHECK(!failure);
    checkLines(lines, maxChars);

    const std::string_view body = text.substr(0, std::min(text.find('\x1a'), text.size()));
    FUZZ_CHECK(lines.empty() == body.empty());
    FUZZ_CHECK(lines == referenceLines(text, maxChars));
    FUZZ_CHECK(splitTextLines(text, maxChars) == lines);

    const int n = static_cast<int>(lines.size());
    for (const int k : {1, n, n + 1}) {
        if (k < 1) continue;
        std::string line = "not read";
        FUZZ_CHECK(!readNthLine(path, k, maxChars, line));
        FUZZ_CHECK(line == (k <= n ? lines[k - 1] : std::string()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::inputFile().hold(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkAt(path, text, kStatusLineLength);
    checkAt(path, text, kReferenceLineLength);
    return 0;
}
