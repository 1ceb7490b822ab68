// iconpng IN.bmp OUT.png: the program emblem as a PNG for the desktop's
// icon theme, pixel for pixel (the emblem is drawn at the icon's size).

#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: iconpng IN.bmp OUT.png\n");
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QImage emblem(in);
    if (emblem.isNull()) {
        std::fprintf(stderr, "iconpng: %s: not a readable picture\n", argv[1]);
        return 1;
    }
    if (!emblem.save(out, "PNG")) {
        std::fprintf(stderr, "iconpng: %s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
