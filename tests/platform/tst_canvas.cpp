// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"
#include "testclasses.h"

#include <QPainter>
#include <QTest>

using namespace krum::platform;

namespace {

// Every pixel different from its neighbours, so a shifted or smoothed copy shows.
QImage patterned(int w, int h) {
    // Red grows by 7 per column and green by 5 per row, so pixel (10, 10) is (70, 50, 140) and its
    // right neighbour (77, 50, 143). All three channels wrap at 256, so the pattern repeats after
    // 256 columns or rows; a shift by exactly that distance would go unnoticed.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x * 3 + y * 11) % 256));
    return image;
}

// Gives the bounding box of the differing pixels, grown one pixel at a time from a null rectangle,
// so equal pictures give an empty box. The loops run over the size of a, so b must be at least as
// large.
QRect changedPixels(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// Qt Test calls each _data slot first and then runs the test of the same name once per row. The
// tests share no state: each makes its own pictures and hands their addresses to the canvases,
// then reads the results straight from those pictures.
class TestCanvas : public QObject {
    Q_OBJECT
  private slots:
    void xorSegmentsRestoreAndCancel_data();
    void xorSegmentsRestoreAndCancel();
    void segmentsStayWithinTheirReach();
    void rectangleCoverage_data();
    void rectangleCoverage();
    void xorRectangleTwiceRestores();
    void patchAtPictureEdge_data();
    void patchAtPictureEdge();
    void stretchIsPixelRepetition_data();
    void stretchIsPixelRepetition();
    void stretchMatchesUnsmoothedPainter();
    void pixelOutsidePicture_data();
    void pixelOutsidePicture();
};

void TestCanvas::xorSegmentsRestoreAndCancel_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("outline pen, width 2") << 2;
    QTest::newRow("hit-test pen, width 12") << 12;
}

// A polyline drawn segment by segment: the joint, covered twice, keeps its colour; a second pass
// restores the picture bit for bit; every changed pixel lies in a reported rectangle.
void TestCanvas::xorSegmentsRestoreAndCancel() {
    QFETCH(int, width);
    const QImage pristine = patterned(60, 60);
    QImage image = pristine;
    QRect reported;
    Canvas canvas(&image);
    // The rectangles are united into one box, so the later check asks that the changes lie within
    // the whole reported area, not that each rectangle fits its own segment.
    canvas.setChangeHook([&](const QRect& r) { reported |= r; });
    canvas.setPenMode(PenMode::Xor);
    canvas.setPenColor(QColor(198, 0, 0));
    canvas.setPenWidth(width);
    // Three segments, one horizontal, one vertical and one sloping. The polyline is open, so (40,
    // 10) and (40, 45) are its joints.
    const QList<QPoint> points = {{10, 10}, {40, 10}, {40, 45}, {20, 30}};
    const auto drawOutline = [&] {
        // Each segment gets its own moveTo(), so both ends of a joint are drawn separately and the
        // joint is covered twice.
        for (int k = 1; k < points.size(); ++k) {
            canvas.moveTo(points[k - 1].x(), points[k - 1].y());
            canvas.lineTo(points[k].x(), points[k].y());
        }
    };

    drawOutline();
    // Both colours carry alpha 255, which XOR turns into 0; the last term sets it back to 255. The
    // pristine red here is 25 * 7 = 175, and 175 ^ 198 = 105, while green and blue keep their
    // values because the pen has none.
    QCOMPARE(image.pixel(25, 10), pristine.pixel(25, 10) ^ qRgb(198, 0, 0) ^ 0xff000000);
    QCOMPARE(image.pixel(40, 10), pristine.pixel(40, 10)); // the joint, covered twice
    QVERIFY(reported.contains(changedPixels(pristine, image)));

    drawOutline();
    QCOMPARE(image, pristine);
}

// No segment changes a pixel outside its segmentReach(), whatever its length, slope or width,
// also past the picture's edges: the street hit test skips streets on that promise.
void TestCanvas::segmentsStayWithinTheirReach() {
    const QImage pristine = patterned(300, 240);
    // The fixed seed makes a failing segment turn up again on the next run.
    quint32 seed = 12345;
    // Gives a number from lo up to hi - 1. The state wraps at 32 bits, and its low 8 bits are
    // dropped because the low bits of such a generator repeat after few steps.
    const auto next = [&seed](int lo, int hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + int((seed >> 8) % quint32(hi - lo));
    };
    for (int i = 0; i < 2000; ++i) {
        // Starting points lie up to 20 pixels off the picture on each side: x runs from -20 to 319
        // on a picture 300 wide.
        const QPoint from(next(-20, 320), next(-20, 260));
        // Each seventh segment has no length, which tests the dot a pen leaves when it does not
        // move.
        const QPoint to = i % 7 == 0 ? from : from + QPoint(next(-150, 150), next(-150, 150));
        // The widths take turns: the two used by the outline and hit-test pens, then one between 1
        // and 19.
        const int width = i % 3 == 0 ? 2 : (i % 3 == 1 ? 12 : next(1, 20));
        // A fresh copy for each segment, so that the changed box measures this segment alone and
        // not the ones before it.
        QImage picture = pristine.copy();
        Canvas canvas(&picture);
        canvas.setPenMode(i % 2 ? PenMode::Xor : PenMode::Copy);
        canvas.setPenColor(QColor(255, 0, 0));
        canvas.setPenWidth(width);
        canvas.moveTo(from.x(), from.y());
        canvas.lineTo(to.x(), to.y());
        const QRect changed = changedPixels(pristine, picture);
        // A segment wholly off the picture changes nothing. That case is let through first,
        // because QRect::contains() answers false for a null rectangle.
        if (!changed.isEmpty() && !segmentReach(from, to, width).contains(changed))
            QFAIL(qPrintable(QStringLiteral("segment (%1,%2)-(%3,%4) width %5 changed %6,%7 %8x%9")
                                 .arg(from.x())
                                 .arg(from.y())
                                 .arg(to.x())
                                 .arg(to.y())
                                 .arg(width)
                                 .arg(changed.x())
                                 .arg(changed.y())
                                 .arg(changed.width())
                                 .arg(changed.height())));
    }
}

// The penCovers rectangle is the whole outer area and brushCovers the inside cut out of it. Both
// include their last row and column, whereas the right and bottom corners passed to the canvas are
// excluded.
void TestCanvas::rectangleCoverage_data() {
    QTest::addColumn<QRect>("corners"); // as given: x1, y1 and x2, y2 as width/height-free edges
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("penCovers");
    QTest::addColumn<QRect>("brushCovers");
    // The marker at (12, 12): corners (10, 10) and (14, 14), a solid 8 x 8 square.
    QTest::newRow("marker, width 5") << QRect(QPoint(10, 10), QPoint(14, 14)) << 5
                                     << QRect(QPoint(8, 8), QPoint(15, 15)) << QRect();
    // Right 9 and bottom 8 are excluded, so the frame runs from 3 to 8 across and from 4 to 7
    // down, leaving 4 to 7 and 5 to 6 for the brush.
    QTest::newRow("width 1, right and bottom excluded")
        << QRect(QPoint(3, 4), QPoint(9, 8)) << 1 << QRect(QPoint(3, 4), QPoint(8, 7))
        << QRect(QPoint(4, 5), QPoint(7, 6));
    // The last column before the excluded edge is 13. An even pen puts its extra pixel to the left
    // or above: the left side covers columns 3 and 4, the right side 12 and 13, which leaves 5 to
    // 11 for the brush.
    QTest::newRow("width 2, extra pixel outwards")
        << QRect(QPoint(4, 4), QPoint(14, 12)) << 2 << QRect(QPoint(3, 3), QPoint(13, 11))
        << QRect(QPoint(5, 5), QPoint(11, 9));
    // The pen reaches two pixels to both sides of its line: columns 3 to 7 on the left and 14 to
    // 18 on the right, so 8 to 13 remain. In the marker row above, the same sides are 8 to 12 and
    // 11 to 15; they overlap and leave no inside.
    QTest::newRow("width 5, room inside")
        << QRect(QPoint(5, 5), QPoint(17, 16)) << 5 << QRect(QPoint(3, 3), QPoint(18, 17))
        << QRect(QPoint(8, 8), QPoint(13, 12));
    // QRect keeps corners in the order given, so left() is 9 and right() is 3 here, and the canvas
    // really receives them swapped. The result must equal that of the ordered corners.
    QTest::newRow("swapped corners")
        << QRect(QPoint(9, 8), QPoint(3, 4)) << 1 << QRect(QPoint(3, 4), QPoint(8, 7))
        << QRect(QPoint(4, 5), QPoint(7, 6));
}

// Every pixel: pen colour on the frame, brush colour inside it, the rest untouched.
void TestCanvas::rectangleCoverage() {
    QFETCH(QRect, corners);
    QFETCH(int, width);
    QFETCH(QRect, penCovers);
    QFETCH(QRect, brushCovers);
    const QRgb ground = qRgb(198, 198, 0), pen = qRgb(255, 0, 0), brush = qRgb(0, 0, 255);
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(ground);
    Canvas canvas(&image);
    canvas.setPenColor(pen);
    canvas.setPenWidth(width);
    canvas.setBrushColor(brush);

    canvas.rectangle(corners.left(), corners.top(), corners.right(), corners.bottom());

    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The brush area is asked first because penCovers contains it too; the other way round
            // the inside would be expected in pen colour.
            const QRgb expected = brushCovers.contains(x, y) ? brush
                                  : penCovers.contains(x, y) ? pen
                                                             : ground;
            if (image.pixel(x, y) != expected)
                QFAIL(qPrintable(QString("pixel (%1, %2)").arg(x).arg(y)));
        }
}

void TestCanvas::xorRectangleTwiceRestores() {
    const QImage pristine = patterned(30, 30);
    QImage image = pristine;
    Canvas canvas(&image);
    canvas.setPenMode(PenMode::Xor);
    canvas.setPenWidth(3);
    canvas.rectangle(4, 4, 20, 17);
    // Without this check a rectangle() that drew nothing would pass the comparison after the
    // second call.
    QVERIFY(image != pristine);
    canvas.rectangle(4, 4, 20, 17);
    QCOMPARE(image, pristine);
    canvas.rectangle(0, 0, 0, 0); // an empty rectangle draws nothing
    QCOMPARE(image, pristine);
}

// The patch reaches 10 pixels left of and above the point and 9 right and below, so on this 40 x
// 30 picture the last three rows make it hang over an edge.
void TestCanvas::patchAtPictureEdge_data() {
    QTest::addColumn<QPoint>("point");
    QTest::newRow("inside") << QPoint(20, 20);
    QTest::newRow("top left corner") << QPoint(0, 0);
    QTest::newRow("near the right edge") << QPoint(36, 15);
    QTest::newRow("bottom right, last pixel") << QPoint(39, 29);
}

// The marker's blink: save the 20 x 20 patch, draw the marker, copy the patch back.
void TestCanvas::patchAtPictureEdge() {
    QFETCH(QPoint, point);
    const QImage pristine = patterned(40, 30);
    QImage map = pristine;
    QImage store(20, 20, QImage::Format_RGB32);
    const QRgb untouched = qRgb(1, 2, 3);
    // This colour does not occur in the pattern, so a store pixel that was never written can be
    // told from a copied one.
    store.fill(untouched);
    Canvas mapCanvas(&map);
    Canvas storeCanvas(&store);
    // For the point (0, 0) the patch covers -10 to 9 in both directions, so just the store pixels
    // from (10, 10) to (19, 19) have a source.
    const QRect patch =
        rectFromEdges(point.x() - 10, point.y() - 10, point.x() + 10, point.y() + 10);
    const QRect storeRect = rectFromEdges(0, 0, 20, 20);

    // The patch has to be saved before the marker is drawn, or the marker would be copied back
    // with it.
    storeCanvas.copyRect(storeRect, map, patch);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const QPoint inMap = patch.topLeft() + QPoint(x, y);
            const QRgb expected = map.valid(inMap) ? map.pixel(inMap) : untouched;
            QCOMPARE(store.pixel(x, y), expected);
        }
    mapCanvas.setPenColor(QColor(255, 0, 0));
    mapCanvas.setPenWidth(5);
    mapCanvas.rectangle(point.x() - 2, point.y() - 2, point.x() + 2, point.y() + 2);
    // Shows that the marker was really drawn, so that the final comparison proves a restoration.
    QCOMPARE(map.pixel(point), qRgb(255, 0, 0));
    // The marker reaches from 4 pixels before the point to 3 after it, well within the patch.
    // Store pixels without a place on the map must be clipped here, not written to some other
    // place.
    mapCanvas.copyRect(patch, store, storeRect);
    QCOMPARE(map, pristine);
}

// The expected offsets are those under the centre of each target pixel, (t + 0.5) * source /
// target rounded down. For 250 -> 350, offset 2 gives 2.5 * 250 / 350 = 1.79, so 1; for 4 -> 2,
// offset 0 gives 0.5 * 2 = 1, which is why shrinking starts at 1 and not at 0.
void TestCanvas::stretchIsPixelRepetition_data() {
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<int>>("firstSources"); // source offset of target offsets 0, 1, 2, ...
    QTest::addColumn<int>("lastSource");
    QTest::newRow("magnifier 250 -> 350")
        << 250 << 350 << QList<int>{0, 1, 1, 2, 3, 3, 4, 5} << 249;
    QTest::newRow("double 2 -> 4") << 2 << 4 << QList<int>{0, 0, 1, 1} << 1;
    QTest::newRow("emblem 32 -> 32") << 32 << 32 << QList<int>{0, 1, 2, 3} << 31;
    QTest::newRow("shrink 4 -> 2") << 4 << 2 << QList<int>{1, 3} << 3;
}

void TestCanvas::stretchIsPixelRepetition() {
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QList<int>, firstSources);
    QFETCH(int, lastSource);
    for (int t = 0; t < firstSources.size(); ++t)
        QCOMPARE(stretchSource(t, source, target), firstSources[t]);
    QCOMPARE(stretchSource(target - 1, source, target), lastSource);

    // The same along both axes of a copy: each target pixel is exactly its source pixel.
    const QImage from = patterned(source, 3);
    // The height shrinks from 3 to 2 while the width follows the row's own ratio, so mixing up the
    // two axes would show.
    QImage to(target, 2, QImage::Format_RGB32);
    Canvas(&to).copyRect(to.rect(), from, from.rect());
    for (int t = 0; t < target; ++t)
        QCOMPARE(to.pixel(t, 1),
                 from.pixel(stretchSource(t, source, target), stretchSource(1, 3, 2)));
}

// The magnifier's copy agrees with Qt's own unsmoothed stretching, so the screen and the
// printer (which stretch with QPainter) show the same pixels.
void TestCanvas::stretchMatchesUnsmoothedPainter() {
    const QImage map = patterned(300, 300);
    const QRect square(20, 30, 250, 250);
    // Four pixels smaller than the 350 x 350 target, so the copy is cut at the right and bottom.
    // Clipping must not change the scale: the visible pixels still come from the 250 -> 350 ratio.
    QImage ours(346, 346, QImage::Format_RGB32);
    ours.fill(Qt::white);
    QImage theirs = ours;
    Canvas(&ours).copyRect(QRect(0, 0, 350, 350), map, square);
    {
        // The inner block ends the painter before the picture is compared.
        QPainter painter(&theirs);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(0, 0, 350, 350), map, square);
    }
    QCOMPARE(ours, theirs);
}

// The picture is 20 x 10, so (19, 9) is the last pixel and x = 20 or y = 10 is already outside.
void TestCanvas::pixelOutsidePicture_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("first pixel") << QPoint(0, 0) << true;
    QTest::newRow("last pixel") << QPoint(19, 9) << true;
    QTest::newRow("right of it") << QPoint(20, 0) << false;
    QTest::newRow("below it") << QPoint(0, 10) << false;
    QTest::newRow("negative") << QPoint(-1, 5) << false;
}

void TestCanvas::pixelOutsidePicture() {
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    QImage image = patterned(20, 10);
    const Canvas canvas(&image);
    QCOMPARE(canvas.pixel(point.x(), point.y()), inside ? image.pixel(point) : kNoPixel);
    QCOMPARE(Canvas().pixel(0, 0), kNoPixel); // no picture at all
}

// Its constructor runs before main() and adds a factory to the list. The list is a static inside
// platformTests(), so it exists at the first call, whichever file is initialised first.
static RegisterTest<TestCanvas> registerCanvas;
#include "tst_canvas.moc"
