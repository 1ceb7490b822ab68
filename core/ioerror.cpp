// SPDX-License-Identifier: GPL-3.0-or-later
#include "ioerror.h"

#include <cerrno>

namespace krum {

// Turns numeric failure causes into Failure values with the text to show. failureFromErrno chooses
// one of the program's codes and hands it to failureOf, which takes the wording from
// ioErrorMessage; a number without a mapping skips that lookup. The path stays empty here, for the
// caller to fill in.
std::string ioErrorMessage(int code) {
    switch (code) {
    case kFileNotFound:
        return "File not found";
    case kInvalidFilename:
        return "Invalid filename";
    case kTooManyOpenFiles:
        return "Too many open files";
    case kAccessDenied:
        return "File access denied";
    case kInvalidDrive:
        return "Invalid drive";
    case kReadBeyondEnd:
        return "Read beyond end of file";
    case kTextDoesNotFit:
        return "Unable to insert a line";
    default:
        // kTooManyRecords has no wording of its own and reads "I/O error 1000".
        return "I/O error " + std::to_string(code);
    }
}

Failure failureOf(int code) {
    return {code, ioErrorMessage(code), {}};
}

Failure failureFromErrno(int err) {
    switch (err) {
    case ENOENT:
        return failureOf(kFileNotFound);
    // The system's own number is lost in the mapping: ENOTDIR and EINVAL both come back as code 3.
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return failureOf(kInvalidFilename);
    case EMFILE:
    case ENFILE:
        return failureOf(kTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EISDIR:
        return failureOf(kAccessDenied);
    case ENXIO:
    case ENODEV:
        return failureOf(kInvalidDrive);
    default:
        // Not failureOf: EIO is 5, which must not read "File access denied".
        return {err, "I/O error " + std::to_string(err), {}};
    }
}

} // namespace krum
