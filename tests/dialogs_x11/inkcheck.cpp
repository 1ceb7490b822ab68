// SPDX-License-Identifier: GPL-3.0-or-later
// inkcheck: the lines of text in a part of a screenshot.
//
//   inkcheck bands SHOT X Y W H
//       In the rectangle (X, Y, W, H) of the screenshot, the background is its most frequent
//       colour and ink is any pixel far from it. Prints the number of runs of pixel rows that
//       hold ink, then each run as "top-bottom" in rectangle coordinates.
// Exit status 0, or 2 on bad arguments or an unreadable screenshot.

#include <QColor>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QTextStream>

#include <cstdlib>

namespace {

bool far(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) >
           160;
}

int bands(const QStringList& a) {
    const QImage shot = QImage(a[0]).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) return 2;
    const QRect area = QRect(a[1].toInt(), a[2].toInt(), a[3].toInt(), a[4].toInt()) & shot.rect();
    if (area.isEmpty()) return 2;
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), background = it.key();

    QList<std::pair<int, int>> runs;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = far(shot.pixel(x, y), background);
        if (!ink) continue;
        const int row = y - area.top();
        if (!runs.isEmpty() && runs.last().second == row - 1)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    QTextStream out(stdout);
    out << runs.size();
    for (auto [top, bottom] : runs)
        out << ' ' << top << '-' << bottom;
    out << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 6 && args[0] == QLatin1String("bands")) return bands(args.mid(1));
    QTextStream(stderr) << "usage: inkcheck bands SHOT X Y W H\n";
    return 2;
}
