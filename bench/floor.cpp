// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the start-up measurement: about the least a Qt program does to show a window
// with a picture of the splash's size (the splash's own picture), and nothing else. The
// program's splash is compared with this one's window, measured in the same run.
//
// With --ok-button the window also has the splash's "OK" button, where the splash has it and
// in the splash's font: the same picture plus the one caption the splash draws, so that the
// cost of the first text a Qt program draws (the system's font list read, the face loaded) is
// measured beside the plain floor.
//
// With --quit-when-shown it ends once its window has been shown (for the smoke test).

#include "fonts.h"
#include "painttrace.h"
#include "picturefiles.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    krum::platform::tracePaintsIfAsked();

    QLabel window;
    window.setObjectName(QStringLiteral("FloorWindow"));
    window.setWindowTitle(QStringLiteral("krum floor"));
    window.setPixmap(QPixmap(QString::fromLatin1(krum::pictures::kSplash)));
    if (app.arguments().contains(QStringLiteral("--ok-button"))) {
        auto* ok = new QPushButton(QStringLiteral("OK"), &window);
        ok->setFont(krum::platform::pixelFont(QStringLiteral("MS Sans Serif"), 11));
        ok->setGeometry(588, 41, 131, 25);
        ok->setDefault(true);
    }
    window.show();

    if (app.arguments().contains(QStringLiteral("--quit-when-shown")))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
