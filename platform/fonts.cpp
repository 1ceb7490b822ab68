// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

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
    font.setStyleHint(family == QLatin1String("Liberation Serif") ? QFont::Serif
                                                                  : QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace krum::platform
