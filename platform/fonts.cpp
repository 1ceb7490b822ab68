// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QWidget>

namespace krum::platform {

QString substituteFace(const QString& face) {
    if (face == QLatin1String("Arial Cyr") || face == QLatin1String("MS Sans Serif"))
        return QStringLiteral("Liberation Sans");
    if (face == QLatin1String("Times New Roman Cyr")) return QStringLiteral("Liberation Serif");
    return face;
}

QFont pixelFont(const QString& face, int pixelHeight, bool bold) {
    const QString family = substituteFace(face);
    QFont font(family);
    // Should the family be missing, the hint steers Qt towards a face of the same kind, with or
    // without serifs.
    font.setStyleHint(family == QLatin1String("Liberation Serif") ? QFont::Serif
                                                                  : QFont::SansSerif);
    // Pixels rather than points, so the size does not vary with the screen's resolution.
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void rasterizeLettersAhead(const QWidget* window) {
    static const QString letters =
        QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
                       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                       " .,:;-–—«»\"'()№/*+!?%");
    // An opaque target, as a window's backing store is: the letters are kept per face and per
    // kind of target.
    QImage scratch(QFontMetrics(window->font()).horizontalAdvance(letters) * 2 + 64, 64,
                   QImage::Format_RGB32);
    QPainter painter(&scratch);
    QSet<QString> done;
    const auto draw = [&](const QFont& font) {
        // Controls often share a font; its key lets each distinct one be drawn once, and a
        // different size or weight counts as distinct.
        if (done.contains(font.key())) return;
        done.insert(font.key());
        painter.setFont(font);
        painter.drawText(QPoint(0, 40), letters);
    };
    draw(window->font());
    // findChildren searches the whole tree below the window but leaves out the window itself,
    // hence the separate call before it.
    for (const QWidget* w : window->findChildren<QWidget*>())
        draw(w->font());
}

} // namespace krum::platform
