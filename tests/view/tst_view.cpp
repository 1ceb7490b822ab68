// SPDX-License-Identifier: GPL-3.0-or-later
// The map view's arithmetic: scale changes, display to map points, the magnifier's square and
// the window's regions.

#include "view.h"

#include <QtTest>

using namespace krum;

// Each _data slot fills a table of rows, and Qt Test runs the slot of the same name once for each
// row. The slots share no state, so they can run alone or in any order. Expected values are
// written out as numbers, with the arithmetic beside the less obvious ones, so that a change in
// rounding shows up as a failed row.
class TestView : public QObject {
    Q_OBJECT
  private slots:
    void pictureSizes_data();
    void pictureSizes();
    void zoomKeepsTheCentre_data();
    void zoomKeepsTheCentre();
    void roundTripThroughExactFactors();
    void sameScaleAt200mDrifts_data();
    void sameScaleAt200mDrifts();
    void clamp_data();
    void clamp();
    void magnifierSquare_data();
    void magnifierSquare();
    void regions();
};

void TestView::pictureSizes_data() {
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Truncated, never rounded: 497.75, 995.5 and 1467.75 lose their fractions.
    QTest::newRow("1 km") << 0.25 << 489 << 497;
    // 0.5 * 1957 = 978.5 gives 978, so the width loses its fraction just as the height does.
    QTest::newRow("500 m") << 0.5 << 978 << 995;
    QTest::newRow("200 m") << 0.75 << 1467 << 1493;
    QTest::newRow("125 m") << 1.0 << 1957 << 1991;
}

void TestView::pictureSizes() {
    QFETCH(double, factor);
    QFETCH(int, width);
    QFETCH(int, height);
    // Only the target factor differs between rows; the scroll position, the outer size and the old
    // factor are fixed, as the picture's size is expected to follow from the new factor alone.
    const ZoomStep step = zoomStep({}, 800, 600, 1.0, factor);
    QCOMPARE(step.width, width);
    QCOMPARE(step.height, height);
}

void TestView::zoomKeepsTheCentre_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("horz");
    QTest::addColumn<int>("vert");
    QTest::addColumn<int>("newHorz");
    QTest::addColumn<int>("newVert");
    // Outer 801 x 601: W2 = 400, H2 = 300 (integer halves).
    QTest::newRow("1 km to 125 m") << 0.25 << 1.0 << 40 << 60 << 1360 << 1140;
    // The centre in map points is (1360 + 400) / 1.0 = 1760, and 0.5 * 1760 - 400 = 480. Down the
    // other axis, 0.5 * (1140 + 300) - 300 = 420.
    QTest::newRow("125 m to 500 m") << 1.0 << 0.5 << 1360 << 1140 << 480 << 420;
    // (0 + 300) / 1.0 = 300 -> 0.25 * 300 - 300 < 0: the scroll box clamps it later.
    QTest::newRow("start-up 1.0 to 1 km") << 1.0 << 0.25 << 0 << 0 << -300 << -225;
    // Yc = Trunc(701 / 0.75) = 934, 0.75 * 934 = 700.5 -> 700.
    QTest::newRow("200 m to 200 m") << 0.75 << 0.75 << 301 << 401 << 300 << 400;
}

void TestView::zoomKeepsTheCentre() {
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, horz);
    QFETCH(int, vert);
    QFETCH(int, newHorz);
    QFETCH(int, newVert);
    const ZoomStep step = zoomStep({horz, vert}, 801, 601, from, to);
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument
    // in two.
    QCOMPARE(step.target, (ScrollPosition{newHorz, newVert}));
}

void TestView::roundTripThroughExactFactors() {
    // 0.25, 0.5 and 1.0 make every product and quotient exact.
    for (const ScrollPosition start :
         {ScrollPosition{0, 0}, ScrollPosition{17, 123}, ScrollPosition{77, 5}}) {
        // For the start (17, 123) with half sizes 320 and 240, this gives (17 + 320) / 0.25 - 320
        // = 1028 and (123 + 240) / 0.25 - 240 = 1212. The step to 0.5 then gives (354, 486), and
        // the step back to 0.25 returns (17, 123).
        const ScrollPosition at125 = zoomStep(start, 640, 480, 0.25, 1.0).target;
        const ScrollPosition at500 = zoomStep(at125, 640, 480, 1.0, 0.5).target;
        QCOMPARE(zoomStep(at500, 640, 480, 0.5, 0.25).target, start);
        // The direct way back must agree with the way through 500 m.
        QCOMPARE(zoomStep(at125, 640, 480, 1.0, 0.25).target, start);
    }
}

// What has to be a multiple of 3 is the position plus half the view, not the position itself.
// Horizontal 1 stays 1, since 321 / 0.75 = 428 exactly.
void TestView::sameScaleAt200mDrifts_data() {
    QTest::addColumn<int>("horz");
    QTest::addColumn<int>("vert");
    QTest::addColumn<int>("newHorz");
    QTest::addColumn<int>("newVert");
    // W2 = 320, H2 = 240 (outer 640 x 480).
    QTest::newRow("both multiples of 3") << 1 << 0 << 1 << 0;
    // 241 / 0.75 is cut to 321, and 0.75 * 321 = 240.75 is cut to 240, so the position slips from
    // 1 to 0.
    QTest::newRow("vertical not a multiple") << 1 << 1 << 1 << 0;
    QTest::newRow("horizontal not a multiple") << 2 << 3 << 1 << 3;
    // Both axes lose one: 421 goes through 561 to 420, and 443 goes through 590 to 442.
    QTest::newRow("neither") << 101 << 203 << 100 << 202;
}

void TestView::sameScaleAt200mDrifts() {
    QFETCH(int, horz);
    QFETCH(int, vert);
    QFETCH(int, newHorz);
    QFETCH(int, newVert);
    QCOMPARE(zoomStep({horz, vert}, 640, 480, 0.75, 0.75).target,
             (ScrollPosition{newHorz, newVert}));
}

void TestView::clamp_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("clamped");
    QTest::newRow("negative") << -300 << 1957 << 800 << 0;
    QTest::newRow("inside") << 500 << 1957 << 800 << 500;
    // The largest position is content less visible: 1957 - 800 = 1157.
    QTest::newRow("last position") << 1157 << 1957 << 800 << 1157;
    QTest::newRow("past the end") << 1158 << 1957 << 800 << 1157;
    // Here 489 - 800 is negative, and the position must end at 0, not at -311.
    QTest::newRow("content smaller than the view") << 40 << 489 << 800 << 0;
}

void TestView::clamp() {
    QFETCH(int, position);
    QFETCH(int, content);
    QFETCH(int, visible);
    QFETCH(int, clamped);
    QCOMPARE(clampScroll(position, content, visible), clamped);
}

void TestView::magnifierSquare_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // At 125 m the control is 1957 x 1991.
    QTest::newRow("x < 125: columns 0..249") << 1.0 << 3 << 500 << 0 << 375;
    QTest::newRow("x 1832: columns 1707..1956") << 1.0 << 1832 << 500 << 1707 << 375;
    // The corner steps back here: 1832 still gives 1832 - 125 = 1707, but from 1833 on it stays at
    // 1706. The rows for y 1866 and 1867 pin the same step down the other axis.
    QTest::newRow("x 1833: columns 1706..1955") << 1.0 << 1833 << 500 << 1706 << 375;
    QTest::newRow("x at the edge") << 1.0 << 1956 << 500 << 1706 << 375;
    QTest::newRow("y < 125: rows 0..249") << 1.0 << 500 << 124 << 375 << 0;
    QTest::newRow("y 1866: rows 1741..1990") << 1.0 << 500 << 1866 << 375 << 1741;
    QTest::newRow("y 1867: rows 1740..1989") << 1.0 << 500 << 1867 << 375 << 1740;
    // At 1 km (489 x 497) the clamp works on display pixels: 125 is map 500.
    QTest::newRow("1 km top left") << 0.25 << 0 << 0 << 375 << 375;
    // The centre is held at 489 - 1 - 125 = 363 display pixels, which is map 1452, and 1452 - 125
    // = 1327. For y, 371 becomes 1484 and then 1359.
    QTest::newRow("1 km bottom right") << 0.25 << 488 << 496 << 1327 << 1359;
    // At 200 m, Trunc(x / 0.75).
    QTest::newRow("200 m middle") << 0.75 << 700 << 701 << 808 << 809;
}

void TestView::magnifierSquare() {
    QFETCH(double, scale);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, left);
    QFETCH(int, top);
    // The limits are the control's size at this scale, 489 x 497 at 1 km, not the size of the map.
    const int width = scaledExtent(scale, 1957);
    const int height = scaledExtent(scale, 1991);
    QCOMPARE(magnifierSource(x, y, width, height, scale), (MapCorner{left, top}));
}

// The bars take 30 + 20 + 20 of the 733 rows and leave 663 for the middle. The side panel keeps
// its 228 columns at the right, so the viewport gets 383 - 228 = 155. In the second window both
// remainders would be negative, 200 - 228 and 60 - 70, and must come out as 0.
void TestView::regions() {
    // The restored window; and one too small for the side panel and the bars.
    Regions r = alignRegions(383, 733);
    QCOMPARE(r.topBar, (Box{0, 0, 383, 30}));
    QCOMPARE(r.redLine, (Box{0, 713, 383, 20}));
    QCOMPARE(r.blueLine, (Box{0, 693, 383, 20}));
    QCOMPARE(r.sidePanel, (Box{155, 30, 228, 663}));
    QCOMPARE(r.viewport, (Box{0, 30, 155, 663}));
    r = alignRegions(200, 60);
    QCOMPARE(r.viewport.width, 0);
    QCOMPARE(r.viewport.height, 0);
}

// No application object is created; the tests only compare numbers. The moc file is included after
// the class because the class is declared in this source file.
QTEST_APPLESS_MAIN(TestView)
#include "tst_view.moc"
