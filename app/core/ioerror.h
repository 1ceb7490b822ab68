#pragma once
// Failures of file operations, as codes with the program's messages.

#include <string>

namespace krum {

enum IoCode : int {
    kIoOk = 0,
    kFileNotFound = 2,
    kInvalidFilename = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidDrive = 15,
    kReadBeyondEnd = 100,
};

// The operating system's error number mapped onto the program's causes;
// unknown numbers pass through as their own code.
int ioCodeFromErrno(int err);

// "File not found", ..., "I/O error 21" (no full stop).
std::string ioErrorMessage(int code);

inline constexpr const char* kOutOfMemoryMessage = "Out of memory";

struct Failure {
    int code = 0;
    std::string message; // without the closing full stop
};

} // namespace krum
