// SPDX-License-Identifier: GPL-3.0-or-later
// Presses on the map: the street hit test, what a press names and leaves in the side panel,
// the magnifier; and, on the shipped city, that every street can be found on the picture.

#include "formfixture.h"

#include "Ab_55.h"
#include "canvas.h"
#include "grid.h"
#include "listbox.h"
#include "memo.h"
#include "picturecontrol.h"
#include "scrollbox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using fixture::Form;
using fixture::street;
using krum::TMapPoint;

namespace {

// Presses at a point of the picture control, so in pixels of the current scale: at 1 km a press at
// (300, 250) means map point (1200, 1000). Only at 125 m are the two the same.
void leftPress(TSDIAppForm& form, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    const krumtest::MainControls ui(form);
    krumtest::pressMap(ui.Image1, x, y, button);
}

// The separator makes a second memo line visible in a comparison, so a name left over from an
// earlier press cannot go unnoticed. An empty memo gives an empty string.
QString memoText(TSDIAppForm& form) {
    const krumtest::MainControls ui(form);
    return ui.Memo1->lines().join(QLatin1Char('|'));
}

// Closes the magnifier as soon as it is shown, noting what it showed.
struct MagnifierSeen {
    // Stays false when no magnifier came up, and the picture stays null; callers check this first.
    bool shown = false;
    bool okFocused = false;
    QImage picture;
};
// The magnifier is modal, so the press does not return until the window closes. The timer, started
// beforehand, fires inside the window's own event loop and closes it from there. The lambda holds
// references to locals, which is sound because the timer is one of them and dies on return.
MagnifierSeen rightPress(TSDIAppForm& form, int x, int y) {
    const krumtest::MainControls ui(form);
    MagnifierSeen seen;
    // Looked for until shown: under X11 a window shown again at once is mapped only once the
    // window manager has let go of it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Stopped before the click, so that no further timeout handles the same window again while
        // it closes.
        closer.stop();
        seen.shown = true;
        seen.okFocused = box->focusWidget() == box->OKButton;
        // A deep copy, since the next press reuses the same window and replaces its picture.
        seen.picture = box->picture().copy();
        box->OKButton->click();
    });
    closer.start(0);
    krumtest::pressMap(ui.Image1, x, y, Qt::RightButton);
    return seen;
}

// A map whose every pixel tells where it is: red x mod 256, green y mod 256, blue the
// hundreds.
void paintCoordinates(QImage& map) {
    // For (775, 675) red is 775 - 768 = 7, green is 675 - 512 = 163 and blue is 3 * 16 + 2 = 50.
    // Each half of blue holds 0 to 15, so coordinates below 4096 stay distinct, well beyond the
    // map's 1957 x 1991.
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            map.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
}
// The inverse of paintCoordinates: blue 50 splits into 3 and 2, giving 3 * 256 + 7 = 775 and 2 *
// 256 + 163 = 675.
QPoint coordinatesOf(QRgb c) {
    return {qBlue(c) / 16 * 256 + qRed(c), qBlue(c) % 16 * 256 + qGreen(c)};
}

} // namespace

// Apart from the last test, which loads the shipped city, each test builds a fresh Form and
// presses on its small map. Results are read from the shared state, the memo and the map picture.
// Blinking is stepped by hand with krumtest::tick, so a test chooses whether the outline is shown
// when the press comes. Comparing the picture with its pristine state shows that whatever was
// drawn has been taken off again.
class TestPointing : public QObject {
    Q_OBJECT
  private slots:
    void hitTest_data();
    void hitTest();
    void hitTestLeavesPenAndBrush();
    void pressAtOtherScalesCentres_data();
    void pressAtOtherScalesCentres();
    void pressNames_data();
    void pressNames();
    void colourIsReadBeforeTheHighlightIsErased();
    void pressClosesTheDirectories();
    void pressThroughTheControl();
    void magnifierSquare_data();
    void magnifierSquare();
    void magnifierLeavesEverythingElse();
    void magnifierWindow();
    void everyStreetOfTheCityIsFound();
};

// Streets in table order; the press at (x, y) at 125 m finds `found` (0: none).
void TestPointing::hitTest_data() {
    QTest::addColumn<QList<krum::TStreetRec>>("streets");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("found");
    // The grid cell the press falls in. Only streets listed in that cell are candidates, so a
    // wrong cell would explain a miss that has nothing to do with distance.
    QTest::addColumn<int>("cell");
    // The two streets cross at (250, 650), where both are hit and the table order decides. At
    // (290, 650) the first is 40 pixels away and only the second is left.
    const auto across = street("Полевая", {{250, 600}, {250, 680}});
    const auto along = street("Лесная", {{200, 650}, {300, 650}});
    QTest::newRow("on the street") << QList{along} << QPoint(230, 650) << 1 << 2;
    QTest::newRow("5 pixels beside it") << QList{along} << QPoint(230, 655) << 1 << 2;
    // The pen is 12 pixels wide, so a street reaches 6 pixels to either side of its line: 5 is a
    // hit, 7 a miss.
    QTest::newRow("7 pixels beside it") << QList{along} << QPoint(230, 657) << 0 << 2;
    QTest::newRow("the first of the cell wins")
        << QList{across, along} << QPoint(250, 650) << 1 << 2;
    QTest::newRow("the second where the first is not")
        << QList{across, along} << QPoint(290, 650) << 2 << 2;
    // Around the shared point the two segments cover the press twice: no change, not found.
    const auto bent = street("Угловая", {{200, 650}, {260, 650}, {260, 600}});
    QTest::newRow("covered twice by one street") << QList{bent} << QPoint(258, 648) << 0 << 2;
    // The press is 2 pixels from the level segment and 5 from the upright one, so the bent street
    // cancels itself out. It is also 5 pixels from the street at x = 250, which is then found as
    // number 2.
    QTest::newRow("...then a later street") << QList{bent, across} << QPoint(255, 648) << 2 << 2;
    // Thirty pixels above the level segment, so only the upright one covers the press.
    QTest::newRow("one segment of the bend") << QList{bent} << QPoint(258, 620) << 1 << 2;
    // Vertices in cells 1 and 31 only: the middle, in cell 19, does not list the street.
    const auto longStreet = street("Длинная", {{10, 100}, {1900, 100}});
    QTest::newRow("vertices in other cells") << QList{longStreet} << QPoint(1000, 100) << 0 << 19;
    QTest::newRow("near its vertex") << QList{longStreet} << QPoint(20, 100) << 1 << 1;
    const auto onePoint = street("Тупик", {{230, 650}});
    QTest::newRow("one point: never found") << QList{onePoint} << QPoint(230, 650) << 0 << 2;
    // All twenty points used: drawn up to point 20.
    krum::TStreetRec twenty = street("Двадцатая", {});
    // The array counts from 0, so point 20 is Points[19], at x = 1000 + 20 * 19 = 1380. The press
    // at 1375 needs the segment from 1360 to 1380; the one at 1392 is 12 pixels past the end,
    // beyond half the pen's width.
    for (int j = 0; j < 20; ++j)
        twenty.Points[j] = {std::int16_t(1000 + 20 * j), std::int16_t(1000)};
    QTest::newRow("point 20 is drawn") << QList{twenty} << QPoint(1375, 1000) << 1 << 28;
    QTest::newRow("nothing past it") << QList{twenty} << QPoint(1392, 1000) << 0 << 28;
}

void TestPointing::hitTest() {
    QFETCH(QList<krum::TStreetRec>, streets);
    QFETCH(QPoint, press);
    QFETCH(int, found);
    QFETCH(int, cell);
    Form f;
    // The street table counts from 1, which leaves 0 free to mean that no street was found.
    int k = 0;
    for (const krum::TStreetRec& s : streets)
        f.db.Streets[++k] = s;
    f.db.Streets.setCount(k);
    // Has to follow the filling of the table and its count: the hit test looks streets up by cell,
    // and a grid built earlier would not list these.
    krum::buildStreetGrid(f.db.Streets, f.db.StreetGrid);
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    // Calls the hit test directly, without the colour check that comes first in a press on the
    // map.
    MainWindowProbe::Stroi(form, std::int16_t(press.x()), std::int16_t(press.y()));
    QCOMPARE(f.state.SelStreet, found);
    QCOMPARE(f.state.StreetMode, found != 0);
    QCOMPARE(f.state.StreetBlink, found != 0);
    QCOMPARE(krum::GridCellOf(press.x(), press.y()), cell); // the cell the test searched
    // Names are stored in code page 1251 and need decoding before they compare with the memo's
    // text. On a miss the memo has to be empty.
    QCOMPARE(memoText(form),
             found ? QString::fromStdU16String(krum::decodeCp1251(f.db.Streets[found].Name.view()))
                   : QString());
    QVERIFY(!ui.GroupBox2->isHidden());
    QVERIFY(f.mapIsPristine()); // hit or miss, the picture is as it was
}

void TestPointing::hitTestLeavesPenAndBrush() {
    Form f({street("Лесная", {{200, 650}, {300, 650}})});
    // A press while a street blinks in its shown phase: erased, then no street found.
    f.ui.But1_15->click();
    f.state.SelStreet = 1;
    f.state.StreetBlink = true;
    // Draws the outline, so that the press has something to erase.
    krumtest::tick(f.ui.Timer1);
    leftPress(*f.form, 1500, 1500);
    QVERIFY(f.mapIsPristine());
    QCOMPARE(f.state.SelStreet, 0);
    QVERIFY(!f.state.StreetBlink);
    krum::platform::Canvas& canvas = MainWindowProbe::mapCanvas(*f.form);
    // The hit test works on the map's own canvas and does not put the old settings back. These are
    // the ones that later drawing there starts from.
    QCOMPARE(canvas.penColor(), QColor(255, 0, 0));
    QCOMPARE(canvas.penWidth(), 12);
    QCOMPARE(canvas.penMode(), krum::platform::PenMode::Xor);
    QCOMPARE(canvas.brushColor(), QColor(255, 0, 0));
}

void TestPointing::pressAtOtherScalesCentres_data() {
    QTest::addColumn<QString>("scaleButton");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("mapPoint");
    QTest::newRow("1 km") << "But_1000" << QPoint(300, 250) << QPoint(1200, 1000);
    QTest::newRow("500 m") << "But_500" << QPoint(501, 333) << QPoint(1002, 666);
    // One screen pixel is 4/3 map pixels here: 700 gives 933.3 and 701 gives 934.7, both cut down
    // rather than rounded.
    QTest::newRow("200 m, truncated") << "But1_1" << QPoint(700, 701) << QPoint(933, 934);
    // Map point (40, 80) is nearer the corner than half the view, so the positions stop at 0. The
    // next row tests the same at the far end.
    QTest::newRow("1 km, near the top left") << "But_1000" << QPoint(10, 20) << QPoint(40, 80);
    QTest::newRow("1 km, bottom right") << "But_1000" << QPoint(488, 496) << QPoint(1952, 1984);
}

void TestPointing::pressAtOtherScalesCentres() {
    QFETCH(QString, scaleButton);
    QFETCH(QPoint, press);
    QFETCH(QPoint, mapPoint);
    Form f;
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    // Sized and shown first, so that the scroll box has its real layout when its visible size is
    // read below.
    form.resize(900, 700);
    form.show();
    form.findChild<QPushButton*>(scaleButton)->click();
    leftPress(form, press.x(), press.y());
    QCOMPARE(f.state.MapScale, 1.0);
    QCOMPARE(ui.Label4->text(), QStringLiteral("125 м"));
    QCOMPARE(ui.Image1->size(), QSize(1957, 1991));
    krum::platform::ScrollBox& box = *ui.ScrollBox1;
    const QSize visible = box.visibleSize();
    // Centring uses half the outer width, frame and bars included, while the limit uses the
    // visible part. The pressed point therefore sits slightly off the middle of what is seen, and
    // using one size for both would break this check.
    const int horz = std::clamp(mapPoint.x() - box.outerWidth() / 2, 0, 1957 - visible.width());
    const int vert = std::clamp(mapPoint.y() - box.outerHeight() / 2, 0, 1991 - visible.height());
    QCOMPARE(box.horzPosition(), horz);
    QCOMPARE(box.vertPosition(), vert);
    // At 125 m a second press does not move the view.
    leftPress(form, mapPoint.x() + 50, mapPoint.y() - 50);
    QCOMPARE(box.horzPosition(), horz);
    QCOMPARE(box.vertPosition(), vert);
}

void TestPointing::pressNames_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("selStreet");
    // Areas are told by the colour under the press. No street test runs for them, so the earlier
    // choice, 2, is kept; a street test sets 1 on a hit and 0 on a miss.
    QTest::newRow("park") << QPoint(150, 150) << Qt::LeftButton << "Зеленый массив" << 2;
    QTest::newRow("houses") << QPoint(450, 150) << Qt::LeftButton << "Жилой массив" << 2;
    QTest::newRow("houses, middle button")
        << QPoint(450, 150) << Qt::MiddleButton << "Жилой массив" << 2;
    QTest::newRow("street") << QPoint(230, 705) << Qt::LeftButton << "Береговая" << 1;
    QTest::newRow("street, middle button")
        << QPoint(230, 705) << Qt::MiddleButton << "Береговая" << 1;
    QTest::newRow("open land, no street") << QPoint(1500, 1500) << Qt::LeftButton << "" << 0;
}

void TestPointing::pressNames() {
    QFETCH(QPoint, press);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, memo);
    QFETCH(int, selStreet);
    Form f({street("Береговая", {{0 + 1, 705}, {600, 705}}),
            street("Лесная", {{1200, 1200}, {1250, 1200}})});
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    ui.But1_15->click();
    f.state.SelStreet = 2; // an earlier choice, erased and stopped
    f.state.StreetBlink = true;
    krumtest::tick(ui.Timer1);
    // Old text, which a press must replace or clear even where it names nothing.
    ui.Memo1->setFirstLine(QStringLiteral("прежнее"));
    leftPress(form, press.x(), press.y(), button);
    QCOMPARE(memoText(form), memo);
    QCOMPARE(f.state.SelStreet, selStreet);
    QCOMPARE(f.state.StreetBlink, selStreet == 1);
    // A hit only switches the blinking on; the press itself draws no outline, so the picture is
    // still pristine here.
    QVERIFY(!f.state.StreetShown);
    QVERIFY(f.mapIsPristine());
    // After a hit the outline is drawn from the next tick.
    krumtest::tick(ui.Timer1);
    QCOMPARE(f.mapIsPristine(), selStreet != 1);
}

void TestPointing::colourIsReadBeforeTheHighlightIsErased() {
    // A street across the park, its outline shown: a press on the outline tests the
    // highlighted colour, so the street test runs instead of naming the park.
    Form f({street("Парковая", {{120, 200}, {280, 200}})});
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    ui.But1_15->click();
    f.state.SelStreet = 1;
    f.state.StreetMode = true;
    f.state.StreetBlink = true;
    krumtest::tick(ui.Timer1);
    // Confirms that the press below lands on an outline pixel and not on the park's own colour.
    QCOMPARE(MainWindowProbe::mapPicture(form).pixel(200, 200), qRgb(198, 132, 0));
    leftPress(form, 200, 200);
    QCOMPARE(memoText(form), QStringLiteral("Парковая"));
    QCOMPARE(f.state.SelStreet, 1);
    // In the hidden phase the same press names the park.
    krumtest::tick(ui.Timer1);
    // The hit left the blinking on with nothing drawn: the first tick shows the outline, the
    // second hides it again.
    krumtest::tick(ui.Timer1);
    QVERIFY(!f.state.StreetShown);
    leftPress(form, 200, 200);
    QCOMPARE(memoText(form), QStringLiteral("Зеленый массив"));
    QCOMPARE(f.state.SelStreet, 1); // kept: no street test ran
    QVERIFY(!f.state.StreetBlink);
    QVERIFY(f.mapIsPristine());
}

void TestPointing::pressClosesTheDirectories() {
    Form f;
    f.addFirm(1, 1500, 1500);
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    ui.But1_15->click();
    // The commercial results, with a marker shown.
    ui.GroupBox2->hide();
    ui.ListBox1->addLine(QStringLiteral("   *** Разделы поиска *** "));
    // Puts the panel in the state an open directory would leave, without going through the
    // searches that open it.
    for (QWidget* w : {static_cast<QWidget*>(ui.ListBox1), static_cast<QWidget*>(ui.Edit2),
                       static_cast<QWidget*>(ui.Memo2), static_cast<QWidget*>(ui.Edit1),
                       static_cast<QWidget*>(ui.ListBox2), static_cast<QWidget*>(ui.ListBox3)})
        w->show();
    f.state.FirmMode = true;
    f.state.OfficeMode = true;
    f.state.SelOrg = 1;
    f.state.MarkBlink = true;
    krumtest::tick(ui.Timer2);
    // Makes sure that the marker is really drawn; otherwise the pristine check after the press
    // would prove nothing.
    QVERIFY(!f.mapIsPristine());
    leftPress(form, 150, 150);
    QVERIFY(!f.state.FirmMode && !f.state.OfficeMode);
    QVERIFY(!f.state.MarkBlink && !f.state.MarkShown);
    // The chosen firm is kept; only its marker and the blinking go.
    QCOMPARE(f.state.SelOrg, 1);
    QVERIFY(f.mapIsPristine());
    QCOMPARE(ui.ListBox1->count(), 0);
    // isHidden tells whether a widget was itself hidden. The form is never shown in this test, so
    // isVisible would be false for these widgets whatever the press did.
    for (QWidget* w : {static_cast<QWidget*>(ui.ListBox1), static_cast<QWidget*>(ui.Edit2),
                       static_cast<QWidget*>(ui.Memo2), static_cast<QWidget*>(ui.Edit1),
                       static_cast<QWidget*>(ui.ListBox2), static_cast<QWidget*>(ui.ListBox3)})
        QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
    QVERIFY(!ui.GroupBox2->isHidden());
}

void TestPointing::pressThroughTheControl() {
    // A real mouse press on the control reaches the handler with its point.
    Form f;
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    form.resize(900, 700);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ui.But1_15->click();
    // Goes through Qt's own mouse events, with a position relative to the control, so it also
    // covers the connection from the control to the form.
    QTest::mouseClick(ui.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(450, 150));
    QCOMPARE(memoText(form), QStringLiteral("Жилой массив"));
}

void TestPointing::magnifierSquare_data() {
    QTest::addColumn<QString>("scaleButton");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("125 m, x < 125") << "But1_15" << QPoint(60, 500) << QPoint(0, 375);
    // The square is 250 wide and centred on the press, so its corner is 125 before it: 1832 - 125
    // = 1707, and 1707 + 250 is exactly the map's width. One pixel further right the corner is
    // held at 1706; down the map the held value is 1740.
    QTest::newRow("125 m, x 1832") << "But1_15" << QPoint(1832, 500) << QPoint(1707, 375);
    QTest::newRow("125 m, x 1833") << "But1_15" << QPoint(1833, 500) << QPoint(1706, 375);
    QTest::newRow("125 m, y < 125") << "But1_15" << QPoint(500, 0) << QPoint(375, 0);
    QTest::newRow("125 m, y 1866") << "But1_15" << QPoint(500, 1866) << QPoint(375, 1741);
    QTest::newRow("125 m, y 1990") << "But1_15" << QPoint(500, 1990) << QPoint(375, 1740);
    QTest::newRow("1 km, top left") << "But_1000" << QPoint(3, 3) << QPoint(375, 375);
    // The press is turned into a map point first: 200 * 4 - 125 = 675 and 300 * 4 - 125 = 1075.
    QTest::newRow("1 km, middle") << "But_1000" << QPoint(200, 300) << QPoint(675, 1075);
}

void TestPointing::magnifierSquare() {
    QFETCH(QString, scaleButton);
    QFETCH(QPoint, press);
    QFETCH(QPoint, corner);
    Form f;
    TSDIAppForm& form = *f.form;
    // Painted before the press, so that each magnified pixel can be traced back to the map pixel
    // it came from.
    paintCoordinates(MainWindowProbe::mapPicture(form));
    form.show();
    form.findChild<QPushButton*>(scaleButton)->click();
    const MagnifierSeen seen = rightPress(form, press.x(), press.y());
    QVERIFY(seen.shown);
    QCOMPARE(seen.picture.size(), QSize(346, 346));
    // 250 map pixels over 350: target t shows source floor((t + 0.5) * 250 / 350).
    for (int t : {0, 1, 2, 3, 100, 345}) {
        // The same formula in whole numbers. Targets 1 and 2 give 750 / 700 and 1250 / 700, both
        // 1, so that map pixel is seen twice; target 345 gives 246.
        const int s = (2 * t + 1) * 250 / 700;
        QCOMPARE(coordinatesOf(seen.picture.pixel(t, 0)), corner + QPoint(s, 0));
        QCOMPARE(coordinatesOf(seen.picture.pixel(0, t)), corner + QPoint(0, s));
    }
    // The picture is 346 pixels wide, not 350, so the last three map pixels of the square, 247 to
    // 249, are not seen.
    QCOMPARE(coordinatesOf(seen.picture.pixel(345, 345)), corner + QPoint(246, 246));
}

void TestPointing::magnifierLeavesEverythingElse() {
    Form f({street("Лесная", {{200, 650}, {300, 650}})});
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    form.show();
    ui.But1_15->click();
    ui.ScrollBox1->setHorzPosition(40);
    ui.Memo1->setFirstLine(QStringLiteral("Лесная"));
    f.state.SelStreet = 1;
    f.state.StreetMode = true;
    f.state.StreetBlink = true;
    krumtest::tick(ui.Timer1);
    // Copied with the outline on it: the magnifier must leave the picture exactly so, not
    // pristine.
    const QImage shown = MainWindowProbe::mapPicture(form).copy();
    // The outline drawn at that moment is in the magnified view.
    const MagnifierSeen seen = rightPress(form, 250, 650);
    QVERIFY(seen.shown);
    QVERIFY(seen.okFocused);
    // (250, 650) is at the centre of the square, map (125, 525) onwards: target 175 shows 125.
    QCOMPARE(seen.picture.pixel(175, 175), shown.pixel(250, 650));
    QCOMPARE(seen.picture.pixel(175, 175), qRgb(0, 198, 0));
    // Unlike a left press, a right press neither stops the blinking nor erases the outline.
    QVERIFY(f.state.StreetBlink && f.state.StreetShown);
    QCOMPARE(MainWindowProbe::mapPicture(form), shown);
    QCOMPARE(f.state.MapScale, 1.0);
    QCOMPARE(ui.ScrollBox1->horzPosition(), 40);
    QCOMPARE(memoText(form), QStringLiteral("Лесная"));
    QVERIFY(!ui.GroupBox2->isHidden());
}

void TestPointing::magnifierWindow() {
    Form f;
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    form.show();
    // The window exists before the first right press and is reused by later ones, as the end of
    // this test checks.
    TAboutBox* box = krumtest::childNamed<TAboutBox>(form, "AboutBox");
    QVERIFY(box);
    QCOMPARE(box->objectName(), QStringLiteral("AboutBox"));
    QCOMPARE(box->windowTitle(), QStringLiteral("УВЕЛИЧЕНИЕ"));
    QCOMPARE(box->size(), QSize(362, 390));
    // Equal limits mean that the window cannot be resized.
    QCOMPARE(box->minimumSize(), box->maximumSize());
    QVERIFY(!(box->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(box->ImageAb->geometry(), QRect(8, 4, 350, 350));
    QCOMPARE(box->ImageAb->placement(), krum::platform::PictureControl::Placement::TopLeft);
    QCOMPARE(box->picture().size(), QSize(346, 346));
    QCOMPARE(box->OKButton->geometry(), QRect(1, 364, 361, 25));
    QCOMPARE(box->OKButton->text(), QStringLiteral("OK"));
    QVERIFY(box->OKButton->isDefault());
    QCOMPARE(box->font().pixelSize(), 11);
    // QIcon has no comparison of its own, so the icons are compared as 64-pixel images.
    QCOMPARE(box->windowIcon().pixmap(64).toImage(), form.windowIcon().pixmap(64).toImage());
    // Repeated presses show the one window, each with only the latest square.
    paintCoordinates(MainWindowProbe::mapPicture(form));
    ui.But1_15->click();
    rightPress(form, 500, 500);
    const MagnifierSeen second = rightPress(form, 900, 800);
    // The corner for (900, 800) is (900 - 125, 800 - 125); anything left of the first press would
    // show (375, 375).
    QCOMPARE(coordinatesOf(second.picture.pixel(0, 0)), QPoint(775, 675));
    QCOMPARE(form.findChildren<TAboutBox*>().size(), 1);
    QCOMPARE(krumtest::childNamed<TAboutBox>(form, "AboutBox"), box);
}

void TestPointing::everyStreetOfTheCityIsFound() {
    // The shipped city, beside the built program: each street with a segment of at least 20
    // pixels must be found by a press at the middle of one of its own segments.
    krum::IoResult failure;
    auto db = krum::loadMapDatabase(KRUM_BUILD_DIR "/", failure);
    QVERIFY2(db, failure ? failure->message.c_str() : "");
    krum::buildStreetGrid(db->Streets, db->StreetGrid);
    krum::SharedState state;
    TSDIAppForm form(*db, state);
    const krumtest::MainControls ui(form);
    // A deep copy, taken before any press, for the comparison at the end.
    const QImage pristine = MainWindowProbe::mapPicture(form).copy();
    ui.But1_15->click();
    QStringList neverFound;
    int tested = 0;
    for (int s = 1; s <= db->StreetCount(); ++s) {
        const krum::TStreetRec& street = db->Streets[s];
        const int n = krum::polylineLength(street);
        bool hasLongSegment = false;
        bool found = false;
        // k is the 1-based number of a segment's second point, hence k - 2 and k - 1 in the
        // 0-based array. A street with fewer than two points has no segment and is passed over.
        for (int k = 2; k <= n && !found; ++k) {
            const TMapPoint a = street.Points[k - 2];
            const TMapPoint b = street.Points[k - 1];
            // The middle of a short segment lies close to its neighbours, whose strokes may cover
            // the press as well and cancel the hit.
            if (std::hypot(b.X - a.X, b.Y - a.Y) < 20) continue;
            hasLongSegment = true;
            leftPress(form, (a.X + b.X) / 2, (a.Y + b.Y) / 2);
            // Another street may be found first, or the middle's cell may not list this one, so
            // the next segment is tried and one success is enough.
            found = state.SelStreet == s;
        }
        if (!hasLongSegment) continue;
        ++tested;
        // Failures are collected, so that one run names every street that was missed.
        if (!found)
            neverFound << QString("%1 %2").arg(s).arg(
                QString::fromStdU16String(krum::decodeCp1251(street.Name.view())));
    }
    MainWindowProbe::ListBox1Clear(form);
    qInfo("%d streets tested", tested);
    // Without this an empty street table would pass.
    QVERIFY(tested > 0);
    QCOMPARE(neverFound, QStringList());
    QVERIFY(MainWindowProbe::mapPicture(form) == pristine);
}

// Supplies a main function with a QApplication, so this test is a program of its own.
QTEST_MAIN(TestPointing)
#include "tst_pointing.moc"
