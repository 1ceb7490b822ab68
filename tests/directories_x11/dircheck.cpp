// SPDX-License-Identifier: GPL-3.0-or-later
// dircheck: finds on a screenshot of the real program what a directory choice shows.
//
//   dircheck street SHOT SX SY W H PREFIX
//       The first street, in name order, whose name begins with PREFIX (UTF-8).
//   dircheck firm SHOT SX SY W H CATEGORY
//       The first commercial organisation of CATEGORY in file order.
//
// The map viewport's outer box is at screen (SX, SY), W x H. The view must show the map at
// 125 m centred on the street's first point or on the organisation, pixel for pixel (20 pixels
// in from every edge), apart from the pixels that the outline or the marker changes; those
// show either the highlight or the map. Prints "shown S plain P of T" for them. The data files
// are those beside the built program. Exit status 0 when the view is right, 1 when not, 2 on
// bad arguments or data.

#include "canvas.h"
#include "cp1251.h"
#include "mapstate.h"
#include "picturefiles.h"

#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

QTextStream out(stdout);

QImage mapPicture() {
    return QImage(QString::fromLatin1(krum::pictures::kMap)).convertToFormat(QImage::Format_RGB32);
}

std::unique_ptr<krum::MapDatabase> database() {
    krum::IoResult failure;
    return krum::loadMapDatabase(std::string(KRUM_BUILD_DIR) + "/", failure);
}

// The view centred on `centre` shows `drawn` or `map` at every pixel, for one frame width.
int compare(const QStringList& a, const QImage& map, const QImage& drawn, QPoint centre) {
    const QImage shot = QImage(a[0]).convertToFormat(QImage::Format_RGB32);
    const int sx = a[1].toInt(), sy = a[2].toInt(), w = a[3].toInt(), h = a[4].toInt();
    const int horz = std::max(0, centre.x() - w / 2), vert = std::max(0, centre.y() - h / 2);
    out << "view at " << horz << ", " << vert << "\n";
    for (int f = 0; f <= 3; ++f) {
        long wrong = 0, shown = 0, plain = 0, total = 0;
        for (int y = sy + 20; y < sy + h - 20; ++y)
            for (int x = sx + 20; x < sx + w - 20; ++x) {
                const QPoint m(x - sx - f + horz, y - sy - f + vert);
                const QRgb s = shot.pixel(x, y);
                if (!map.rect().contains(m)) {
                    ++wrong;
                } else if (drawn.pixel(m) != map.pixel(m)) {
                    ++total;
                    shown += s == drawn.pixel(m);
                    plain += s == map.pixel(m);
                    wrong += s != drawn.pixel(m) && s != map.pixel(m);
                } else {
                    wrong += s != map.pixel(m);
                }
            }
        out << "frame " << f << ": " << wrong << " wrong\n";
        if (wrong == 0 && total > 0) {
            out << "shown " << shown << " plain " << plain << " of " << total << "\n";
            return 0;
        }
    }
    return 1;
}

int street(const QStringList& a) {
    const auto db = database();
    const std::optional<std::string> prefix = krum::utf8ToCp1251(a[5].toStdString());
    if (!db || !prefix) return 2;
    int s = 1;
    while (s <= db->StreetCount() && !db->Streets[s].Name.view().starts_with(*prefix))
        ++s;
    if (s > db->StreetCount()) return 2;
    const krum::TStreetRec& st = db->Streets[s];
    out << "street " << s << " " << QString::fromStdString(krum::cp1251ToUtf8(st.Name.view()))
        << "\n";
    // The outline as the blink draws it.
    const QImage map = mapPicture();
    QImage drawn = map.copy();
    krum::platform::Canvas canvas(&drawn);
    canvas.setPenMode(krum::platform::PenMode::Xor);
    canvas.setPenColor(QColor(198, 0, 0));
    canvas.setPenWidth(2);
    for (int k = 2; k <= krum::polylineLength(st); ++k) {
        canvas.moveTo(st.Points[k - 2].X, st.Points[k - 2].Y);
        canvas.lineTo(st.Points[k - 1].X, st.Points[k - 1].Y);
    }
    return compare(a, map, drawn, {st.Points[0].X, st.Points[0].Y});
}

int firm(const QStringList& a) {
    const auto db = database();
    if (!db) return 2;
    int k = 1;
    while (k <= db->FirmCount() && db->Firms[k].Category != a[5].toInt())
        ++k;
    if (k > db->FirmCount()) return 2;
    const krum::TFirmRec& r = db->Firms[k];
    out << "firm " << k << " " << QString::fromStdString(krum::cp1251ToUtf8(r.Name.view())) << "\n";
    // The marker as the blink draws it.
    const QImage map = mapPicture();
    QImage drawn = map.copy();
    krum::platform::Canvas canvas(&drawn);
    canvas.setPenMode(krum::platform::PenMode::Copy);
    canvas.setPenColor(QColor(255, 0, 0));
    canvas.setPenWidth(5);
    canvas.rectangle(r.X - 2, r.Y - 2, r.X + 2, r.Y + 2);
    return compare(a, map, drawn, {r.X, r.Y});
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() != 7) return 2;
    const QString command = args.takeFirst();
    if (command == QLatin1String("street")) return street(args);
    if (command == QLatin1String("firm")) return firm(args);
    return 2;
}
