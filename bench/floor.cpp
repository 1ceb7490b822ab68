// The floor of the start-up measurement: about the least a Qt program does to show the map
// picture in a window, the way the map window shows it (maximised, in a scrolled view). The
// program's own start-up is compared with this one's, measured in the same run.
//
// With --quit-when-shown it ends once its window has been shown (for the smoke test).

#include "painttrace.h"
#include "pictures.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    krum::platform::tracePaintsIfAsked();

    QScrollArea window;
    window.setObjectName(QStringLiteral("FloorWindow"));
    window.setWindowTitle(QStringLiteral("krum floor"));
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap(QString::fromLatin1(krum::pictures::kMap)));
    window.setWidget(picture);
    window.showMaximized();

    if (app.arguments().contains(QStringLiteral("--quit-when-shown")))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
