// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Failures of file operations, as codes with the program's messages.

#include <optional>
#include <string>

namespace krum {

enum IoCode : int {
    kFileNotFound = 2,
    kInvalidFilename = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidDrive = 15,
    kReadBeyondEnd = 100,
    kTooManyRecords = 1000, // a record file larger than its table
    kTextDoesNotFit = 1001, // a text longer than the control that shows it
};

struct Failure {
    int code = 0;
    std::string message; // without the closing full stop
    std::string path;    // the file it concerns, where there is one
};

// An operation's outcome: nothing on success, the failure otherwise.
using IoResult = std::optional<Failure>;

// "File not found", ..., "I/O error 21" (no full stop).
std::string ioErrorMessage(int code);
Failure failureOf(int code);

// The operating system's error number mapped onto the program's causes; a
// number with no cause of its own keeps its value and reads "I/O error N".
Failure failureFromErrno(int err);

inline constexpr const char* kOutOfMemoryMessage = "Out of memory";

} // namespace krum
