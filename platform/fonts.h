// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The faces the windows name, mapped to faces installed here with the same family's metrics and
// Cyrillic letters. Sizes are in pixels, as the window layouts give them.

#include <QFont>
#include <QString>

class QWidget;

namespace krum::platform {

// "Arial Cyr" -> "Liberation Sans", "Times New Roman Cyr" -> "Liberation Serif",
// "MS Sans Serif" -> "Liberation Sans"; any other face is returned as it is.
QString substituteFace(const QString& face);

QFont pixelFont(const QString& face, int pixelHeight, bool bold = false);

// Draws every letter the city's names use, off the screen, in each face the window and its
// controls show. Qt rasterises a face's letters the first time they are drawn and keeps them:
// done ahead, while nobody waits, the first street list or search does not pay for it.
void rasterizeLettersAhead(const QWidget* window);

} // namespace krum::platform
