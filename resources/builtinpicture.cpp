// SPDX-License-Identifier: GPL-3.0-or-later
#include "builtinpicture.h"

#include "backgroundpicture.h"

#include <QColor>
#include <QtGlobal>

namespace krum::pictures {

namespace {
QStringList& missingList() {
    static QStringList list;
    return list;
}
} // namespace

QImage load(const char* path, QSize fallback) {
    const QImage picture = decodeRgb32Bmp(path);
    if (!picture.isNull()) return picture;
    qCritical("krum: the built-in picture %s is missing", path);
    Q_ASSERT_X(false, "krum::pictures::load", "a built-in picture is missing");
    missingList().append(QString::fromLatin1(path));
    if (fallback.isEmpty()) return {};
    QImage grey(fallback, QImage::Format_RGB32);
    grey.fill(QColor(192, 192, 192));
    return grey;
}

const QStringList& missing() {
    return missingList();
}

} // namespace krum::pictures
