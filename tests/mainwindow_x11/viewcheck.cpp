// SPDX-License-Identifier: GPL-3.0-or-later
// viewcheck: compares screenshots of the real program with the map picture it shows.
//
//   viewcheck view SHOT SX SY W H HORZ VERT
//       The scroll box's outer corner is at screen (SX, SY), its outer size W x H, its scroll
//       positions at 125 m HORZ, VERT. Tries each frame width 0..3 and prints the one for which
//       the whole view (20 pixels in from every edge) shows the map pixel for pixel.
//   viewcheck street HORZ VERT W H
//       A street and a map point inside the view (40 pixels in) where a left press at 125 m
//       finds that street: "s x y".
//   viewcheck outline SHOT OX OY S SX SY W H
//       Map pixel (0, 0) is at screen (OX, OY). Of the pixels that street S's outline changes
//       and that lie 20 pixels inside the viewport's outer box (SX, SY, W, H), prints how many
//       the screenshot shows drawn, how many as the map, and how many in all.
//   viewcheck magnifier SHOT AX AY X Y
//       The magnifier's picture is at screen (AX, AY) after a right press at display point
//       (X, Y) at 125 m; prints how many of its 346 x 346 pixels are right, and the total.
// The program's data files are those beside the built program.
// Exit status 0 when the check holds, 1 when not, 2 on bad arguments.

#include "canvas.h"
#include "grid.h"
#include "mainwindowprobe.h"
#include "mapstate.h"
#include "picturefiles.h"
#include "sd_55.h"
#include "view.h"

#include <QApplication>
#include <QImage>
#include <QTextStream>

#include <cmath>

namespace {

QTextStream out(stdout);

QImage mapPicture() {
    return QImage(QString::fromLatin1(krum::pictures::kMap)).convertToFormat(QImage::Format_RGB32);
}

QImage screenshot(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

int view(const QStringList& a) {
    const QImage shot = screenshot(a[0]);
    const QImage map = mapPicture();
    const int sx = a[1].toInt(), sy = a[2].toInt(), w = a[3].toInt(), h = a[4].toInt();
    const int horz = a[5].toInt(), vert = a[6].toInt();
    int matches = 0;
    for (int f = 0; f <= 3; ++f) {
        long wrong = 0, total = 0;
        for (int y = sy + 20; y < sy + h - 20; ++y)
            for (int x = sx + 20; x < sx + w - 20; ++x) {
                const QPoint m(x - sx - f + horz, y - sy - f + vert);
                ++total;
                wrong += !map.rect().contains(m) || shot.pixel(x, y) != map.pixel(m);
            }
        out << "frame " << f << ": " << total - wrong << " of " << total << " pixels match\n";
        matches += wrong == 0;
        if (wrong == 0) out << "frame=" << f << "\n";
    }
    return matches == 1 ? 0 : 1;
}

int street(const QStringList& a) {
    krum::IoResult failure;
    auto db = krum::loadMapDatabase(std::string(KRUM_BUILD_DIR) + "/", failure);
    if (!db) return 2;
    krum::buildStreetGrid(db->Streets, db->StreetGrid);
    krum::SharedState state;
    TSDIAppForm form(*db, state);
    const krumtest::MainControls ui(form);
    ui.But1_15->click();
    const QRect inView(a[0].toInt() + 40, a[1].toInt() + 40, a[2].toInt() - 80, a[3].toInt() - 80);
    // The longest segment in view whose middle a press finds: the outline is then easy to see.
    int best = 0;
    double bestLength = 0;
    QPoint bestPoint;
    for (int s = 1; s <= db->StreetCount(); ++s) {
        const krum::TStreetRec& st = db->Streets[s];
        for (int k = 2; k <= krum::polylineLength(st); ++k) {
            const krum::TMapPoint p = st.Points[k - 2], q = st.Points[k - 1];
            const QPoint mid((p.X + q.X) / 2, (p.Y + q.Y) / 2);
            const double length = std::hypot(q.X - p.X, q.Y - p.Y);
            if (!inView.contains(mid) || length <= bestLength) continue;
            krumtest::pressMap(ui.Image1, mid.x(), mid.y());
            if (state.SelStreet == s) {
                best = s;
                bestLength = length;
                bestPoint = mid;
            }
        }
    }
    if (!best) return 1;
    out << best << " " << bestPoint.x() << " " << bestPoint.y() << "\n";
    return 0;
}

int outline(const QStringList& a) {
    const QImage shot = screenshot(a[0]);
    const QImage map = mapPicture();
    const QPoint origin(a[1].toInt(), a[2].toInt());
    const QRect inView =
        QRect(a[4].toInt(), a[5].toInt(), a[6].toInt(), a[7].toInt()).adjusted(20, 20, -20, -20);
    krum::IoResult failure;
    auto db = krum::loadMapDatabase(std::string(KRUM_BUILD_DIR) + "/", failure);
    if (!db) return 2;
    // The outline as the blink draws it, on a copy of the map.
    QImage drawn = map.copy();
    krum::platform::Canvas canvas(&drawn);
    canvas.setPenMode(krum::platform::PenMode::Xor);
    canvas.setPenColor(QColor(198, 0, 0));
    canvas.setPenWidth(2);
    const krum::TStreetRec& st = db->Streets[a[3].toInt()];
    for (int k = 2; k <= krum::polylineLength(st); ++k) {
        canvas.moveTo(st.Points[k - 2].X, st.Points[k - 2].Y);
        canvas.lineTo(st.Points[k - 1].X, st.Points[k - 1].Y);
    }
    int shown = 0, plain = 0, total = 0;
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x) {
            const QPoint screen = origin + QPoint(x, y);
            if (drawn.pixel(x, y) == map.pixel(x, y) || !inView.contains(screen)) continue;
            ++total;
            shown += shot.pixel(screen) == drawn.pixel(x, y);
            plain += shot.pixel(screen) == map.pixel(x, y);
        }
    out << shown << " " << plain << " " << total << "\n";
    return total > 0 ? 0 : 1;
}

int magnifier(const QStringList& a) {
    const QImage shot = screenshot(a[0]);
    const QImage map = mapPicture();
    const QPoint at(a[1].toInt(), a[2].toInt());
    const krum::MapCorner corner =
        krum::magnifierSource(a[3].toInt(), a[4].toInt(), krum::kMapWidth, krum::kMapHeight, 1.0);
    int right = 0;
    for (int t = 0; t < 346; ++t)
        for (int u = 0; u < 346; ++u) {
            const int mx = corner.X + krum::platform::stretchSource(u, 250, 350);
            const int my = corner.Y + krum::platform::stretchSource(t, 250, 350);
            right += shot.pixel(at + QPoint(u, t)) == map.pixel(mx, my);
        }
    out << right << " " << 346 * 346 << "\n";
    return right == 346 * 346 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return 2;
    const QString command = args.takeFirst();
    const struct {
        const char* name;
        int arguments;
        int (*run)(const QStringList&);
    } commands[] = {{"view", 7, view},
                    {"street", 4, street},
                    {"outline", 8, outline},
                    {"magnifier", 5, magnifier}};
    for (const auto& c : commands)
        if (command == QLatin1String(c.name) && args.size() == c.arguments) return c.run(args);
    return 2;
}
