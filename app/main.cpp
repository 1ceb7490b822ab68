#include "painttrace.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Lets desktops tie the window to the installed krum.desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("krum"));
    krum::platform::tracePaintsIfAsked();
    return krum::runProgram();
}
