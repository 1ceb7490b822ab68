// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its controls, the regions, zoom and scrolling through the real scroll box,
// the blinking highlights and the clock.

#include "fakeservices.h"
#include "formfixture.h"

#include "frameplacement.h"
#include "listbox.h"
#include "memo.h"
#include "picturecontrol.h"
#include "scrollbox.h"
#include "services.h"

#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <optional>
#include <random>

using fixture::Form;
using krum::TMapPoint;

namespace {

template <class W = QWidget> W* child(TSDIAppForm& form, const char* name) {
    W* w = form.findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
}

QString textOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void controls_data();
    void controls();
    void windowAndRegions();
    void focusOrder();
    void tabKey();
    void arrowPictures();
    void memosShowFourLines_data();
    void memosShowFourLines();
    void groupBoxFrames_data();
    void groupBoxFrames();
    void listsAndFonts();
    void scaleButtons_data();
    void scaleButtons();
    void roundTripAndClamping();
    void arrows();
    void streetBlink_data();
    void streetBlink();
    void markerBlink_data();
    void markerBlink();
    void markerAtTheEdge();
    void streetOfOnePointDrawsNothing();
    void anySequenceEndsPristine();
    void clock();
    void clockFitsItsText_data();
    void clockFitsItsText();
    void exitButtonCloses();
};

void TestMainWindow::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");
    const auto row = [](const char* name, const char* parent, QRect r, bool shown,
                        const QString& text = {}) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << r
                            << shown << text;
    };
    row("Button1", "Panel1", {6, 2, 160, 23}, true, QStringLiteral("Историческая справка"));
    row("Button2", "Panel1", {168, 2, 120, 23}, true, QStringLiteral("О программе"));
    row("Button3", "Panel1", {290, 2, 120, 23}, true, QStringLiteral("Печать"));
    row("Button5", "Panel1", {412, 2, 120, 23}, true, QStringLiteral("Телефоны"));
    row("Button4", "Panel1", {534, 2, 120, 23}, true, QStringLiteral("Выход"));
    row("Label1", "Panel3", {48, 2, 99, 17}, true, QStringLiteral("НАВИГАТОР"));
    row("Image2", "Panel3", {191, 4, 32, 32}, true);
    row("Memo1", "Panel3", {5, 18, 175, 56}, true);
    row("GroupBox1", "Panel3", {9, 69, 207, 79}, true);
    row("Label2", "GroupBox1", {99, 15, 55, 16}, true, QStringLiteral("Масштаб"));
    row("BitBtnL", "GroupBox1", {6, 32, 23, 27}, true);
    row("BitBtnUp", "GroupBox1", {30, 16, 23, 27}, true);
    row("BitBtnRi", "GroupBox1", {54, 32, 23, 27}, true);
    row("BitBtnDown", "GroupBox1", {30, 46, 23, 27}, true);
    row("But_1000", "GroupBox1", {98, 34, 35, 17}, true, QStringLiteral("1км"));
    row("But_500", "GroupBox1", {160, 34, 33, 17}, true, QStringLiteral("500м"));
    row("But1_1", "GroupBox1", {98, 58, 35, 17}, true, QStringLiteral("200м"));
    row("But1_15", "GroupBox1", {160, 58, 33, 17}, true, QStringLiteral("125м"));
    row("GroupOrg", "Panel3", {9, 147, 208, 47}, true, QStringLiteral("Организации"));
    row("ButAdm", "GroupOrg", {6, 17, 89, 24}, true, QStringLiteral("Администр."));
    row("ButKom", "GroupOrg", {112, 17, 89, 24}, true, QStringLiteral("Коммерчес."));
    row("GroupFind", "Panel3", {9, 196, 209, 45}, true, QStringLiteral("Поиск"));
    row("ButStreet", "GroupFind", {6, 18, 194, 20}, true, QStringLiteral("Улицы"));
    row("GroupBox2", "Panel3", {9, 244, 209, 217}, true, QStringLiteral("Спонсор выпуска"));
    row("ListBox1", "Panel3", {5, 247, 218, 135}, false);
    row("ListBox2", "Panel3", {6, 248, 216, 134}, false);
    row("ListBox3", "Panel3", {6, 247, 215, 137}, false);
    row("Edit1", "Panel3", {16, 385, 192, 24}, false);
    row("Edit2", "Panel3", {5, 385, 217, 24}, false);
    row("Memo2", "Panel3", {5, 411, 218, 56}, false);
    row("Image4", "Panel2", {4, 5, 31, 19}, false);
    row("Image5", "Panel2", {38, 7, 16, 12}, false);
}

void TestMainWindow::controls() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    Form f;
    QWidget* w = child(*f.form, name.toLatin1().constData());
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(!w->isHidden(), shown);
    QCOMPARE(textOf(w), text);
}

void TestMainWindow::windowAndRegions() {
    Form f;
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    form.show();
    QCOMPARE(form.objectName(), QStringLiteral("SDIAppForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Электронная карта города Крумь"));
    QCOMPARE(form.geometry(), QRect(521, 22, 383, 733));
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.font().pixelSize(), 13);
    QCOMPARE(child(form, "Panel1")->geometry(), QRect(0, 0, 383, 30));
    QCOMPARE(child(form, "Panel2")->geometry(), QRect(0, 713, 383, 20));
    QCOMPARE(child(form, "Panel4")->geometry(), QRect(0, 693, 383, 20));
    QCOMPARE(child(form, "Panel3")->geometry(), QRect(155, 30, 228, 663));
    QCOMPARE(child(form, "ScrollBox1")->geometry(), QRect(0, 30, 155, 663));
    QCOMPARE(child(form, "Image1")->geometry(), QRect(0, 0, 1957, 1991));
    // Maximised, the window keeps its normal bounds for a restore.
    form.showMaximized();
    QVERIFY(form.isMaximized());
    QCOMPARE(form.normalGeometry(), QRect(521, 22, 383, 733));
    // A user restores a window seen maximised: under X11, once the manager has maximised it.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QTRY_COMPARE(form.geometry().marginsAdded(krum::platform::frameMargins(&form)),
                     form.screen()->availableGeometry());
    // The manager's reports handled before the restore, as they are long before a user's.
    QCoreApplication::sendPostedEvents();
    // Restored, the frame has the normal bounds: under a window manager the client area is the
    // smaller. The frame stands a few looks before the window is left to the user. Looked at
    // here every 50 ms until it has stood there for three looks: the frame is read from the
    // server each time, and while a late report of the manager is being answered two reads in
    // a row need not agree, so the verdict is the last look's, not one more read.
    form.showNormal();
    const QRect normal(521, 22, 383, 733);
    QRect restored;
    QDeadlineTimer settling(10000);
    for (int standing = 0; standing < 3 && !settling.hasExpired();) {
        QTest::qWait(50);
        restored = form.geometry().marginsAdded(krum::platform::frameMargins(&form));
        standing = restored == normal ? standing + 1 : 0;
    }
    QCOMPARE(restored, normal);
    QTest::qWait(400);
    // A larger window: the side panel keeps its width, the viewport takes the rest.
    form.resize(1280, 1000);
    QCOMPARE(child(form, "Panel3")->geometry(), QRect(1052, 30, 228, 930));
    QCOMPARE(child(form, "ScrollBox1")->geometry(), QRect(0, 30, 1052, 930));
    QCOMPARE(child(form, "Panel2")->geometry(), QRect(0, 980, 1280, 20));
    // The status lines: bold, 12 pixels, red and blue, centred.
    for (auto [name, colour] :
         {std::pair{"Panel2", QColor(Qt::red)}, std::pair{"Panel4", QColor(Qt::blue)}}) {
        auto* line = child<QLabel>(form, name);
        QCOMPARE(line->font().pixelSize(), 12);
        QVERIFY(line->font().bold());
        QCOMPARE(line->palette().color(QPalette::WindowText), colour);
        QCOMPARE(line->alignment(), Qt::AlignCenter);
    }
    QCOMPARE(child<QLabel>(form, "Label4")->text(), QStringLiteral(" "));
    QCOMPARE(child<QLabel>(form, "Label3")->text(), QStringLiteral("        "));
    QVERIFY(child<krum::platform::Memo>(form, "Memo1")->text().isEmpty());
    for (const char* timer : {"Timer1", "Timer2", "Timer3"})
        QVERIFY(form.findChild<QTimer*>(QString::fromLatin1(timer))->isActive());
    QCOMPARE(ui.Timer1->interval(), 500);
    QCOMPARE(ui.Timer2->interval(), 500);
    QCOMPARE(ui.Timer3->interval(), 1200);
}

void TestMainWindow::focusOrder() {
    Form f;
    auto& ui = f.ui;
    // The focusable controls in the order the Tab key visits them, from Button1 on.
    QStringList visited;
    QWidget* w = ui.Button1;
    do {
        if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty())
            visited << w->objectName();
        w = w->nextInFocusChain();
    } while (w != ui.Button1);
    const QStringList expected{"Button1",  "Button2",   "Button3",  "Button4",    "Button5",
                               "BitBtnL",  "BitBtnUp",  "BitBtnRi", "BitBtnDown", "But_1000",
                               "But_500",  "But1_1",    "But1_15",  "Memo1",      "ButAdm",
                               "ButKom",   "ButStreet", "ListBox2", "ListBox1",   "Edit1",
                               "ListBox3", "Memo2",     "Edit2"};
    QStringList shown;
    for (const QString& n : visited)
        if (expected.contains(n)) shown << n;
    QCOMPARE(shown, expected);
}

void TestMainWindow::tabKey() {
    Form f;
    TSDIAppForm& form = *f.form;
    // Every control of the shared area shown at once, so that the whole order is walked.
    for (const char* name : {"ListBox1", "ListBox2", "ListBox3", "Edit1", "Edit2", "Memo2"})
        child(form, name)->show();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Where Tab goes from each control: Memo1 keeps it and takes a tab character, Memo2 passes
    // it on, the map takes it between the top bar and the side panel, and after Edit2 the order
    // starts again: the sponsor box never takes it.
    const QList<std::pair<const char*, const char*>> steps{
        {"Button1", "Button2"},     {"Button2", "Button3"},    {"Button3", "Button4"},
        {"Button4", "Button5"},     {"Button5", "ScrollBox1"}, {"ScrollBox1", "BitBtnL"},
        {"BitBtnL", "BitBtnUp"},    {"BitBtnUp", "BitBtnRi"},  {"BitBtnRi", "BitBtnDown"},
        {"BitBtnDown", "But_1000"}, {"But_1000", "But_500"},   {"But_500", "But1_1"},
        {"But1_1", "But1_15"},      {"But1_15", "Memo1"},      {"Memo1", "Memo1"},
        {"ButAdm", "ButKom"},       {"ButKom", "ButStreet"},   {"ButStreet", "ListBox2"},
        {"ListBox2", "ListBox1"},   {"ListBox1", "Edit1"},     {"Edit1", "ListBox3"},
        {"ListBox3", "Memo2"},      {"Memo2", "Edit2"},        {"Edit2", "Button1"},
    };
    for (auto [from, to] : steps) {
        QWidget* w = child(form, from);
        w->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), w);
        QTest::keyClick(w, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(to));
    }
    QCOMPARE(child<krum::platform::Memo>(form, "Memo1")->text(), QStringLiteral("\t"));
    QVERIFY(child<krum::platform::Memo>(form, "Memo2")->text().isEmpty());
    QCOMPARE(child(form, "ScrollBox1")->focusPolicy(), Qt::StrongFocus);
}

namespace {

// The runs of pixel rows of a picture that hold dark (text) pixels, from top to bottom.
QList<std::pair<int, int>> inkBands(const QImage& picture, const QRect& area) {
    QList<std::pair<int, int>> bands;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = qGray(picture.pixel(x, y)) < 96;
        if (!ink) continue;
        if (!bands.isEmpty() && bands.last().second == y - 1)
            bands.last().second = y;
        else
            bands.append({y, y});
    }
    return bands;
}

} // namespace

void TestMainWindow::memosShowFourLines_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("the card in Memo1") << "Memo1";
    QTest::newRow("the note in Memo2") << "Memo2";
}

// Four lines fit the 56-pixel memo whole, the fourth (a card's fax) included, and nothing of
// the side panel covers it.
void TestMainWindow::memosShowFourLines() {
    QFETCH(QString, name);
    Form f;
    TSDIAppForm& form = *f.form;
    auto* memo = child<krum::platform::Memo>(form, qPrintable(name));
    memo->show();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    memo->appendLine(QStringLiteral("left over"));
    memo->clearLines(); // the memo is refilled this way; its margins stay
    // Capitals and digits: no descenders, so the lines are separate bands of ink.
    for (const char* line : {"ОАО КРУМТОРГ", "ПР. МИРА 12", "ТЕЛ. 2-12-85", "ФАКС 2-12-86"})
        memo->appendLine(QString::fromUtf8(line));
    QCOMPARE(memo->verticalScrollBar()->value(), 0);

    const QImage shot = memo->grab().toImage();
    const QRect text = memo->viewport()->geometry();
    const auto bands = inkBands(shot, text);
    QCOMPARE(bands.size(), 4);
    // Blank rows between the ink and the viewport's edges: no line is cut off.
    QVERIFY2(bands.first().first > text.top() && bands.last().second < text.bottom(),
             qPrintable(QStringLiteral("ink %1..%2 in %3..%4")
                            .arg(bands.first().first)
                            .arg(bands.last().second)
                            .arg(text.top())
                            .arg(text.bottom())));
    // The panel shows the memo as the memo draws itself: no sibling lies over it.
    QWidget* panel = child(form, "Panel3");
    QCOMPARE(panel->grab(memo->geometry()).toImage().convertToFormat(shot.format()), shot);
}

void TestMainWindow::groupBoxFrames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("inside");
    QTest::newRow("GroupOrg") << "GroupOrg" << QStringList{"ButAdm", "ButKom"};
    QTest::newRow("GroupFind") << "GroupFind" << QStringList{"ButStreet"};
    QTest::newRow("GroupBox2") << "GroupBox2" << QStringList{"Image3"};
}

// The frame's top line runs through the title's middle, the title on it at the left, and the
// buttons lie inside the frame without cutting its line.
void TestMainWindow::groupBoxFrames() {
    QFETCH(QString, name);
    QFETCH(QStringList, inside);
    Form f;
    TSDIAppForm& form = *f.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* box = child<QGroupBox>(form, qPrintable(name));
    const QImage shot = box->grab().toImage();
    const QFontMetrics metrics(box->font());
    const int lineY = metrics.height() / 2;
    const QColor window = box->palette().color(QPalette::Window);
    const int titleRight = 8 + metrics.horizontalAdvance(box->title());

    // The top line: drawn right of the title up to the box's right side, not on the title.
    for (int x = titleRight + 1; x < box->width() - 2; ++x)
        QVERIFY2(QColor(shot.pixel(x, lineY)) != window, qPrintable(QString::number(x)));
    QCOMPARE(QColor(shot.pixel(3, lineY)).rgb() != window.rgb(), true);
    // The title's ink lies across the line's row.
    const auto bands = inkBands(shot, QRect(8, 0, titleRight - 8, metrics.height()));
    QCOMPARE(bands.size(), 1);
    QVERIFY(bands[0].first < lineY && bands[0].second > lineY);
    // Above the line there is only the title; the left side runs from the line down.
    QCOMPARE(QColor(shot.pixel(0, lineY - 2)), window);
    QVERIFY(QColor(shot.pixel(0, box->height() / 2)) != window);
    // The controls inside the frame, clear of its lines.
    const QRect within =
        QRect(0, lineY, box->width(), box->height() - lineY).adjusted(2, 2, -2, -2);
    for (const QString& control : inside) {
        const QRect r = box->findChild<QWidget*>(control)->geometry();
        QVERIFY2(within.contains(r), qPrintable(control));
    }
}

void TestMainWindow::arrowPictures() {
    Form f;
    for (const char* name : {"BitBtnL", "BitBtnUp", "BitBtnRi", "BitBtnDown"}) {
        auto* b = child<QPushButton>(*f.form, name);
        QCOMPARE(b->iconSize(), QSize(16, 16));
        const QImage picture =
            b->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(picture.size(), QSize(16, 16));
        // The ground, the bottom left colour, is transparent; the arrow is not.
        QCOMPARE(qAlpha(picture.pixel(0, 15)), 0);
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(picture.pixel(x, y)) == 255;
        QVERIFY2(opaque > 10, name);
    }
}

void TestMainWindow::listsAndFonts() {
    Form f;
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    QCOMPARE(ui.ListBox2->count(), 3);
    QCOMPARE(ui.ListBox2->itemText(2), QStringLiteral("Музеи и выставки"));
    QCOMPARE(ui.ListBox3->count(), 12);
    QCOMPARE(ui.ListBox3->itemText(0), QStringLiteral("Продукты"));
    QCOMPARE(ui.ListBox3->itemText(11), QStringLiteral("Другое"));
    QCOMPARE(ui.ListBox1->count(), 0);
    // Measured as shown: a hidden list keeps its rows hidden (qtworkarounds.h).
    for (QWidget* list : {ui.ListBox1, ui.ListBox2, ui.ListBox3})
        list->show();
    QCOMPARE(ui.ListBox2->visualItemRect(ui.ListBox2->item(0)).height(), 16);
    QCOMPARE(ui.ListBox3->visualItemRect(ui.ListBox3->item(0)).height(), 15);
    ui.ListBox1->addLine(QStringLiteral("Лесная"));
    QCOMPARE(ui.ListBox1->visualItemRect(ui.ListBox1->item(0)).height(), 12);
    QCOMPARE(ui.ListBox1->font().pixelSize(), 9);
    QCOMPARE(ui.ListBox3->font().pixelSize(), 12);
    QCOMPARE(ui.Memo1->font().pixelSize(), 12);
    QVERIFY(ui.Memo1->isCentred());
    QVERIFY(!ui.Memo1->isReadOnly());
    QCOMPARE(ui.Label1->font().pixelSize(), 15);
    QVERIFY(ui.Label1->font().bold());
    QCOMPARE(QFontInfo(ui.Label1->font()).family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(QFontInfo(form.font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(ui.Label3->font().pixelSize(), 9);
}

void TestMainWindow::scaleButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("clearsMemo");
    QTest::newRow("1 km") << "But_1000" << 0.25 << "1 км" << QSize(489, 497) << true;
    QTest::newRow("500 m") << "But_500" << 0.5 << "500 м" << QSize(978, 995) << true;
    QTest::newRow("200 m") << "But1_1" << 0.75 << "200 м" << QSize(1467, 1493) << true;
    QTest::newRow("125 m") << "But1_15" << 1.0 << "125 м" << QSize(1957, 1991) << false;
}

void TestMainWindow::scaleButtons() {
    QFETCH(QString, button);
    QFETCH(double, factor);
    QFETCH(QString, label);
    QFETCH(QSize, size);
    QFETCH(bool, clearsMemo);
    Form f({fixture::street("Лесная", {{200, 650}, {260, 650}})});
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    form.show();
    // A blinking street in its shown phase is erased by every scale button.
    f.state.SelStreet = 1;
    f.state.StreetBlink = true;
    krumtest::tick(ui.Timer1);
    QVERIFY(!f.mapIsPristine());
    ui.Memo1->setFirstLine(QStringLiteral("Лесная"));
    // Pressed twice: the scale already in force runs every step as well.
    for (int press = 0; press < 2; ++press) {
        QTest::mouseClick(child(form, button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(f.state.MapScale, factor);
        QCOMPARE(ui.Label4->text(), label);
        QCOMPARE(ui.Image1->size(), size);
        QCOMPARE(ui.Memo1->lines().isEmpty(), clearsMemo);
        QVERIFY(!f.state.StreetBlink && !f.state.StreetShown);
        QVERIFY(f.mapIsPristine());
        QCOMPARE(f.state.SelStreet, 1); // the selection stays
    }
}

void TestMainWindow::roundTripAndClamping() {
    Form f;
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    form.resize(700, 600);
    form.show();
    krum::platform::ScrollBox& box = *ui.ScrollBox1;
    // The first scale change from 1.0 gives negative positions: the top left corner.
    ui.But_1000->click();
    QCOMPARE(box.horzPosition(), 0);
    QCOMPARE(box.vertPosition(), 0);
    // The view at 1 km is 472 x 530 outside: the picture (489 x 497) fits only in height.
    box.setHorzPosition(10);
    const int horz = box.horzPosition();
    QVERIFY(horz > 0);
    ui.But1_15->click();
    const int w2 = box.outerWidth() / 2;
    QCOMPARE(box.horzPosition(), (horz + w2) * 4 - w2);
    ui.But_1000->click();
    QCOMPARE(box.horzPosition(), horz);
    QCOMPARE(box.vertPosition(), 0);
    // Near the far edges the centre is not kept: the clamped view shows the edge.
    ui.But1_15->click();
    box.setHorzPosition(100000);
    box.setVertPosition(100000);
    const QSize visible = box.visibleSize();
    QCOMPARE(box.horzPosition(), 1957 - visible.width());
    QCOMPARE(box.vertPosition(), 1991 - visible.height());
    ui.But_500->click();
    QCOMPARE(box.horzPosition(), 978 - box.visibleSize().width());
    QCOMPARE(box.vertPosition(), 995 - box.visibleSize().height());
}

void TestMainWindow::arrows() {
    Form f({fixture::street("Лесная", {{200, 650}, {260, 650}})});
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    form.show();
    ui.But1_15->click();
    krum::platform::ScrollBox& box = *ui.ScrollBox1;
    f.state.SelStreet = 1;
    f.state.StreetBlink = true;
    QTest::mouseClick(ui.BitBtnRi, Qt::LeftButton);
    QTest::mouseClick(ui.BitBtnDown, Qt::LeftButton);
    QCOMPARE(box.horzPosition(), 8);
    QCOMPARE(box.vertPosition(), 8);
    QTest::mouseClick(ui.BitBtnL, Qt::LeftButton);
    QTest::mouseClick(ui.BitBtnUp, Qt::LeftButton);
    QTest::mouseClick(ui.BitBtnUp, Qt::LeftButton);
    QCOMPARE(box.horzPosition(), 0);
    QCOMPARE(box.vertPosition(), 0); // clamped at the edge
    QVERIFY(f.state.StreetBlink);    // arrows leave the highlight alone
    QCOMPARE(f.state.MapScale, 1.0);
}

// The three states of a highlight, and what a step or a stop does from each.
enum class Phase { Off, Hidden, Shown };
Q_DECLARE_METATYPE(Phase)

void TestMainWindow::streetBlink_data() {
    QTest::addColumn<Phase>("from");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<Phase>("to");
    QTest::newRow("off, tick") << Phase::Off << false << Phase::Off;
    QTest::newRow("off, stop") << Phase::Off << true << Phase::Off;
    QTest::newRow("hidden, tick") << Phase::Hidden << false << Phase::Shown;
    QTest::newRow("hidden, stop") << Phase::Hidden << true << Phase::Off;
    QTest::newRow("shown, tick") << Phase::Shown << false << Phase::Hidden;
    QTest::newRow("shown, stop") << Phase::Shown << true << Phase::Off;
}

void TestMainWindow::streetBlink() {
    QFETCH(Phase, from);
    QFETCH(bool, stop);
    QFETCH(Phase, to);
    // A bent street: its two segments overlap around the middle point.
    Form f({fixture::street("Лесная", {{200, 650}, {260, 650}, {260, 690}})});
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    f.state.SelStreet = 1;
    if (from != Phase::Off) {
        f.state.StreetBlink = true;
        if (from == Phase::Shown) krumtest::tick(ui.Timer1);
    }
    QCOMPARE(f.state.StreetShown, from == Phase::Shown);
    if (stop)
        MainWindowProbe::ListBox1Clear(form);
    else
        krumtest::tick(ui.Timer1);
    QCOMPARE(f.state.StreetBlink, to != Phase::Off);
    QCOMPARE(f.state.StreetShown, to == Phase::Shown);
    QCOMPARE(f.mapIsPristine(), to != Phase::Shown);
    if (to == Phase::Shown) {
        const QImage& map = MainWindowProbe::mapPicture(form);
        // XOR (198, 0, 0) width 2 on open land (198, 198, 0) gives (0, 198, 0).
        // Width 2 covers the row of the segment and the one above it.
        QCOMPARE(map.pixel(230, 648), fixture::kOpenLand.rgb());
        QCOMPARE(map.pixel(230, 649), qRgb(0, 198, 0));
        QCOMPARE(map.pixel(230, 650), qRgb(0, 198, 0));
        QCOMPARE(map.pixel(230, 651), fixture::kOpenLand.rgb());
        QCOMPARE(map.pixel(260, 670), qRgb(0, 198, 0));
        // Covered twice around the shared point: the map's own colour.
        QCOMPARE(map.pixel(260, 650), fixture::kOpenLand.rgb());
    }
    // With no street selected the ticks toggle and draw nothing.
    MainWindowProbe::ListBox1Clear(form);
    f.state.SelStreet = 0;
    f.state.StreetBlink = true;
    krumtest::tick(ui.Timer1);
    QVERIFY(f.state.StreetShown);
    QVERIFY(f.mapIsPristine());
}

void TestMainWindow::markerBlink_data() {
    QTest::addColumn<Phase>("from");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<Phase>("to");
    QTest::addColumn<bool>("firm");
    QTest::newRow("off, tick") << Phase::Off << false << Phase::Off << true;
    QTest::newRow("hidden, tick") << Phase::Hidden << false << Phase::Shown << true;
    QTest::newRow("hidden, stop") << Phase::Hidden << true << Phase::Off << true;
    QTest::newRow("shown, tick") << Phase::Shown << false << Phase::Hidden << true;
    QTest::newRow("shown, stop") << Phase::Shown << true << Phase::Off << true;
    QTest::newRow("office, shown") << Phase::Hidden << false << Phase::Shown << false;
    QTest::newRow("office, stop") << Phase::Shown << true << Phase::Off << false;
}

void TestMainWindow::markerBlink() {
    QFETCH(Phase, from);
    QFETCH(bool, stop);
    QFETCH(Phase, to);
    QFETCH(bool, firm);
    Form f;
    // Firm 2 and office 2 lie apart, so the wrong table shows at the wrong place.
    f.addFirm(2, 150, 150);
    f.addOffice(2, 500, 200);
    const QPoint at = firm ? QPoint(150, 150) : QPoint(500, 200);
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    f.state.FirmMode = firm;
    f.state.SelOrg = 2;
    if (from != Phase::Off) {
        f.state.MarkBlink = true;
        if (from == Phase::Shown) krumtest::tick(ui.Timer2);
    }
    if (stop)
        MainWindowProbe::ListBox1Clear(form);
    else
        krumtest::tick(ui.Timer2);
    QCOMPARE(f.state.MarkBlink, to != Phase::Off);
    QCOMPARE(f.state.MarkShown, to == Phase::Shown);
    if (to != Phase::Shown) {
        QVERIFY(f.mapIsPristine());
        return;
    }
    // A solid red 8 x 8 square from (X - 4, Y - 4) to (X + 3, Y + 3), nothing else changed.
    const QImage& map = MainWindowProbe::mapPicture(form);
    for (int y = at.y() - 12; y <= at.y() + 12; ++y)
        for (int x = at.x() - 12; x <= at.x() + 12; ++x) {
            const bool inside =
                x >= at.x() - 4 && x <= at.x() + 3 && y >= at.y() - 4 && y <= at.y() + 3;
            QCOMPARE(map.pixel(x, y), inside ? qRgb(255, 0, 0) : f.pristine.pixel(x, y));
        }
}

void TestMainWindow::markerAtTheEdge() {
    // Within 10 pixels of the corner: only the part inside the picture is saved and restored.
    for (const QPoint at : {QPoint(3, 4), QPoint(1953, 1988), QPoint(0, 0)}) {
        Form f;
        TSDIAppForm& form = *f.form;
        auto& ui = f.ui;
        f.addFirm(1, at.x(), at.y());
        f.state.FirmMode = true;
        f.state.SelOrg = 1;
        f.state.MarkBlink = true;
        for (int tick = 0; tick < 5; ++tick)
            krumtest::tick(ui.Timer2);
        QVERIFY(f.state.MarkShown);
        QCOMPARE(MainWindowProbe::mapPicture(form).pixel(at), qRgb(255, 0, 0));
        MainWindowProbe::ListBox1Clear(form);
        QVERIFY(f.mapIsPristine());
    }
}

void TestMainWindow::streetOfOnePointDrawsNothing() {
    Form f({fixture::street("Тупик", {{300, 650}})});
    f.state.SelStreet = 1;
    f.state.StreetBlink = true;
    krumtest::tick(f.ui.Timer1);
    QVERIFY(f.state.StreetShown);
    QVERIFY(f.mapIsPristine());
    MainWindowProbe::ListBox1Clear(*f.form);
    QVERIFY(f.mapIsPristine());
}

void TestMainWindow::anySequenceEndsPristine() {
    // Random runs of the actions that touch the picture, each keeping the rule that a
    // selection changes only while its highlight is stopped; a stop at the end must leave the
    // picture as it was, bit for bit.
    Form f({fixture::street("Лесная", {{200, 650}, {260, 650}, {260, 690}, {200, 650}}),
            fixture::street("Полевая", {{250, 600}, {250, 760}}),
            fixture::street("Речная", {{10, 705}, {1950, 705}})});
    f.addFirm(1, 252, 652);
    f.addFirm(2, 5, 1985);
    f.addOffice(1, 255, 655);
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    std::mt19937 random(1997);
    for (int run = 0; run < 40; ++run) {
        for (int step = 0; step < 30; ++step) {
            switch (random() % 7) {
            case 0:
            case 1:
                krumtest::tick(ui.Timer1);
                break;
            case 2:
            case 3:
                krumtest::tick(ui.Timer2);
                break;
            case 4:
                MainWindowProbe::ListBox1Clear(form);
                f.state.SelStreet = std::int16_t(random() % 4);
                f.state.StreetBlink = true;
                break;
            case 5:
                MainWindowProbe::ListBox1Clear(form);
                f.state.FirmMode = random() % 2;
                f.state.SelOrg = std::int16_t(1 + random() % (f.state.FirmMode ? 2 : 1));
                f.state.MarkBlink = true;
                break;
            case 6:
                MainWindowProbe::ListBox1Clear(form);
                break;
            }
        }
        MainWindowProbe::ListBox1Clear(form);
        QVERIFY2(f.mapIsPristine(), qPrintable(QString("run %1").arg(run)));
    }
}

void TestMainWindow::clock() {
    testsupport::FakeServices clock;
    clock.at = QDateTime(QDate(1997, 2, 1), QTime(9, 5, 7));
    std::optional<testsupport::ServicesGuard> inPlace(std::in_place, clock);
    Form f;
    auto& ui = f.ui;
    krumtest::tick(ui.Timer3);
    inPlace.reset();
    // The time of day in the user's long format; the label grows with its text.
    QCOMPARE(ui.Label3->text(), clock.longTimeText(QTime(9, 5, 7)));
    QVERIFY(ui.Label3->text().contains(QLatin1String("05")));
    QVERIFY(ui.Label3->width() >= 24);
}

void TestMainWindow::clockFitsItsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("grewLeft");
    QTest::newRow("24-hour") << "09:05:07" << false;
    QTest::newRow("24-hour, no leading zero") << "9:05:07" << false;
    QTest::newRow("12-hour") << "8:44:05 PM" << true;
    QTest::newRow("12-hour, two-digit hour") << "12:44:05 AM" << true;
    QTest::newRow("12-hour, widest digits") << "10:00:00 PM" << true;
}

// The whole time shows inside the side panel, in whatever format the user keeps.
void TestMainWindow::clockFitsItsText() {
    QFETCH(QString, text);
    QFETCH(bool, grewLeft);
    testsupport::FakeServices clock;
    clock.timeText = text;
    std::optional<testsupport::ServicesGuard> inPlace(std::in_place, clock);
    Form f;
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    krumtest::tick(ui.Timer3);
    inPlace.reset();
    auto* label = child<QLabel>(form, "Label3");
    QCOMPARE(label->text(), text);
    const QRect box = label->geometry();
    QVERIFY(box.width() >= QFontMetrics(label->font()).horizontalAdvance(text));
    QCOMPARE(label->font().pixelSize(), 9);
    QVERIFY2(child(form, "Panel3")->contentsRect().contains(box),
             qPrintable(QStringLiteral("%1 at %2").arg(box.width()).arg(box.left())));
    QCOMPARE(box.top(), 50);
    QCOMPARE(box.left() < 189, grewLeft);
    QVERIFY(box.left() >= child(form, "Memo1")->geometry().right()); // clear of the memo
    // A short text again: the box is back at its place.
    clock.timeText = QStringLiteral("1:00:00");
    {
        const testsupport::ServicesGuard inPlace(clock);
        krumtest::tick(ui.Timer3);
    }
    QCOMPARE(label->x(), 189);
    QCOMPARE(label->font().letterSpacing(), 0);
}

void TestMainWindow::exitButtonCloses() {
    for (bool byCloseBox : {false, true}) {
        Form f;
        TSDIAppForm& form = *f.form;
        auto& ui = f.ui;
        form.show();
        if (byCloseBox)
            QVERIFY(form.close());
        else
            QTest::mouseClick(ui.Button4, Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
