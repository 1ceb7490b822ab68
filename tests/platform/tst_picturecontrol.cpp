// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturecontrol.h"
#include "testclasses.h"

#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

using namespace krum::platform;

namespace {

QImage gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 2 % 256, y * 3 % 256, (x ^ y) % 256));
    return image;
}

// Records what each paint event of the watched widget covers.
class PaintRecorder : public QObject {
  public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace

class TestPictureControl : public QObject {
    Q_OBJECT
  private slots:
    void shownAsPlaced_data();
    void shownAsPlaced();
    void opaqueOnlyWhereThePictureCoversIt_data();
    void opaqueOnlyWhereThePictureCoversIt();
    void invalidateRepaintsOnlyThatPart();
    void scaledCopyFromItsSourceUntilDrawnOn();
    void reportsPressesAndDoubleClicks();
};

// How a stretched picture is shown: pixel for pixel, filtered from the picture itself, or as a
// smooth copy where filtering would skip pixels.
enum class Shown { AsIs, Filtered, SmoothCopy };
Q_DECLARE_METATYPE(Shown)

void TestPictureControl::shownAsPlaced_data() {
    QTest::addColumn<QSize>("controlSize");
    QTest::addColumn<PictureControl::Placement>("placement");
    QTest::addColumn<QPoint>("pictureAt"); // where the picture's top left pixel shows
    QTest::addColumn<Shown>("shown");
    using P = PictureControl::Placement;
    QTest::newRow("stretched, natural size")
        << QSize(60, 40) << P::Stretch << QPoint() << Shown::AsIs;
    QTest::newRow("stretched, half size")
        << QSize(30, 20) << P::Stretch << QPoint() << Shown::Filtered;
    QTest::newRow("stretched, three quarters")
        << QSize(45, 30) << P::Stretch << QPoint() << Shown::Filtered;
    QTest::newRow("stretched, a quarter")
        << QSize(15, 10) << P::Stretch << QPoint() << Shown::SmoothCopy;
    QTest::newRow("centred") << QSize(70, 50) << P::Centre << QPoint(5, 5) << Shown::AsIs;
    QTest::newRow("top left") << QSize(70, 50) << P::TopLeft << QPoint() << Shown::AsIs;
}

void TestPictureControl::shownAsPlaced() {
    QFETCH(QSize, controlSize);
    QFETCH(PictureControl::Placement, placement);
    QFETCH(QPoint, pictureAt);
    QFETCH(Shown, shown);
    QImage picture = gradient(60, 40);
    PictureControl control;
    control.resize(controlSize);
    control.setPlacement(placement);
    control.setPicture(&picture);

    const QImage seen = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    switch (shown) {
    case Shown::AsIs:
        QCOMPARE(seen.copy(QRect(pictureAt, picture.size())), picture);
        break;
    case Shown::SmoothCopy:
        QCOMPARE(seen,
                 picture.scaled(controlSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        break;
    case Shown::Filtered: {
        // Each shown pixel lies between the picture pixels its centre falls among, and at half
        // size it is their mean: a skipped or shifted pixel shows otherwise.
        const double sx = 60.0 / controlSize.width(), sy = 40.0 / controlSize.height();
        const bool half = controlSize * 2 == picture.size();
        for (int y = 0; y < controlSize.height(); ++y)
            for (int x = 0; x < controlSize.width(); ++x) {
                const double cx = (x + 0.5) * sx - 0.5, cy = (y + 0.5) * sy - 0.5;
                const int x0 = int(cx), y0 = int(cy);
                for (const int shift : {16, 8, 0}) { // red, green, blue
                    const auto channel = [shift](QRgb c) { return int(c >> shift & 0xff); };
                    int lo = 255, hi = 0, sum = 0;
                    for (const QPoint p : {QPoint(x0, y0), QPoint(x0 + 1, y0), QPoint(x0, y0 + 1),
                                           QPoint(x0 + 1, y0 + 1)}) {
                        const int v = channel(picture.pixel(qMin(p.x(), 59), qMin(p.y(), 39)));
                        lo = qMin(lo, v);
                        hi = qMax(hi, v);
                        sum += v;
                    }
                    if (half) lo = hi = (sum + 2) / 4;
                    const int got = channel(seen.pixel(x, y));
                    if (got < lo - 1 || got > hi + 1)
                        QFAIL(qPrintable(QStringLiteral("pixel %1, %2: %3 outside %4..%5")
                                             .arg(x)
                                             .arg(y)
                                             .arg(got)
                                             .arg(lo)
                                             .arg(hi)));
                }
            }
        break;
    }
    }
}

// An opaque control tells Qt not to paint what lies beneath it: right only where its picture
// hides all of it, or the parent's background would be left unpainted around the picture.
void TestPictureControl::opaqueOnlyWhereThePictureCoversIt_data() {
    QTest::addColumn<QSize>("controlSize");
    QTest::addColumn<PictureControl::Placement>("placement");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("opaque");
    using P = PictureControl::Placement;
    QTest::newRow("stretched") << QSize(30, 20) << P::Stretch << QImage::Format_RGB32 << true;
    QTest::newRow("stretched, with alpha")
        << QSize(60, 40) << P::Stretch << QImage::Format_ARGB32 << false;
    QTest::newRow("top left, larger picture")
        << QSize(50, 40) << P::TopLeft << QImage::Format_RGB32 << true;
    QTest::newRow("top left, smaller picture")
        << QSize(70, 40) << P::TopLeft << QImage::Format_RGB32 << false;
    QTest::newRow("centred") << QSize(60, 40) << P::Centre << QImage::Format_RGB32 << false;
}

void TestPictureControl::opaqueOnlyWhereThePictureCoversIt() {
    QFETCH(QSize, controlSize);
    QFETCH(PictureControl::Placement, placement);
    QFETCH(QImage::Format, format);
    QFETCH(bool, opaque);
    QImage picture = gradient(60, 40).convertToFormat(format);
    PictureControl control;
    control.setPicture(&picture);
    control.setPlacement(placement);
    control.resize(controlSize);
    control.show(); // a hidden widget hears of its size only as it is shown
    QCOMPARE(control.testAttribute(Qt::WA_OpaquePaintEvent), opaque);
    // Grown past the picture, or left without one, it lets the background show again.
    control.resize(200, 200);
    QCOMPARE(control.testAttribute(Qt::WA_OpaquePaintEvent),
             opaque && placement == PictureControl::Placement::Stretch);
    control.setPicture(nullptr);
    QVERIFY(!control.testAttribute(Qt::WA_OpaquePaintEvent));
}

void TestPictureControl::invalidateRepaintsOnlyThatPart() {
    QImage picture = gradient(60, 40);
    PictureControl control;
    control.resize(picture.size());
    control.setPicture(&picture);
    PaintRecorder recorder;
    control.installEventFilter(&recorder);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QTRY_VERIFY(!recorder.painted.isEmpty());

    recorder.painted = QRegion();
    picture.setPixel(12, 7, qRgb(255, 0, 0));
    control.invalidate(QRect(10, 5, 4, 3));
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QCOMPARE(recorder.painted, QRegion(10, 5, 4, 3));
    QCOMPARE(control.grab().toImage().pixel(12, 7), qRgb(255, 0, 0));
}

// A copy made elsewhere is shown as it is; once the picture is drawn on at that size, the
// control makes its own copy of what the picture now holds.
void TestPictureControl::scaledCopyFromItsSourceUntilDrawnOn() {
    QImage picture = gradient(60, 40);
    PictureControl control;
    control.resize(29, 19); // just below half size, where the control shows copies
    control.setPicture(&picture);
    QList<QSize> asked;
    control.setScaledCopySource([&asked](QSize size) {
        asked << size;
        QImage copy(size, QImage::Format_RGB32);
        copy.fill(qRgb(0, 0, 255));
        return copy;
    });
    QCOMPARE(control.grab().toImage().pixel(10, 10), qRgb(0, 0, 255));
    control.grab();
    QCOMPARE(asked, QList<QSize>{QSize(29, 19)}); // kept, not asked again
    // Shown at another size, the copy is dropped, and made again when the size comes back.
    control.resize(60, 40);
    control.grab();
    control.resize(29, 19);
    QCOMPARE(control.grab().toImage().pixel(10, 10), qRgb(0, 0, 255));
    QCOMPARE(asked, (QList<QSize>{QSize(29, 19), QSize(29, 19)}));

    picture.fill(qRgb(255, 0, 0));
    control.invalidate(picture.rect());
    QCOMPARE(control.grab().toImage().pixel(10, 10), qRgb(255, 0, 0));
    QCOMPARE(asked.size(), 2);

    // A source that has no copy of that size leaves it to the control.
    control.setScaledCopySource([](QSize) { return QImage(); });
    control.resize(20, 10);
    QCOMPARE(control.grab().toImage().pixel(5, 5), qRgb(255, 0, 0));
}

void TestPictureControl::reportsPressesAndDoubleClicks() {
    PictureControl control; // no picture: a blank spot still reports
    control.resize(11, 10);
    QSignalSpy presses(&control, &PictureControl::mousePressed);
    QSignalSpy doubles(&control, &PictureControl::doubleClicked);

    QTest::mouseClick(&control, Qt::RightButton, Qt::ShiftModifier, QPoint(7, 9));
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(presses[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    QCOMPARE(presses[0][2].toPoint(), QPoint(7, 9));
    QCOMPARE(doubles.size(), 0);

    QTest::mouseDClick(&control, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(doubles.size(), 1);
    // The other buttons' double-clicks are presses, never double-clicks.
    presses.clear();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
        QTest::mouseDClick(&control, button, {}, QPoint(3, 3));
    QCOMPARE(doubles.size(), 1);
    QVERIFY(presses.size() >= 2);
    QCOMPARE(presses.first()[0].value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(presses.last()[0].value<Qt::MouseButton>(), Qt::MiddleButton);
}

static RegisterTest<TestPictureControl> registerPictureControl;
#include "tst_picturecontrol.moc"
