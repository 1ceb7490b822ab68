// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the start-up measurement: about the least a Qt program does to show a window
// with a picture of the splash's size (the splash's own picture), and nothing else. The
// program's splash is compared with this one's window, measured in the same run.
//
// With --quit-when-shown it ends once its window has been shown (for the smoke test).

#include "painttrace.h"
#include "picturefiles.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    krum::platform::tracePaintsIfAsked();

    QLabel window;
    window.setObjectName(QStringLiteral("FloorWindow"));
    window.setWindowTitle(QStringLiteral("krum floor"));
    window.setPixmap(QPixmap(QString::fromLatin1(krum::pictures::kSplash)));
    window.show();

    if (app.arguments().contains(QStringLiteral("--quit-when-shown")))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
