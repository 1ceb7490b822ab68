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

void TestPictureControl::shownAsPlaced_data() {
    QTest::addColumn<QSize>("controlSize");
    QTest::addColumn<PictureControl::Placement>("placement");
    QTest::addColumn<QPoint>("pictureAt"); // where the picture's top left pixel shows
    QTest::newRow("stretched, natural size")
        << QSize(60, 40) << PictureControl::Placement::Stretch << QPoint();
    QTest::newRow("stretched, half size")
        << QSize(30, 20) << PictureControl::Placement::Stretch << QPoint();
    QTest::newRow("centred") << QSize(70, 50) << PictureControl::Placement::Centre << QPoint(5, 5);
    QTest::newRow("top left") << QSize(70, 50) << PictureControl::Placement::TopLeft << QPoint();
}

void TestPictureControl::shownAsPlaced() {
    QFETCH(QSize, controlSize);
    QFETCH(PictureControl::Placement, placement);
    QFETCH(QPoint, pictureAt);
    QImage picture = gradient(60, 40);
    PictureControl control;
    control.resize(controlSize);
    control.setPlacement(placement);
    control.setPicture(&picture);

    const QImage shown = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const bool scaled =
        placement == PictureControl::Placement::Stretch && controlSize != picture.size();
    const QImage expected =
        scaled ? picture.scaled(controlSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               : picture;
    QCOMPARE(shown.copy(QRect(pictureAt, expected.size())), expected);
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
    control.resize(30, 20);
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
    QCOMPARE(asked, QList<QSize>{QSize(30, 20)}); // kept, not asked again

    picture.fill(qRgb(255, 0, 0));
    control.invalidate(picture.rect());
    QCOMPARE(control.grab().toImage().pixel(10, 10), qRgb(255, 0, 0));
    QCOMPARE(asked.size(), 1);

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
