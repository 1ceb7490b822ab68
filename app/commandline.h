// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry's command line, dealt with before any window: --help and
// --version answer without a display, an unknown option is refused, and a
// display that cannot be opened ends the program with one line instead of
// Qt's abort.

#include <optional>

namespace krum {

// Prints the help or the version when argv asks for one and gives the exit
// code 0; an unknown option or an argument gives a usage line on standard
// error and the code 2. Nothing when the program is to start: the rest of
// argv is Qt's own options, left to Qt.
std::optional<int> answerCommandLine(int argc, char** argv);

// While alive, a failure of Qt to open the display (its platform plugin)
// prints "krum: cannot open the display ..." (or, for a platform other than
// X11, "krum: Qt cannot start the platform ...") and exits with 1. Qt's other
// messages meanwhile are held back and passed on when it ends, so that they
// are not lost when the display opens.
class DisplayOpening {
  public:
    DisplayOpening(int argc, char** argv);
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;
};

} // namespace krum
