// SPDX-License-Identifier: GPL-3.0-or-later
// The street under a map point: the press's hit test and the nearest street by geometry.

#include "grid.h"
#include "streethit.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <initializer_list>
#include <vector>

using krum::TMapPoint;

// Checks two ways of finding the street at a map point: a hit test that asks a callback about
// candidates, and a search by distance. Both look the point up in the grid of a small city built
// in code. The data rows fix the edges of reach and band to the pixel, and say who wins when two
// streets compete. The last test paints real lines with the same pen width and compares them with
// the computed distance, which ties the geometry to the drawing. The metatype declaration lets a
// TMapPoint be a column of a data table.
Q_DECLARE_METATYPE(TMapPoint)

namespace {

// Copies the points into the record from index 0 and leaves everything else as the record's
// constructor set it. The list must not be longer than the record's point array.
krum::TStreetRec street(std::initializer_list<TMapPoint> points) {
    krum::TStreetRec s;
    int j = 0;
    for (const TMapPoint& p : points)
        s.Points[j++] = p;
    return s;
}

// Three streets in cell 1 (x below 327, y below 332) and one far away in cell 36.
struct City {
    krum::StreetTable streets;
    krum::StreetGridIndex grid;
    // The count is set and all records are filled before the grid is built from them. Numbering
    // starts at 1, which leaves 0 free to mean that no street was found.
    City() {
        streets[1] = street({{100, 200}, {200, 200}});        // horizontal
        streets[2] = street({{150, 100}, {150, 300}});        // vertical, crosses 1 at (150,200)
        streets[3] = street({{20, 20}, {60, 60}, {20, 100}}); // a bend
        streets[4] = street({{1800, 1800}, {1900, 1900}});    // cell 36
        // Cells are 327 by 332 with six to a row. 1800 and 1900 divided by either size give 5, so
        // both ends lie in cell 5 * 6 + 5 + 1 = 36.
        streets[5] = street({{250, 250}});                    // one point, no line
        streets.setCount(5);
        krum::buildStreetGrid(streets, grid);
    }
};

} // namespace

class TestStreetHit : public QObject {
    Q_OBJECT
  private slots:
    void reach_data();
    void reach();
    void hitTestAsksInCellOrder_data();
    void hitTestAsksInCellOrder();
    void nearest_data();
    void nearest();
    void bandIsWhereThePenPaints_data();
    void bandIsWhereThePenPaints();
};

void TestStreetHit::reach_data() {
    QTest::addColumn<TMapPoint>("p");
    QTest::addColumn<bool>("reaches");
    // Street 1 runs from (100,200) to (200,200); the pen reaches 7 pixels past its box.
    QTest::newRow("on the line") << TMapPoint{150, 200} << true;
    QTest::newRow("7 before the start") << TMapPoint{93, 200} << true;
    QTest::newRow("8 before the start") << TMapPoint{92, 200} << false;
    QTest::newRow("7 below") << TMapPoint{150, 207} << true;
    QTest::newRow("8 below") << TMapPoint{150, 208} << false;
    // The reach is a widened box and not a rounded shape: this corner is 7 off in both directions,
    // about 9.9 from the end of the line, and still counts.
    QTest::newRow("corner of the widened box") << TMapPoint{207, 193} << true;
}

void TestStreetHit::reach() {
    QFETCH(TMapPoint, p);
    QFETCH(bool, reaches);
    const City city;
    // Half the pen width rounded down, plus one pixel of margin. For a width of 12 that is 6 + 1 =
    // 7, the distance the rows rely on.
    QCOMPARE(krum::kHitReach, krum::kHitPenWidth / 2 + 1);
    QCOMPARE(krum::mayReach(city.streets[1], p), reaches);
    QVERIFY(!krum::mayReach(city.streets[5], {250, 250})); // one point draws nothing
}

void TestStreetHit::hitTestAsksInCellOrder_data() {
    QTest::addColumn<TMapPoint>("p");
    QTest::addColumn<std::vector<int>>("changing"); // streets whose drawing changes the pixel
    QTest::addColumn<std::vector<int>>("asked");
    QTest::addColumn<int>("found");
    // Asking stops at the first street that says yes, so street 2 is not asked although it would
    // agree.
    QTest::newRow("crossing: the first listed wins")
        << TMapPoint{150, 200} << std::vector<int>{1, 2} << std::vector<int>{1} << 1;
    QTest::newRow("crossing, first one cancels there")
        << TMapPoint{150, 200} << std::vector<int>{2} << std::vector<int>{1, 2} << 2;
    // All three streets are in the point's cell, but the reach test drops them before the callback
    // is used.
    QTest::newRow("out of every reach: nobody is asked")
        << TMapPoint{300, 30} << std::vector<int>{1, 2, 3} << std::vector<int>{} << 0;
    // Being in reach is not enough: street 3 is asked, changes nothing, and the result is 0.
    QTest::newRow("only the street in reach is asked")
        << TMapPoint{40, 40} << std::vector<int>{} << std::vector<int>{3} << 0;
    QTest::newRow("another cell's street")
        << TMapPoint{1850, 1850} << std::vector<int>{4} << std::vector<int>{4} << 4;
    QTest::newRow("off the picture")
        << TMapPoint{-5, 200} << std::vector<int>{1, 2, 3, 4} << std::vector<int>{} << 0;
}

void TestStreetHit::hitTestAsksInCellOrder() {
    QFETCH(TMapPoint, p);
    QFETCH(std::vector<int>, changing);
    QFETCH(std::vector<int>, asked);
    QFETCH(int, found);
    const City city;
    std::vector<int> calls;
    // The callback stands in for drawing a street and looking at the pixel. It notes each
    // candidate, so the test sees who was asked and in what order as well as the answer.
    const int s = krum::streetHitAt(city.streets, city.grid, p, [&](int candidate) {
        calls.push_back(candidate);
        return std::find(changing.begin(), changing.end(), candidate) != changing.end();
    });
    QCOMPARE(calls, asked);
    QCOMPARE(s, found);
}

void TestStreetHit::nearest_data() {
    QTest::addColumn<TMapPoint>("p");
    QTest::addColumn<int>("street");
    // Pixel (x, y) is measured from its middle, (x + 0.5, y + 0.5).
    QTest::newRow("band, last row below") << TMapPoint{120, 205} << 1;
    QTest::newRow("band, first row off below") << TMapPoint{120, 206} << 0;
    QTest::newRow("band, first row above") << TMapPoint{120, 194} << 1;
    QTest::newRow("band, first row off above") << TMapPoint{120, 193} << 0;
    // From (95.5, 197.5) to the end at (100, 200) is about 5.1, inside the limit. The next row's
    // pixel is 5.5 off in both directions, about 7.8 away, and falls outside.
    QTest::newRow("round end") << TMapPoint{95, 197} << 1;
    QTest::newRow("beyond the round end's corner") << TMapPoint{94, 194} << 0;
    QTest::newRow("nearer the vertical one") << TMapPoint{152, 204} << 2;
    // The middle (153.5, 203.5) is 3.5 from both lines. A later street has to be strictly nearer
    // to win, so street 1 stays.
    QTest::newRow("equally near: the first listed") << TMapPoint{153, 203} << 1;
    QTest::newRow("inside the bend") << TMapPoint{58, 62} << 3;
    QTest::newRow("a one-point street is no line") << TMapPoint{250, 250} << 0;
    QTest::newRow("off the picture") << TMapPoint{-1, 200} << 0;
}

void TestStreetHit::nearest() {
    QFETCH(TMapPoint, p);
    QFETCH(int, street);
    const City city;
    const krum::NearStreet near = krum::nearestStreet(city.streets, city.grid, p);
    QCOMPARE(near.street, street);
    // With no street found there is nothing to measure against, so the distance is compared for a
    // hit only.
    if (street != 0) QCOMPARE(near.distance, krum::distanceToStreet(city.streets[street], p));
}

void TestStreetHit::bandIsWhereThePenPaints_data() {
    QTest::addColumn<TMapPoint>("from");
    QTest::addColumn<TMapPoint>("to");
    QTest::addColumn<int>("tolerance"); // pixels of the outline where they may disagree
    QTest::newRow("horizontal") << TMapPoint{30, 50} << TMapPoint{90, 50} << 0;
    QTest::newRow("vertical") << TMapPoint{50, 20} << TMapPoint{50, 80} << 0;
    // Straight lines along the axes must agree at every pixel. The slanted one may differ in up to
    // 8.
    QTest::newRow("diagonal") << TMapPoint{20, 20} << TMapPoint{80, 70} << 8;
}

// The window's pen, as the picture sees it: a pixel inside the band is painted and one outside
// is not, but for a few on the rounded outline where the pen's curve is approximated.
void TestStreetHit::bandIsWhereThePenPaints() {
    QFETCH(TMapPoint, from);
    QFETCH(TMapPoint, to);
    QFETCH(int, tolerance);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&image);
        // Without antialiasing a pixel is either black or fully white, which the comparison with
        // pure white below depends on.
        p.setRenderHint(QPainter::Antialiasing, false);
        // Round caps match the distance measure, which is a circle around each end of the line.
        p.setPen(QPen(Qt::white, krum::kHitPenWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from.X, from.Y, to.X, to.Y);
    }
    const krum::TStreetRec s = street({from, to});
    int disagree = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const TMapPoint p{std::int16_t(x), std::int16_t(y)};
            const bool painted = image.pixel(x, y) == qRgb(255, 255, 255);
            // Dividing by 2.0 keeps the half of an odd width, and a pixel exactly on the limit
            // counts as inside.
            const bool inBand = krum::distanceToStreet(s, p) <= krum::kHitPenWidth / 2.0;
            if (painted != inBand) {
                ++disagree;
                // A disagreement is accepted only within one pixel of the outline. One deeper
                // inside or farther out fails at once, whatever the tolerance.
                QVERIFY2(std::abs(krum::distanceToStreet(s, p) - krum::kHitPenWidth / 2.0) < 1,
                         qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
            }
            // Each painted pixel must pass the reach test, or the hit test would skip a street
            // whose drawing does change that pixel.
            if (painted) QVERIFY(krum::mayReach(s, p));
        }
    QVERIFY2(disagree <= tolerance, qPrintable(QString::number(disagree)));
}

// Painting a line into a QImage needs no window system, so this test runs without a GUI
// application.
QTEST_GUILESS_MAIN(TestStreetHit)
#include "tst_streethit.moc"
