// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"
#include "painttrace.h"
#include "startup.h"
#include "windowsystem.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    krum::guardStandardStreams(); // before anything opens a file
    if (const auto code = krum::answerCommandLine(argc, argv)) return *code;
    krum::startEarlyWork();
    krum::platform::preferX11WhereReachable(argc, argv);
    auto opening = std::make_unique<krum::DisplayOpening>(argc, argv);
    QApplication app(argc, argv);
    opening.reset();
    // Lets desktops tie the window to the installed krum.desktop entry: the name is also the
    // class of every window (WM_CLASS "krum", "krum"), which the entry's StartupWMClass names.
    QGuiApplication::setApplicationName(QStringLiteral("krum"));
    QGuiApplication::setDesktopFileName(QStringLiteral("krum"));
    krum::platform::tracePaintsIfAsked();
    return krum::runProgram();
}
