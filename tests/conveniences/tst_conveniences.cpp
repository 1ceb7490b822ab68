// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a desktop user of today drives it: keys, the wheel, a held arrow button, a
// drag of the map, the keys of the map, the finder, tooltips, accessible names, the smallest size
// and the arrow pictures on a 2x screen. Each
// convenience must run the very handler a button press runs, so the tests watch the buttons'
// clicks and the view the handlers leave.

#include "formfixture.h"

#include "Ab_552.h"
#include "errorbox.h"

#include "listbox.h"
#include "memo.h"
#include "picturecontrol.h"
#include "scrollbox.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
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
    void ctrlWheelKeepsThePointUnderThePointer_data();
    void ctrlWheelKeepsThePointUnderThePointer();
    void heldArrowRepeats();
    void dragPansTheMap_data();
    void dragPansTheMap();
    void mapKeys_data();
    void mapKeys();
    void finder_data();
    void finder();
    void finderChoiceRunsTheDirectory_data();
    void finderChoiceRunsTheDirectory();
    void desktopKeys();
    void findInReferenceText();
    void streetTooltip();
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
    row("Enter on Администр.", "ButAdm", Qt::Key_Return, Qt::NoModifier, "ListBox2");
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

// (scale, view, pointer, notches) -> the map point under the pointer stays there, to a display
// pixel, where the scroll range allows.
void TestConveniences::ctrlWheelKeepsThePointUnderThePointer_data() {
    QTest::addColumn<QString>("start"); // the scale button pressed first
    QTest::addColumn<QPoint>("view");
    QTest::addColumn<QPoint>("pointer"); // in the viewport
    QTest::addColumn<int>("notches");    // up is larger
    QTest::addColumn<QString>("scale");
    QTest::newRow("1 km to 500 m")
        << "But_1000" << QPoint(0, 0) << QPoint(100, 100) << 1 << "500 м";
    QTest::newRow("500 m to 200 m")
        << "But_500" << QPoint(100, 150) << QPoint(300, 200) << 1 << "200 м";
    QTest::newRow("200 m to 125 m")
        << "But1_1" << QPoint(400, 300) << QPoint(500, 400) << 1 << "125 м";
    QTest::newRow("125 m to 200 m")
        << "But1_15" << QPoint(800, 800) << QPoint(200, 300) << -1 << "200 м";
    QTest::newRow("two notches, 1 km to 200 m")
        << "But_1000" << QPoint(0, 0) << QPoint(150, 120) << 2 << "200 м";
}

void TestConveniences::ctrlWheelKeepsThePointUnderThePointer() {
    QFETCH(QString, start);
    QFETCH(QPoint, view);
    QFETCH(QPoint, pointer);
    QFETCH(int, notches);
    QFETCH(QString, scale);
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    form.resize(1000, 800);
    form.show();
    child<QPushButton>(form, start)->click();
    auto* box = child<ScrollBox>(form, "ScrollBox1");
    box->setPositions(view.x(), view.y());
    QCOMPARE(QPoint(box->horzPosition(), box->vertPosition()), view);
    const double before = f->state.MapScale;
    const QPointF mapBefore = QPointF(view + pointer) / before;
    QWidget* viewport = box->viewport();
    QWheelEvent event(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
    QCOMPARE(child<QLabel>(form, "Label4")->text(), scale);
    const double after = f->state.MapScale;
    const QPointF mapAfter =
        QPointF(QPoint(box->horzPosition(), box->vertPosition()) + pointer) / after;
    const QPointF offBy = (mapAfter - mapBefore) * after; // in display pixels
    QVERIFY2(std::abs(offBy.x()) <= 1.0 && std::abs(offBy.y()) <= 1.0,
             qPrintable(QStringLiteral("off by %1, %2").arg(offBy.x()).arg(offBy.y())));
}

// (drag) -> the view's offset: below the drag distance a press stays a press; past it the view
// follows the pointer by the whole way, and the press's own handling ran first all the same.
void TestConveniences::dragPansTheMap_data() {
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("a press that trembles") << QPoint(2, 1) << QPoint(0, 0);
    QTest::newRow("to the left") << QPoint(-40, 0) << QPoint(40, 0);
    QTest::newRow("up") << QPoint(0, -30) << QPoint(0, 30);
    QTest::newRow("down and to the right") << QPoint(100, 60) << QPoint(-100, -60);
    QTest::newRow("past the top left corner") << QPoint(1200, 1500) << QPoint(-800, -800);
}

void TestConveniences::dragPansTheMap() {
    QFETCH(QPoint, drag);
    QFETCH(QPoint, offset);
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    form.resize(1000, 800);
    form.show();
    atMiddle(form);
    auto* box = child<ScrollBox>(form, "ScrollBox1");
    auto* image = child<krum::platform::PictureControl>(form, "Image1");
    const QPoint before(box->horzPosition(), box->vertPosition());
    QSignalSpy presses(image, &krum::platform::PictureControl::mousePressed);
    // On open land at 125 m: the press names nothing and leaves the view where it is.
    const QPoint at(1000, 1000);
    const QPoint global = image->mapToGlobal(at);
    const auto send = [&](QEvent::Type type, QPoint g, Qt::MouseButtons buttons) {
        QMouseEvent e(type, image->mapFromGlobal(g), g, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(image, &e);
    };
    send(QEvent::MouseButtonPress, global, Qt::LeftButton);
    QCOMPARE(presses.count(), 1);
    QCOMPARE(f->state.SelStreet, 0);
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, global + drag * step / 4, Qt::LeftButton);
    QCOMPARE(image->cursor().shape(), offset.isNull() ? Qt::ArrowCursor : Qt::ClosedHandCursor);
    send(QEvent::MouseButtonRelease, global + drag, Qt::NoButton);
    QCOMPARE(QPoint(box->horzPosition(), box->vertPosition()) - before, offset);
    QCOMPARE(image->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(presses.count(), 1); // a drag adds no press
    QCOMPARE(child<QLabel>(form, "Label4")->text(), QStringLiteral("125 м"));
    QVERIFY(f->mapIsPristine());
}

// (key on the focused map) -> the arrow button clicked, or the view the scroll bars' own page and
// end steps give; the menu key opens the magnifier at the view's centre.
void TestConveniences::mapKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("view"); // "", "page down", "page up", "left", "right", ...
    const auto row = [](const char* name, Qt::Key key, Qt::KeyboardModifiers mods,
                        const char* button, const char* view) {
        QTest::newRow(name) << int(key) << int(mods) << QString::fromLatin1(button)
                            << QString::fromLatin1(view);
    };
    row("Left", Qt::Key_Left, Qt::NoModifier, "BitBtnL", "");
    row("Right", Qt::Key_Right, Qt::NoModifier, "BitBtnRi", "");
    row("Up", Qt::Key_Up, Qt::NoModifier, "BitBtnUp", "");
    row("Down", Qt::Key_Down, Qt::NoModifier, "BitBtnDown", "");
    row("keypad Down", Qt::Key_Down, Qt::KeypadModifier, "BitBtnDown", "");
    row("PageDown", Qt::Key_PageDown, Qt::NoModifier, "", "page down");
    row("PageUp", Qt::Key_PageUp, Qt::NoModifier, "", "page up");
    row("Home", Qt::Key_Home, Qt::NoModifier, "", "left edge");
    row("End", Qt::Key_End, Qt::NoModifier, "", "right edge");
    row("Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, "", "top left");
    row("Ctrl+End", Qt::Key_End, Qt::ControlModifier, "", "bottom right");
    row("menu key", Qt::Key_Menu, Qt::NoModifier, "", "magnifier");
    row("Shift+F10", Qt::Key_F10, Qt::ShiftModifier, "", "magnifier");
}

void TestConveniences::mapKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, button);
    QFETCH(QString, view);
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    showActive(form);
    atMiddle(form);
    auto* box = child<ScrollBox>(form, "ScrollBox1");
    auto* image = child<krum::platform::PictureControl>(form, "Image1");
    // A click gives the map the focus, and its frame shows it.
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(1000, 1000));
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QWidget* frame = box->findChild<QWidget*>(QStringLiteral("mapFocusFrame"));
    QVERIFY(frame && frame->isVisible());
    const QPoint before(box->horzPosition(), box->vertPosition());
    QMap<QString, QSignalSpy*> spies;
    for (const char* b : {"BitBtnL", "BitBtnUp", "BitBtnRi", "BitBtnDown"})
        spies[QString::fromLatin1(b)] =
            new QSignalSpy(child<QPushButton>(form, QString::fromLatin1(b)), &QPushButton::clicked);
    QSignalSpy presses(image, &krum::platform::PictureControl::mousePressed);
    QPoint magnifiedAt(-1, -1);
    connect(image, &krum::platform::PictureControl::mousePressed, &form,
            [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) {
                if (b == Qt::RightButton) magnifiedAt = p;
            });
    bool magnifierShown = false;
    QTimer::singleShot(0, &form, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            magnifierShown = modal->objectName() == QStringLiteral("AboutBox");
            modal->close();
        }
    });
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    for (auto it = spies.begin(); it != spies.end(); ++it) {
        QCOMPARE(it.value()->count(), it.key() == button ? 1 : 0);
        delete it.value();
    }
    const QPoint now(box->horzPosition(), box->vertPosition());
    const int page = box->verticalScrollBar()->pageStep();
    const QPoint max(box->horizontalScrollBar()->maximum(), box->verticalScrollBar()->maximum());
    const QSize visible = box->visibleSize();
    QVERIFY(page > visible.height() / 2 && page <= visible.height());
    if (view == "page down")
        QCOMPARE(now, QPoint(before.x(), std::min(before.y() + page, max.y())));
    if (view == "page up") QCOMPARE(now, before - QPoint(0, page));
    if (view == "left edge") QCOMPARE(now, QPoint(0, before.y()));
    if (view == "right edge") QCOMPARE(now, QPoint(max.x(), before.y()));
    if (view == "top left") QCOMPARE(now, QPoint(0, 0));
    if (view == "bottom right") QCOMPARE(now, max);
    if (view == "magnifier") {
        QVERIFY(magnifierShown);
        QCOMPARE(magnifiedAt, before + QPoint(visible.width() / 2, visible.height() / 2));
        QCOMPARE(now, before);
    } else {
        QCOMPARE(presses.count(), 0);
    }
    if (!button.isEmpty())
        QCOMPARE(std::abs(now.x() - before.x()) + std::abs(now.y() - before.y()), 8);
    QTRY_COMPARE(QApplication::focusWidget(), box);
}

namespace {

// Two organisations with names and a category each, beside the five streets.
Form* cityForm() {
    Form* f = streetForm();
    f->addFirm(1, 1000, 705);
    f->addFirm(2, 1550, 1550);
    f->addOffice(1, 300, 500);
    const auto set = [](auto& field, const char* utf8) {
        field.assign(krum::utf8ToCp1251(utf8).value());
    };
    set(f->db.Firms[1].Name, "Кафе «Берёзка»");
    set(f->db.Firms[1].Street, "Вишнёвая");
    set(f->db.Firms[1].House, "5");
    f->db.Firms[1].Category = 10;
    set(f->db.Firms[2].Name, "Сервис «Колесо»");
    f->db.Firms[2].Category = 1;
    set(f->db.Offices[1].Name, "Театр юного зрителя");
    set(f->db.Offices[1].Street, "Берёзовая");
    set(f->db.Offices[1].House, "1");
    f->db.Offices[1].Category = 1;
    return f;
}

// Types into the finder once it is open; then chooses the row (Return) or closes it (-1).
void driveFinder(const QString& typed, int row, QStringList* listed) {
    QTimer::singleShot(0, [=] {
        QWidget* finder = QApplication::activeModalWidget();
        if (!finder || finder->objectName() != QStringLiteral("Finder")) return;
        auto* edit = finder->findChild<QLineEdit*>(QStringLiteral("FinderEdit"));
        auto* list = finder->findChild<QListWidget*>(QStringLiteral("FinderList"));
        edit->insert(typed); // as typed: QTest types Latin letters only
        for (int i = 0; i < list->count(); ++i)
            *listed << list->item(i)->text();
        if (row < 0) {
            finder->close();
            return;
        }
        for (int i = 0; i < row; ++i)
            QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

} // namespace

// (typed) -> the entries listed, streets first, then organisations.
void TestConveniences::finder_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("е finds ё in a street and a firm")
        << "берез" << QStringList{"Берёзовая", "Кафе «Берёзка» — Вишнёвая 5 (фирма)"};
    QTest::newRow("capitals; the name, not the address") << "ВИШН" << QStringList{"Вишнёвая"};
    QTest::newRow("words inside, in any order")
        << "зрителя театр" << QStringList{"Театр юного зрителя — Берёзовая 1 (учреждение)"};
    QTest::newRow("a part of every street")
        << "ая" << QStringList{"Абрикосовая", "Берёзовая", "Вишнёвая", "Грушевая", "Дубовая"};
    QTest::newRow("nothing") << "нет такого" << QStringList{};
}

void TestConveniences::finder() {
    QFETCH(QString, typed);
    QFETCH(QStringList, entries);
    std::unique_ptr<Form> f(cityForm());
    TSDIAppForm& form = *f->form;
    showActive(form);
    QStringList listed;
    driveFinder(typed, -1, &listed);
    child<QPushButton>(form, "ButAdm")->click(); // the finder opens from a category list too
    QTRY_COMPARE(QApplication::focusWidget(), child(form, "ListBox2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(listed, entries);
    QCOMPARE(f->state.SelStreet, 0); // closing it chose nothing
    QVERIFY(!f->state.StreetMode && !f->state.FirmMode && f->state.OfficeMode);
}

// (typed, entry) -> what the directory shows, as the user's own choice there shows it.
void TestConveniences::finderChoiceRunsTheDirectory_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("memo");      // its first line
    QTest::addColumn<QString>("directory"); // the mode set
    QTest::addColumn<int>("selected");      // SelStreet or SelOrg
    QTest::newRow("a street") << "вишн" << 0 << "Вишнёвая"
                              << "streets" << 3;
    QTest::newRow("a firm, second of two") << "берез" << 1 << "Кафе «Берёзка»"
                                           << "firms" << 1;
    QTest::newRow("a firm of another category after it") << "колесо" << 0 << "Сервис «Колесо»"
                                                         << "firms" << 1;
    QTest::newRow("an office") << "театр" << 0 << "Театр юного зрителя"
                               << "offices" << 1;
}

void TestConveniences::finderChoiceRunsTheDirectory() {
    QFETCH(QString, typed);
    QFETCH(int, row);
    QFETCH(QString, memo);
    QFETCH(QString, directory);
    QFETCH(int, selected);
    std::unique_ptr<Form> f(cityForm());
    TSDIAppForm& form = *f->form;
    showActive(form);
    child<QPushButton>(form, "But_1000")->click();
    auto* results = child<ListBox>(form, "ListBox1");
    QSignalSpy chosen(results, &ListBox::userChose);
    QStringList listed;
    driveFinder(typed, row, &listed);
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(row < listed.size());
    QCOMPARE(int(chosen.count()), 1); // the list's own choice ran the handler
    QCOMPARE(child<Memo>(form, "Memo1")->lines().value(0), memo);
    QCOMPARE(f->state.StreetMode, directory == "streets");
    QCOMPARE(f->state.FirmMode, directory == "firms");
    QCOMPARE(f->state.OfficeMode, directory == "offices");
    QCOMPARE(directory == "streets" ? f->state.SelStreet : f->state.SelOrg, selected);
    QCOMPARE(f->state.MapScale, 1.0);
    QVERIFY(results->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), results);
}

// F1 opens the installed guide (here, where none is installed, it says so); Ctrl+Q is "Выход".
void TestConveniences::desktopKeys() {
    std::unique_ptr<Form> f(streetForm());
    TSDIAppForm& form = *f->form;
    showActive(form);
    QStringList boxes;
    krum::platform::setErrorBoxHook(
        [&](const QString& caption, const QString& text) { boxes << caption + ": " + text; });
    QTest::keyClick(&form, Qt::Key_F1);
    krum::platform::setErrorBoxHook({});
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(QStringLiteral("КРУМЬ'96: Руководство пользователя не "
                                                "установлено: ")) &&
                 boxes[0].endsWith(QStringLiteral("share/doc/krum/guide.md.")),
             qPrintable(boxes[0]));
    auto* exit = child<QPushButton>(form, "Button4");
    QVERIFY(exit->toolTip().contains(QStringLiteral("Ctrl+Q")));
    QVERIFY(child<QPushButton>(form, "Button3")->toolTip().contains(QStringLiteral("сразу")));
    QSignalSpy clicked(exit, &QPushButton::clicked);
    QTest::keyClick(child(form, "Edit1"), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!form.isVisible());
}

// Ctrl+F in the reference window finds a word of its text, and F3 the next one, from the top
// again after the last.
void TestConveniences::findInReferenceText() {
    std::unique_ptr<Form> f(streetForm());
    TAboutBox2 reference;
    f->form->setInfoWindows(nullptr, &reference);
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    auto* memo = reference.Memo1;
    for (const char* line : {"Город основан на реке.", "Первая школа", "Вторая школа"})
        memo->appendLine(QString::fromUtf8(line));
    memo->moveCursor(QTextCursor::Start); // as the window opens on its text
    QTimer::singleShot(0, [] {
        if (auto* ask = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            ask->setTextValue(QStringLiteral("ШКОЛА"));
            ask->accept();
        }
    });
    QTest::keyClick(&reference, Qt::Key_F, Qt::ControlModifier);
    const auto found = [memo] {
        const QTextCursor c = memo->textCursor();
        return std::pair{c.block().text(), c.selectedText()};
    };
    const auto first = std::pair(QStringLiteral("Первая школа"), QStringLiteral("школа"));
    const auto second = std::pair(QStringLiteral("Вторая школа"), QStringLiteral("школа"));
    QCOMPARE(found(), first);
    QVERIFY(QTest::qWaitForWindowActive(&reference));
    QTest::keyClick(&reference, Qt::Key_F3);
    QCOMPARE(found(), second);
    QTest::keyClick(&reference, Qt::Key_F3);
    QCOMPARE(found(), first);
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
void TestConveniences::streetTooltip() {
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
    // At 200 m too, a display point three quarters of its map point; not at the smaller scales,
    // where the pointer covers several streets.
    child<QPushButton>(form, "But1_1")->click();
    QCOMPARE(tipShownOver(image, {750, 529}), tipText(QStringLiteral("Вишнёвая")));
    QCOMPARE(tipShownOver(image, {750, 545}), QString());
    child<QPushButton>(form, "But_500")->click();
    QCOMPARE(tipShownOver(image, {500, 352}), QString());
    QVERIFY(f->mapIsPristine());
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
    // ... and the way out of it, since Tab is text there.
    const QString ctrlTab = QStringLiteral("Tab вводит табуляцию; Ctrl+Tab — к следующему полю");
    QCOMPARE(tipShownOver(memo->viewport(), {5, 5}),
             tipText(QStringLiteral("ООО «Очень длинное название фирмы»\nВишнёвая 5\n"
                                    "тел. 2-34-56\nфакс 2-34-57\n\n") +
                     ctrlTab));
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
    QCOMPARE(tipShownOver(memo->viewport(), {5, 5}), tipText(ctrlTab));
    note->clearLines();
    QCOMPARE(tipShownOver(note->viewport(), {5, 5}), QString()); // nothing to show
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
