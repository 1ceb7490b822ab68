// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"
#include "painttrace.h"
#include "startup.h"
#include "windowsystem.h"

#include <QApplication>

#include <memory>
#include <vector>

int main(int argc, char** argv) {
    krum::guardStandardStreams(); // before anything opens a file
    if (const auto code = krum::answerCommandLine(argc, argv)) return *code;
    krum::startEarlyWork();
    // Qt's own command-line option, as a user would give it; Qt keeps argc and argv for the run.
    static char platformOption[] = "-platform";
    static char xcb[] = "xcb";
    std::vector<char*> args(argv, argv + argc);
    if (krum::platform::x11Preferred(argc, argv)) args.insert(args.end(), {platformOption, xcb});
    int qtArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    auto opening = std::make_unique<krum::DisplayOpening>(qtArgc, args.data());
    QApplication app(qtArgc, args.data());
    opening.reset();
    // Lets desktops tie the window to the installed krum.desktop entry: the name is also the
    // class of every window (WM_CLASS "krum", "krum"), which the entry's StartupWMClass names.
    QGuiApplication::setApplicationName(QStringLiteral("krum"));
    QGuiApplication::setDesktopFileName(QStringLiteral("krum"));
    krum::platform::tracePaintsIfAsked();
    return krum::runProgram();
}
