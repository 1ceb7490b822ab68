// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The faces the windows name, mapped to faces installed here with the same family's metrics and
// Cyrillic letters. Sizes are in pixels, as the window layouts give them.

#include <QFont>
#include <QString>

namespace krum::platform {

// "Arial Cyr" -> "Liberation Sans", "Times New Roman Cyr" -> "Liberation Serif",
// "MS Sans Serif" -> "Liberation Sans"; any other face is returned as it is.
QString substituteFace(const QString& face);

QFont pixelFont(const QString& face, int pixelHeight, bool bold = false);

} // namespace krum::platform
