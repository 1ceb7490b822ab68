// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturecontrol.h"
#include "scrollbox.h"
#include "testclasses.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace krum::platform;

class TestScrollBox : public QObject {
    Q_OBJECT
  private slots:
    void positionsAreClamped_data();
    void positionsAreClamped();
    void bothPositionsMoveTheContentOnce_data();
    void bothPositionsMoveTheContentOnce();
    void rangeFollowsContentBeforeShowing();
    void viewportPaintsThePictureAtTheOffset();
    void lineStepIsEight();
    void barsPaintTheirThumbWhereTheyTakePresses();
};

namespace {
// The box of the clamping cases, holding a content of the size; the content, owned by the box.
QWidget* boxOf600x500(ScrollBox& box, QSize content) {
    box.resize(600, 500);
    auto* picture = new QWidget;
    box.setContent(picture);
    picture->setFixedSize(content);
    return picture;
}
} // namespace

void TestScrollBox::positionsAreClamped_data() {
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QPoint>("requested");
    QTest::addColumn<QPoint>("expected");
    // The box is 600 x 500 outside: a frame of 1 and, where needed, 14-pixel bars.
    QTest::newRow("fits, no bars") << QSize(489, 497) << QPoint(100, 100) << QPoint(0, 0);
    QTest::newRow("negative") << QSize(1957, 1991) << QPoint(-50, -1) << QPoint(0, 0);
    QTest::newRow("inside") << QSize(1957, 1991) << QPoint(300, 200) << QPoint(300, 200);
    QTest::newRow("past the end") << QSize(1957, 1991) << QPoint(5000, 5000)
                                  << QPoint(1957 - 584, 1991 - 484);
    QTest::newRow("one bar makes the other needed")
        << QSize(586, 600) << QPoint(99, 999) << QPoint(586 - 584, 600 - 484);
}

void TestScrollBox::positionsAreClamped() {
    QFETCH(QSize, content);
    QFETCH(QPoint, requested);
    QFETCH(QPoint, expected);
    ScrollBox box;
    QWidget* picture = boxOf600x500(box, content);

    box.setVertPosition(requested.y());
    box.setHorzPosition(requested.x());
    QCOMPARE(QPoint(box.horzPosition(), box.vertPosition()), expected);
    QCOMPARE(box.outerWidth(), 600);
    QCOMPARE(box.outerHeight(), 500);

    // Qt's own layout, once shown, agrees and keeps the positions.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.viewport()->size(), box.visibleSize());
    QCOMPARE(QPoint(box.horzPosition(), box.vertPosition()), expected);
    QCOMPARE(picture->pos(), -expected);
}

// Set together, the positions are clamped as each alone, and the content moves once: each move
// of a shown content copies the pixels still in view.
void TestScrollBox::bothPositionsMoveTheContentOnce_data() {
    positionsAreClamped_data();
}

void TestScrollBox::bothPositionsMoveTheContentOnce() {
    QFETCH(QSize, content);
    QFETCH(QPoint, requested);
    QFETCH(QPoint, expected);
    ScrollBox box;
    QWidget* picture = boxOf600x500(box, content);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setPositions(10, 10);
    const QPoint before(box.horzPosition(), box.vertPosition());

    struct MoveCounter : QObject {
        int moves = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Move) ++moves;
            return false;
        }
    } counter;
    picture->installEventFilter(&counter);
    box.setPositions(requested.x(), requested.y());
    QCOMPARE(QPoint(box.horzPosition(), box.vertPosition()), expected);
    QCOMPARE(picture->pos(), -expected);
    QCOMPARE(counter.moves, expected == before ? 0 : 1);
    picture->removeEventFilter(&counter);
}

// A scale change resizes the content and sets the positions at once, possibly before the
// window was ever shown: the clamping must use the new size.
void TestScrollBox::rangeFollowsContentBeforeShowing() {
    ScrollBox box;
    box.resize(600, 500);
    auto* picture = new QWidget;
    box.setContent(picture);
    picture->setFixedSize(1957, 1991);
    box.setHorzPosition(1000);
    box.setVertPosition(1000);

    picture->setFixedSize(978, 995);
    QCOMPARE(box.horzPosition(), 978 - 584);
    box.setVertPosition(1000);
    QCOMPARE(box.vertPosition(), 995 - 484);
}

// The viewport paints a picture content itself: a scroll is one paint of the whole view, never a
// copy of the pixels still in view, and the control keeps its geometry for the handlers.
void TestScrollBox::viewportPaintsThePictureAtTheOffset() {
    QImage map(1957, 1991, QImage::Format_RGB32);
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            map.setPixel(x, y, qRgb(x % 251, y % 241, (x * 7 + y * 3) % 256));
    ScrollBox box;
    box.resize(600, 500);
    auto* picture = new PictureControl;
    picture->setPicture(&map);
    picture->setFixedSize(map.size());
    box.setContent(picture);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    struct PaintRecorder : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } viewportPaints;
    box.viewport()->installEventFilter(&viewportPaints);
    const QRect view(QPoint(), box.visibleSize());
    for (const QPoint to : {QPoint(300, 200), QPoint(308, 200), QPoint(308, 192)}) {
        viewportPaints.painted = QRegion();
        box.setPositions(to.x(), to.y());
        QTRY_COMPARE(viewportPaints.painted, QRegion(view));
        QCOMPARE(picture->geometry(), QRect(-to, map.size()));
        const QImage shown = box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, map.copy(QRect(to, view.size())));
    }
    // At half size the picture is filtered into the view; smaller, the ground shows beyond it.
    picture->setFixedSize(978, 995);
    box.setPositions(0, 0);
    const QImage shown = box.viewport()->grab().toImage();
    int mean = 0;
    for (const QPoint p : {QPoint(10, 10), QPoint(11, 10), QPoint(10, 11), QPoint(11, 11)})
        mean += qGreen(map.pixel(p));
    QVERIFY(qAbs(qGreen(shown.pixel(5, 5)) - mean / 4.0) <= 1);
    picture->setFixedSize(489, 497);
    QCOMPARE(box.viewport()->grab().toImage().pixel(550, 10),
             box.viewport()->palette().color(QPalette::Window).rgb());
    box.viewport()->removeEventFilter(&viewportPaints);
}

void TestScrollBox::lineStepIsEight() {
    ScrollBox box;
    box.resize(600, 500);
    auto* picture = new QWidget;
    box.setContent(picture);
    picture->setFixedSize(1957, 1991);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    for (QScrollBar* bar : {box.horizontalScrollBar(), box.verticalScrollBar()}) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(bar->value(), 8);
        bar->setValue(bar->maximum() - 3);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(bar->value(), bar->maximum());
    }
}

// The bars paint themselves; the thumb must be drawn where the style puts it, which is where a
// press on it is taken, and follow the position.
void TestScrollBox::barsPaintTheirThumbWhereTheyTakePresses() {
    ScrollBox box;
    box.resize(600, 500);
    auto* picture = new QWidget;
    box.setContent(picture);
    picture->setFixedSize(1957, 1991);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QScrollBar* bar = box.verticalScrollBar();
    const auto thumb = [bar] {
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = bar->orientation();
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = opt.sliderValue = bar->value();
        opt.pageStep = bar->pageStep();
        opt.singleStep = bar->singleStep();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider,
                                            bar);
    };
    for (const int position : {0, 700, 1991}) {
        box.setVertPosition(position);
        const QRect r = thumb();
        QVERIFY(!r.isEmpty());
        const QImage shown = bar->grab().toImage();
        const QRgb face = bar->palette().color(QPalette::Button).rgb();
        // Its face inside, its dark bevel at the bottom, and groove or arrow just past it.
        QCOMPARE(shown.pixel(r.center()), face);
        QVERIFY(shown.pixel(r.center().x(), r.bottom()) != face);
        QVERIFY(shown.pixel(r.center().x(), r.bottom() + 1) !=
                shown.pixel(r.center().x(), r.bottom()));
        QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
        QCOMPARE(box.vertPosition(),
                 std::min(position, 1991 - 484)); // a press on the thumb moves nothing
    }
}

static RegisterTest<TestScrollBox> registerScrollBox;
#include "tst_scrollbox.moc"
