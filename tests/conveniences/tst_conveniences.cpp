// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a desktop user of today drives it: keys, the wheel, a held arrow button,
// tooltips, accessible names, the smallest size and the arrow pictures on a 2x screen. Each
// convenience must run the very handler a button press runs, so the tests watch the buttons'
// clicks and the view the handlers leave.

#include "formfixture.h"

#include "listbox.h"
#include "memo.h"
#include "picturecontrol.h"
#include "scrollbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

using fixture::Form;
using krum::platform::ListBox;
using krum::platform::Memo;
using krum::platform::ScrollBox;

namespace {

template <class W = QWidget> W* child(TSDIAppForm& form, const QString& name) {
    W* w = form.findChild<W*>(name);
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
}

// Five streets in table order, the third crossing the band at y 700.
Form* streetForm() {
    return new Form({fixture::street("Абрикосовая", {{50, 50}, {150, 50}}),
                     fixture::street("Берёзовая", {{300, 400}, {300, 600}}),
                     fixture::street("Вишнёвая", {{800, 705}, {1200, 705}}),
                     fixture::street("Грушевая", {{1500, 1500}, {1600, 1600}}),
                     fixture::street("Дубовая", {{1800, 200}, {1900, 200}})});
}

void showActive(TSDIAppForm& form) {
    form.resize(1000, 800);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

// The view in the middle of the map at 125 m, where no arrow step is clamped.
void atMiddle(TSDIAppForm& form) {
    child<QPushButton>(form, "But1_15")->click();
    auto* box = child<ScrollBox>(form, "ScrollBox1");
    box->setHorzPosition(800);
    box->setVertPosition(800);
}

QString tipShownOver(QWidget* w, QPoint at) {
    // A tooltip goes away a moment after it is told to.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) return QStringLiteral("?");
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The tooltip of a text whose lines are no longer than a tooltip's.
QString tipText(const QString& plain) {
    QString html = plain.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p style=\"white-space:pre\">") + html + QStringLiteral("</p>");
}

} // namespace

class TestConveniences : public QObject {
    Q_OBJECT
  private slots:
    void focusKeys_data();
    void focusKeys();
    void mapShortcuts_data();
    void mapShortcuts();
    void listKeysInSearchBox_data();
    void listKeysInSearchBox();
    void wheel_data();
    void wheel();
    void heldArrowRepeats();
    void streetTooltipAt125();
    void tooltipsOfTheSidePanel();
    void sharedControlsFollowTheDirectory();
    void minimumSize();
    void arrowPicturesAt2x();
};

// (starting focus, key) -> focus after: Enter presses a focused button, Ctrl+Tab leaves a memo.
void TestConveniences::focusKeys_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    const auto row = [](const char* name, const char* start, Qt::Key key,
                        Qt::KeyboardModifiers mods, const char* after) {
        QTest::newRow(name) << QString::fromLatin1(start) << int(key) << int(mods)
                            << QString::fromLatin1(after);
    };
    row("Enter on Улицы", "ButStreet", Qt::Key_Return, Qt::NoModifier, "Edit1");
    row("keypad Enter on Улицы", "ButStreet", Qt::Key_Enter, Qt::KeypadModifier, "Edit1");
    row("Enter on Коммерчес.", "ButKom", Qt::Key_Return, Qt::NoModifier, "Edit2");
    row("Space on Улицы", "ButStreet", Qt::Key_Space, Qt::NoModifier, "Edit1");
    row("Enter on Администр.", "ButAdm", Qt::Key_Return, Qt::NoModifier, "ButAdm");
    row("Ctrl+Tab from Memo1", "Memo1", Qt::Key_Tab, Qt::ControlModifier, "ButAdm");
    row("Ctrl+Shift+Tab from Memo1", "Memo1", Qt::Key_Backtab,
        Qt::ControlModifier | Qt::ShiftModifier, "But1_15");
    row("Tab in Memo1 stays", "Memo1", Qt::Key_Tab, Qt::NoModifier, "Memo1");
}

void TestConveniences::focusKeys() {
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    showActive(form);
    QWidget* w = child(form, start);
    w->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w);
    QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget()->objectName(), after);
    if (start == "ButStreet")
        QCOMPARE(child<ListBox>(form, "ListBox1")->count(), 5); // the press ran the handler
    if (after == "Memo1") QCOMPARE(child<Memo>(form, "Memo1")->text(), QStringLiteral("\t"));
}

// Window-wide map keys from a focused text box: (focus, key) -> the button clicked, the view.
void TestConveniences::mapShortcuts_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QPoint>("moved"); // horz, vert
    QTest::addColumn<QString>("scale");
    const auto row = [](const char* name, const char* focus, Qt::Key key,
                        Qt::KeyboardModifiers mods, const char* button, QPoint moved,
                        const char* scale) {
        QTest::newRow(name) << QString::fromLatin1(focus) << int(key) << int(mods)
                            << QString::fromLatin1(button) << moved << QString::fromUtf8(scale);
    };
    row("Alt+Left in Edit1", "Edit1", Qt::Key_Left, Qt::AltModifier, "BitBtnL", {-8, 0}, "125 м");
    row("Alt+Right in Memo1", "Memo1", Qt::Key_Right, Qt::AltModifier, "BitBtnRi", {8, 0}, "125 м");
    row("Alt+Up in ListBox1", "ListBox1", Qt::Key_Up, Qt::AltModifier, "BitBtnUp", {0, -8},
        "125 м");
    row("Alt+Down on a button", "Button1", Qt::Key_Down, Qt::AltModifier, "BitBtnDown", {0, 8},
        "125 м");
    row("Ctrl+- in Edit1", "Edit1", Qt::Key_Minus, Qt::ControlModifier, "But1_1", {}, "200 м");
    row("Ctrl++ on a button", "Button3", Qt::Key_Plus, Qt::ControlModifier, "", {}, "125 м");
    row("Ctrl+= at 125 m is the last", "Edit1", Qt::Key_Equal, Qt::ControlModifier, "", {},
        "125 м");
}

void TestConveniences::mapShortcuts() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, button);
    QFETCH(QPoint, moved);
    QFETCH(QString, scale);
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    showActive(form);
    child<QPushButton>(form, "ButStreet")->click();
    atMiddle(form);
    auto* box = child<ScrollBox>(form, "ScrollBox1");
    const QPoint before(box->horzPosition(), box->vertPosition());
    QList<QSignalSpy*> spies;
    for (const char* b : {"BitBtnL", "BitBtnUp", "BitBtnRi", "BitBtnDown", "But_1000", "But_500",
                          "But1_1", "But1_15"}) {
        spies << new QSignalSpy(child<QPushButton>(form, QString::fromLatin1(b)),
                                &QPushButton::clicked);
        spies.back()->setObjectName(QString::fromLatin1(b));
    }
    QWidget* w = child(form, focus);
    w->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w);
    QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    for (QSignalSpy* spy : spies) {
        QCOMPARE(spy->count(), spy->objectName() == button ? 1 : 0);
        delete spy;
    }
    // A scale change moves the view as its handler does; an arrow by its step.
    if (!button.startsWith("But_") && !button.startsWith("But1"))
        QCOMPARE(QPoint(box->horzPosition(), box->vertPosition()) - before, moved);
    QCOMPARE(child<QLabel>(form, "Label4")->text(), scale);
    QCOMPARE(QApplication::focusWidget(), w); // the key was not the text box's
}

// Keys in a search box move the choice in the list shown, as they move it in the list itself;
// from a box the first Down chooses the first item. (box, keys) -> the item chosen.
void TestConveniences::listKeysInSearchBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("chosen");
    QTest::newRow("Down, Down") << "Edit1" << QList<int>{Qt::Key_Down, Qt::Key_Down} << 1;
    QTest::newRow("Down, Down, Up")
        << "Edit1" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 0;
    QTest::newRow("PageDown") << "Edit1" << QList<int>{Qt::Key_Down, Qt::Key_PageDown} << 4;
    QTest::newRow("PageDown, Up, PageUp")
        << "Edit1" << QList<int>{Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_PageUp} << 0;
    QTest::newRow("Down in the firm box over the categories")
        << "Edit2" << QList<int>{Qt::Key_Down} << 0;
}

void TestConveniences::listKeysInSearchBox() {
    QFETCH(QString, box);
    QFETCH(QList<int>, keys);
    QFETCH(int, chosen);
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    showActive(form);
    const bool streets = box == "Edit1";
    child<QPushButton>(form, streets ? "ButStreet" : "ButKom")->click();
    auto* edit = child<QLineEdit>(form, box);
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    auto* list = child<ListBox>(form, streets ? "ListBox1" : "ListBox3");
    QSignalSpy chose(list, &ListBox::userChose);
    for (int key : keys)
        QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(list->itemIndex(), chosen);
    QCOMPARE(int(chose.count()), int(keys.size())); // each key a choice, as in the list
    if (streets) {
        // The list's own handler ran: the street is shown.
        QCOMPARE(f->state.SelStreet, chosen + 1);
        QCOMPARE(child<Memo>(form, "Memo1")->text(), list->itemText(chosen));
    } else {
        QVERIFY(child<ListBox>(form, "ListBox1")->isVisible()); // the category was listed
    }
}

// (modifiers, wheel turn) -> the button whose click ran, and how many times.
void TestConveniences::wheel_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<QPoint>>("turns");
    QTest::addColumn<QString>("button"); // the one whose click ran
    QTest::addColumn<int>("clicks");     // its clicks; no other button's
    const auto row = [](const char* name, Qt::KeyboardModifiers mods, QList<QPoint> turns,
                        const char* button, int clicks) {
        QTest::newRow(name) << int(mods) << turns << QString::fromLatin1(button) << clicks;
    };
    row("a notch down", Qt::NoModifier, {{0, -120}}, "BitBtnDown", 6);
    row("a notch up", Qt::NoModifier, {{0, 120}}, "BitBtnUp", 6);
    row("two notches down", Qt::NoModifier, {{0, -240}}, "BitBtnDown", 12);
    row("two half notches", Qt::NoModifier, {{0, -60}, {0, -60}}, "BitBtnDown", 6);
    row("half a notch", Qt::NoModifier, {{0, -60}}, "", 0);
    row("Shift, a notch down", Qt::ShiftModifier, {{0, -120}}, "BitBtnRi", 6);
    row("Shift, a notch up", Qt::ShiftModifier, {{0, 120}}, "BitBtnL", 6);
    row("tilted right", Qt::NoModifier, {{-120, 0}}, "BitBtnRi", 6);
    row("Ctrl, a notch up", Qt::ControlModifier, {{0, 120}}, "But_500", 1);
    row("Ctrl, a notch down at 1 km", Qt::ControlModifier, {{0, -120}}, "", 0);
    row("Ctrl, two notches up", Qt::ControlModifier, {{0, 240}}, "But_500+But1_1", 2);
    row("Ctrl, five notches up", Qt::ControlModifier, {{0, 600}}, "But_500+But1_1+But1_15", 3);
}

void TestConveniences::wheel() {
    QFETCH(int, modifiers);
    QFETCH(QList<QPoint>, turns);
    QFETCH(QString, button);
    QFETCH(int, clicks);
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    form.resize(1000, 800);
    form.show();
    const bool zooming = modifiers & Qt::ControlModifier;
    if (zooming)
        child<QPushButton>(form, "But_1000")->click();
    else
        atMiddle(form);
    auto* box = child<ScrollBox>(form, "ScrollBox1");
    const QPoint before(box->horzPosition(), box->vertPosition());
    QMap<QString, QSignalSpy*> spies;
    for (const char* b : {"BitBtnL", "BitBtnUp", "BitBtnRi", "BitBtnDown", "But_1000", "But_500",
                          "But1_1", "But1_15"})
        spies[QString::fromLatin1(b)] =
            new QSignalSpy(child<QPushButton>(form, QString::fromLatin1(b)), &QPushButton::clicked);
    // Where a real wheel's event over the map picture arrives in the end (a sent one does not
    // climb from the picture to its parent).
    QWidget* viewport = box->viewport();
    const QPoint at(20, 20);
    for (const QPoint turn : turns) {
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), turn, Qt::NoButton,
                          Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }
    // Scale buttons once each, in the order of the scales; an arrow button as often as asked.
    const QStringList ran = button.isEmpty() ? QStringList() : button.split(QLatin1Char('+'));
    int total = 0;
    for (auto it = spies.begin(); it != spies.end(); ++it) {
        total += int(it.value()->count());
        if (!ran.contains(it.key())) QCOMPARE(it.value()->count(), 0);
        delete it.value();
    }
    QCOMPARE(total, clicks);
    if (!zooming) {
        // One arrow step each, 8 pixels, and nothing else moved the view.
        const QPoint moved = QPoint(box->horzPosition(), box->vertPosition()) - before;
        QCOMPARE(std::abs(moved.x()) + std::abs(moved.y()), 8 * clicks);
    }
}

// A held arrow button repeats its click; each repeat is one 8-pixel step of its handler.
void TestConveniences::heldArrowRepeats() {
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    form.resize(1000, 800);
    form.show();
    atMiddle(form);
    auto* down = child<QPushButton>(form, "BitBtnDown");
    auto* box = child<ScrollBox>(form, "ScrollBox1");
    QSignalSpy clicks(down, &QPushButton::clicked);
    const int start = box->vertPosition();
    QList<int> seen;
    connect(down, &QPushButton::clicked, &form, [&] { seen << box->vertPosition(); });
    QTest::mousePress(down, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(clicks.count() >= 5, 5000);
    QTest::mouseRelease(down, Qt::LeftButton);
    const int n = int(clicks.count());
    QCOMPARE(box->vertPosition(), start + 8 * n);
    for (int i = 0; i < n; ++i)
        QCOMPARE(seen[i], start + 8 * (i + 1));
    QTest::qWait(100);
    QCOMPARE(clicks.count(), n); // released, it stops
}

// At 125 m the tooltip names the street under the pointer, found by its geometry: the map stays
// bit for bit as it was and nothing of the state changes.
void TestConveniences::streetTooltipAt125() {
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    form.resize(1000, 800);
    form.show();
    auto* image = child(form, "Image1");
    child<QPushButton>(form, "But1_15")->click();
    const krum::SharedState before = f->state;
    QCOMPARE(tipShownOver(image, {1000, 705}), tipText(QStringLiteral("Вишнёвая")));
    QCOMPARE(tipShownOver(image, {1000, 710}), tipText(QStringLiteral("Вишнёвая"))); // 5 off
    QCOMPARE(tipShownOver(image, {300, 500}), tipText(QStringLiteral("Берёзовая")));
    QCOMPARE(tipShownOver(image, {1000, 720}), QString()); // off every street
    QCOMPARE(tipShownOver(image, {200, 200}), QString());  // a green area, no street
    QVERIFY(f->mapIsPristine());
    QCOMPARE(f->state.SelStreet, before.SelStreet);
    QCOMPARE(f->state.StreetMode, before.StreetMode);
    QCOMPARE(f->state.StreetBlink, before.StreetBlink);
    QVERIFY(child<Memo>(form, "Memo1")->text().isEmpty());
    // Only at 125 m, where a display pixel is a map pixel.
    child<QPushButton>(form, "But_500")->click();
    QCOMPARE(tipShownOver(image, {500, 352}), QString());
}

void TestConveniences::tooltipsOfTheSidePanel() {
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    f->addFirm(1, 1000, 705);
    form.resize(1000, 800);
    form.show();
    child<QPushButton>(form, "ButKom")->click();
    auto* categories = child<ListBox>(form, "ListBox3");
    categories->setItemIndex(0);
    QMetaObject::invokeMethod(categories, "userChose");
    auto* results = child<ListBox>(form, "ListBox1");
    QVERIFY(results->isVisible());
    const QPoint header = results->visualItemRect(results->item(0)).center();
    QCOMPARE(tipShownOver(results->viewport(), header),
             tipText(QStringLiteral("Назад к разделам")));
    // The card in Memo1: every line of it, also those the box clips.
    auto* memo = child<Memo>(form, "Memo1");
    memo->clearLines();
    memo->appendLine(QStringLiteral("ООО «Очень длинное название фирмы»"));
    memo->appendLine(QStringLiteral("Вишнёвая 5"));
    memo->appendLine(QStringLiteral("тел. 2-34-56"));
    memo->appendLine(QStringLiteral("факс 2-34-57"));
    QCOMPARE(tipShownOver(memo->viewport(), {5, 5}),
             tipText(QStringLiteral("ООО «Очень длинное название фирмы»\nВишнёвая 5\n"
                                    "тел. 2-34-56\nфакс 2-34-57")));
    auto* note = child<Memo>(form, "Memo2");
    note->show();
    note->clearLines();
    note->setFirstLine(QStringLiteral("Работаем <круглосуточно> & без выходных, в праздники "
                                      "тоже; доставка по городу"));
    // A long line is broken between words.
    QCOMPARE(tipShownOver(note->viewport(), {5, 5}),
             tipText(QStringLiteral("Работаем <круглосуточно> & без выходных, в\n"
                                    "праздники тоже; доставка по городу")));
    memo->clearLines();
    QCOMPARE(tipShownOver(memo->viewport(), {5, 5}), QString()); // nothing to show
}

// The result list and Edit1 serve several directories; their names say which.
void TestConveniences::sharedControlsFollowTheDirectory() {
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    form.show();
    auto* results = child<ListBox>(form, "ListBox1");
    auto* edit = child<QLineEdit>(form, "Edit1");
    child<QPushButton>(form, "ButStreet")->click();
    QCOMPARE(results->accessibleName(), QStringLiteral("Список улиц"));
    QCOMPARE(edit->accessibleName(), QStringLiteral("Поиск улицы"));
    child<QPushButton>(form, "ButAdm")->click();
    auto* categories = child<ListBox>(form, "ListBox2");
    categories->setItemIndex(0);
    QMetaObject::invokeMethod(categories, "userChose");
    QVERIFY(results->isVisible());
    QCOMPARE(results->accessibleName(), QStringLiteral("Список организаций"));
    QCOMPARE(edit->accessibleName(), QStringLiteral("Примечание"));
    child<QPushButton>(form, "ButStreet")->click();
    QCOMPARE(results->accessibleName(), QStringLiteral("Список улиц"));
    QCOMPARE(edit->accessibleName(), QStringLiteral("Поиск улицы"));
}

// The window shrinks no further than the whole side panel and a strip of map beside it.
void TestConveniences::minimumSize() {
    Form f;
    TSDIAppForm& form = *f.form;
    form.show();
    QCOMPARE(form.geometry(), QRect(521, 22, 383, 733)); // the restored size is kept
    form.resize(200, 150);
    QCOMPARE(form.size(), QSize(368, 540));
    QWidget* panel = child(form, "Panel3");
    QCOMPARE(panel->width(), 228);
    for (const char* name : {"Memo2", "GroupBox2", "Edit2", "ListBox1"}) {
        const QWidget* w = child(form, QString::fromLatin1(name));
        QVERIFY2(panel->rect().contains(w->geometry()), name);
    }
    QCOMPARE(child(form, "ScrollBox1")->width(), 140);
}

// At two device pixels to a pixel each arrow pixel is repeated 2 x 2, transparency included.
void TestConveniences::arrowPicturesAt2x() {
    Form f;
    for (const char* name : {"BitBtnL", "BitBtnUp", "BitBtnRi", "BitBtnDown"}) {
        const QIcon icon = child<QPushButton>(*f.form, QString::fromLatin1(name))->icon();
        const QImage one =
            icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage two =
            icon.pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(one.size(), QSize(16, 16));
        QCOMPARE(two.size(), QSize(32, 32));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (two.pixel(x, y) != one.pixel(x / 2, y / 2))
                    QFAIL(qPrintable(QStringLiteral("%1: pixel (%2, %3)").arg(name).arg(x).arg(y)));
    }
}

QTEST_MAIN(TestConveniences)
#include "tst_conveniences.moc"
