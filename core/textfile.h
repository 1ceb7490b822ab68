// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text files of Windows-1251 lines: CR ends a line (an LF right after it
// belongs to it), a bare LF is an ordinary character, 0x1A ends the text.

#include "ioerror.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace krum {

inline constexpr int kStatusLineLength = 250;
inline constexpr int kReferenceLineLength = 255;
// The most of a reference text that is read: ample for a memo's ten thousand lines of 255
// characters, and a bound on the wait for a file that is one endless line.
inline constexpr std::uint64_t kReferenceTextBytes = 4u << 20;
inline constexpr std::uint64_t kNoByteLimit = UINT64_MAX;

class TextFile {
  public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    IoResult open(const std::string& path);
    // Reading more than this many bytes of the file fails with kTextDoesNotFit.
    void setByteLimit(std::uint64_t bytes) { byteLimit_ = bytes; }
    IoResult atEnd(bool& end);
    // Reads the next line, keeping at most maxChars characters and skipping
    // the rest of it. Past the end it gives an empty line.
    IoResult readLine(std::string& line, int maxChars);
    IoResult close();

  private:
    IoResult fill();          // refills the buffer; leaves it empty at the end of the file
    IoResult next(int& byte); // the next byte, or -1 at the end of the text

    int fd_ = -1;
    bool ended_ = false; // 0x1A seen or the file exhausted
    std::uint64_t byteLimit_ = kNoByteLimit;
    std::uint64_t bytesRead_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::size_t bufPos_ = 0;
};

// Splits a whole text held in memory by the same rules.
std::vector<std::string> splitTextLines(std::string_view text, int maxChars);

// Reads lines 1..n and gives the n-th (empty past the end).
IoResult readNthLine(const std::string& path, int n, int maxChars, std::string& line);

// Reads a text from its first line to its end, handing each line to take() as it is read. The
// reading stops at the first failure, with kTextDoesNotFit when take() refuses a line (it
// returns false) or when more than maxBytes of the file would have to be read.
IoResult readTextLines(const std::string& path, int maxChars, std::uint64_t maxBytes,
                       const std::function<bool(std::string&& line)>& take);

// Every line of a text, with no bound.
IoResult readAllLines(const std::string& path, int maxChars, std::vector<std::string>& lines);

} // namespace krum
