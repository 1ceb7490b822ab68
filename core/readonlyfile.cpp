// SPDX-License-Identifier: GPL-3.0-or-later
#include "readonlyfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krum {

IoResult openReadOnlyFile(const std::string& path, int& fd, std::uint64_t& size) {
    fd = -1;
    // O_NONBLOCK keeps the open of a pipe with no writer from waiting forever. A signal that
    // interrupts the open is no failure of the file, as for read().
    int opened = -1;
    do {
        opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) return failureFromErrno(errno);
    struct stat st {};
    if (::fstat(opened, &st) != 0) {
        const int err = errno;
        ::close(opened);
        return failureFromErrno(err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(opened);
        return failureFromErrno(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
    }
    const int flags = ::fcntl(opened, F_GETFL);
    if (flags >= 0) ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    fd = opened;
    size = static_cast<std::uint64_t>(st.st_size);
    return {};
}

IoResult closeReadOnlyFile(int& fd) {
    if (fd < 0) return failureFromErrno(EBADF);
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) return failureFromErrno(errno);
    return {};
}

} // namespace krum
