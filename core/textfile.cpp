// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfile.h"

#include "readonlyfile.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace krum {

namespace {
// Reads text files line by line through a buffer, with a carriage return ending a line and byte
// 0x1A ending the text. atEnd and readLine both look ahead through next, which calls fill when the
// buffer is used up; only readLine moves past a byte. The functions taking a path open, read and
// close a TextFile, and splitTextLines applies the same line rules to text in memory.
constexpr int kCR = 0x0D;
constexpr int kLF = 0x0A;
constexpr int kEndOfText = 0x1A;
constexpr std::size_t kChunk = 64 * 1024;
} // namespace

// Closes the file when a reader returns early on a failure; after close() fd_ is -1 and nothing is
// left to do.
TextFile::~TextFile() {
    if (fd_ >= 0) ::close(fd_);
}

IoResult TextFile::open(const std::string& path) {
    std::uint64_t size = 0;
    // A failed open leaves fd_ at -1, so later reads fail with EBADF.
    if (auto f = openReadOnlyFile(path, fd_, size)) return f;
    ended_ = false;
    buffer_.clear();
    bufPos_ = 0;
    bytesRead_ = 0;
    return {};
}

// Replaces the used-up buffer with the next chunk. An empty buffer on success means the end of the
// file, which next relies on.
IoResult TextFile::fill() {
    buffer_.resize(kChunk);
    bufPos_ = 0;
    // At the limit one byte more is asked for: the file may well end there.
    const std::size_t want =
        bytesRead_ >= byteLimit_
            ? 1
            : std::size_t(std::min<std::uint64_t>(kChunk, byteLimit_ - bytesRead_));
    // With a limit of 100000 and full reads, the requests are 65536, 34464 and then 1 byte; if
    // that last one brings a byte, the text is too long.
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), want);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno is saved before other calls can change it.
            const int err = errno;
            buffer_.clear();
            return failureFromErrno(err);
        }
        buffer_.resize(static_cast<std::size_t>(n));
        if (n > 0 && bytesRead_ >= byteLimit_) {
            buffer_.clear();
            return failureOf(kTextDoesNotFit);
        }
        bytesRead_ += static_cast<std::uint64_t>(n);
        return {};
    }
}

// Looks at the next byte without taking it; -1 once the text has ended.
IoResult TextFile::next(int& byte) {
    byte = -1;
    if (fd_ < 0) return failureFromErrno(EBADF);
    if (ended_) return {};
    if (bufPos_ >= buffer_.size()) {
        if (auto f = fill()) return f;
        if (buffer_.empty()) {
            ended_ = true;
            return {};
        }
    }
    byte = buffer_[bufPos_];
    if (byte == kEndOfText) {
        ended_ = true; // nothing after it is text
        byte = -1;
    }
    return {};
}

// Takes no byte, so it can be asked before each readLine without losing text.
IoResult TextFile::atEnd(bool& end) {
    int byte = -1;
    if (auto f = next(byte)) return f;
    end = byte < 0;
    return {};
}

// Characters beyond maxChars are read but dropped, so the next call starts at the next line: with
// 3, "abcdef" gives "abc". At the end of the text the line is empty and the call still succeeds;
// only atEnd tells this from a blank line.
IoResult TextFile::readLine(std::string& line, int maxChars) {
    line.clear();
    int byte = -1;
    for (;;) {
        if (auto f = next(byte)) return f;
        if (byte < 0) return {};
        ++bufPos_;
        if (byte == kCR) break;
        if (line.size() < static_cast<std::size_t>(maxChars))
            line.push_back(static_cast<char>(byte));
    }
    // The line feed after a carriage return belongs to the line end.
    if (auto f = next(byte)) return f;
    // Looking through next refills the buffer if needed, so a pair split between two chunks still
    // counts as one line end.
    if (byte == kLF) ++bufPos_;
    return {};
}

IoResult TextFile::close() {
    return closeReadOnlyFile(fd_);
}

std::vector<std::string> splitTextLines(std::string_view text, int maxChars) {
    std::vector<std::string> lines;
    // Without an end byte find gives npos, and the minimum turns that into the whole length.
    const std::size_t stop = std::min(text.find(char(kEndOfText)), text.size());
    std::size_t i = 0;
    while (i < stop) {
        std::string line;
        while (i < stop && text[i] != char(kCR)) {
            if (line.size() < static_cast<std::size_t>(maxChars)) line.push_back(text[i]);
            ++i;
        }
        if (i < stop) {
            ++i; // the carriage return
            if (i < stop && text[i] == char(kLF)) ++i;
        }
        // A final line end adds no empty line: "a\r\n" gives one line, "a\r\n\r\nb" gives three.
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {
// Lines count from 1, each read overwriting the last. If the text has fewer than n lines, the
// result is an empty line and no failure.
IoResult readNthLineFrom(const std::string& path, int n, int maxChars, std::string& line) {
    line.clear();
    TextFile file;
    if (auto f = file.open(path)) return f;
    for (int i = 1; i <= n; ++i)
        if (auto f = file.readLine(line, maxChars)) return f;
    return file.close();
}

IoResult readTextLinesFrom(const std::string& path, int maxChars, std::uint64_t maxBytes,
                           const std::function<bool(std::string&&)>& take) {
    TextFile file;
    if (auto f = file.open(path)) return f;
    file.setByteLimit(maxBytes);
    for (;;) {
        bool end = false;
        // Asked before each line, since readLine would deliver an empty line for an empty file.
        if (auto f = file.atEnd(end)) return f;
        if (end) break;
        std::string line;
        if (auto f = file.readLine(line, maxChars)) return f;
        // A false from take stops the reading and is reported as text that does not fit.
        if (!take(std::move(line))) return failureOf(kTextDoesNotFit);
    }
    return file.close();
}

IoResult withPath(IoResult failure, const std::string& path) {
    if (failure) failure->path = path;
    return failure;
}
} // namespace

IoResult readNthLine(const std::string& path, int n, int maxChars, std::string& line) {
    return withPath(readNthLineFrom(path, n, maxChars, line), path);
}

IoResult readTextLines(const std::string& path, int maxChars, std::uint64_t maxBytes,
                       const std::function<bool(std::string&&)>& take) {
    return withPath(readTextLinesFrom(path, maxChars, maxBytes, take), path);
}

// After a failure, lines keeps what was read up to then.
IoResult readAllLines(const std::string& path, int maxChars, std::vector<std::string>& lines) {
    lines.clear();
    return readTextLines(path, maxChars, kNoByteLimit, [&](std::string&& line) {
        lines.push_back(std::move(line));
        return true;
    });
}

} // namespace krum
