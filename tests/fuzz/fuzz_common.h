// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the fuzz targets: the input as a file the loaders can open by
// name, and a check that reports what broke before aborting, so that the
// fuzzer keeps the input that did it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace krum::fuzz {

[[noreturn]] inline void checkFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) ::krum::fuzz::checkFailed(#cond, __FILE__, __LINE__);                         \
    } while (0)

// An anonymous in-memory file, reached by the path /proc/self/fd/N: the
// loaders open it like any data file, and nothing touches the disk.
class MemFile {
  public:
    MemFile() {
        fd_ = memfd_create("krum-fuzz", MFD_CLOEXEC);
        if (fd_ < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }

    // Replaces the contents; every open sees them from the first byte.
    const std::string& hold(const std::uint8_t* data, std::size_t size) {
        if (ftruncate(fd_, 0) != 0) {
            std::perror("ftruncate");
            std::abort();
        }
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) {
                std::perror("pwrite");
                std::abort();
            }
            done += static_cast<std::size_t>(n);
        }
        return path_;
    }

  private:
    int fd_ = -1;
    std::string path_;
};

inline MemFile& inputFile() {
    static MemFile file;
    return file;
}

// What the loading rule must report for a file of this size: nothing, an
// incomplete last record, or more whole records than the table holds. Records
// are read one by one, so an incomplete record right after a full table is a
// read beyond the end, and a whole record more is one too many.
inline int expectedLoadCode(std::size_t size, std::size_t recordSize, int capacity) {
    if (size / recordSize > static_cast<std::size_t>(capacity)) return 1000; // kTooManyRecords
    if (size % recordSize != 0) return 100;                                  // kReadBeyondEnd
    return 0;
}

inline int expectedLoadCount(std::size_t size, std::size_t recordSize, int capacity) {
    const std::size_t whole = size / recordSize;
    return whole > static_cast<std::size_t>(capacity) ? capacity : static_cast<int>(whole);
}

} // namespace krum::fuzz
