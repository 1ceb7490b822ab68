// SPDX-License-Identifier: GPL-3.0-or-later
// The long random session: seeded random user actions on the real main window over the shipped
// city, with the window's invariants checked after every action. A broken one names the seed
// and the action, which replay:
//
//   KRUM_SOAK_SEED=<seed> KRUM_SOAK_ACTIONS=<index + 1> KRUM_SOAK_TRACE=1 test_soak randomSession
//
// KRUM_SOAK_ACTIONS sets the length (10 000 unless given; `make soak` runs 100 000 with a new
// seed each time), KRUM_SOAK_TRACE=1 prints every action. eachKindOnce is the short scripted
// session of one action of every kind, also the one run under valgrind.

#include "session.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <deque>

using soak::Session;

namespace {

// Fixed, so that a run without KRUM_SOAK_SEED starts from the same seed each time.
constexpr std::uint64_t kDefaultSeed = 19960101;
constexpr int kDefaultActions = 10000;

// Reads a decimal number. An unset or empty variable, or text that is no number, gives the
// fallback; 0 counts as a number, so KRUM_SOAK_ACTIONS=0 means no actions at all.
std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    bool ok = false;
    const std::uint64_t v = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? v : fallback;
}

// The C++ standard fixes the output of mt19937_64 but not the algorithm of its distributions,
// hence the plain modulo. With n of 1 or less, below() returns 0 and leaves the engine untouched,
// which also avoids a division by zero; the caller must still make sure that an element 0 exists.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : engine_(seed) {}
    // Uniform enough over 0..n-1 and the same on every standard library.
    int below(int n) { return n <= 1 ? 0 : int(engine_() % std::uint64_t(n)); }
    // chance(70) holds for the draws 0 to 69, thus 70 times in 100.
    bool chance(int percent) { return below(100) < percent; }

  private:
    std::mt19937_64 engine_;
};

// Whatever is neither left nor middle is called right, so a further button drawn in press() needs
// a name here.
QString buttonName(Qt::MouseButton b) {
    return b == Qt::LeftButton     ? QStringLiteral("left")
           : b == Qt::MiddleButton ? QStringLiteral("middle")
                                   : QStringLiteral("right");
}

// The seeded actions, each returning what it did.
class RandomUser {
  public:
    // Needs a session whose start() succeeded, as form() and ui() dereference what start() sets.
    // The references end with Session::shutdown(), so no act() may follow it.
    RandomUser(Session& session, std::uint64_t seed)
        : s_(session), f_(session.form()), ui_(session.ui()), r_(seed) {}

    // One draw from 0 to 109 chooses the kind, with these weights: tick 30, press 15, button 18,
    // choose 15, type 14, scroll 5, resize 2, exit button 1, convenience 10. The range from 100 up
    // is tested first, since it would otherwise fall through to the exit button. Changing a
    // weight, or the number of draws an action makes, changes what an old seed replays.
    QString act() {
        const int w = r_.below(110);
        if (w >= 100) return convenience();
        if (w < 30) return tick();
        if (w < 45) return press();
        if (w < 63) return button();
        if (w < 78) return choose();
        if (w < 92) return type();
        if (w < 97) return scroll();
        if (w < 99) return resize();
        // Session::click shows the window again after this button, so the next action finds one.
        s_.click(ui_.Button4);
        return QStringLiteral("Button4, the window opened again");
    }

  private:
    QString tick() {
        // Half the ticks go to Timer1, four in ten to Timer2, one in ten to Timer3.
        const int w = r_.below(10);
        const int timer = w < 5 ? 1 : w < 9 ? 2 : 3;
        s_.tick(timer);
        return QStringLiteral("tick Timer%1").arg(timer);
    }

    // Anywhere in view, or near a street's vertex or an organisation in view.
    QString press() {
        // Left, middle and right get 50, 20 and 30 percent. Only the right button makes
        // Session::press expect a modal window.
        const int w = r_.below(10);
        const Qt::MouseButton b = w < 5   ? Qt::LeftButton
                                  : w < 7 ? Qt::MiddleButton
                                          : Qt::RightButton;
        const QRect view = s_.visibleMap();
        QPoint at(view.left() + r_.below(view.width()), view.top() + r_.below(view.height()));
        // Half the presses aim at something on the map; a uniformly random point would seldom hit
        // a street or an organisation.
        if (r_.chance(50)) {
            // The tables hold full-size coordinates, while the press needs display ones. At scale
            // 0.25 an x of 1000 becomes 250, and the scatter of -6 to 6 then gives 244 to 256.
            const double f = s_.state().MapScale;
            QList<QPoint> near;
            // The scatter comes before the test for being in view, so an object just past the edge
            // can still give a point inside. Two numbers are drawn for each object, in view or
            // not.
            const auto consider = [&](int x, int y) {
                const QPoint p(int(x * f) + r_.below(13) - 6, int(y * f) + r_.below(13) - 6);
                if (view.contains(p)) near << p;
            };
            const krum::MapDatabase& db = s_.db();
            // Records are counted from 1, the points of a polyline from 0.
            for (int s = 1; s <= db.StreetCount(); ++s)
                for (int k = 0; k < krum::polylineLength(db.Streets[s]); ++k)
                    consider(db.Streets[s].Points[k].X, db.Streets[s].Points[k].Y);
            // Coordinates are narrowed to 16 bits, as Session::checkMap does when it places the
            // marker.
            for (int k = 1; k <= db.FirmCount(); ++k)
                consider(std::int16_t(db.Firms[k].X), std::int16_t(db.Firms[k].Y));
            for (int k = 1; k <= db.OfficeCount(); ++k)
                consider(std::int16_t(db.Offices[k].X), std::int16_t(db.Offices[k].Y));
            // Each candidate is equally likely, so a street with many vertices in view is hit more
            // often. With no candidate the random point stands.
            if (!near.isEmpty()) at = near[r_.below(near.size())];
        }
        s_.press(b, at);
        return QStringLiteral("%1 press at %2, %3").arg(buttonName(b)).arg(at.x()).arg(at.y());
    }

    QString button() {
        // Button4 is left out because act() gives it a weight of its own.
        const QList<QPushButton*> buttons{ui_.Button1,   ui_.Button2,  ui_.Button3,  ui_.Button5,
                                          ui_.BitBtnL,   ui_.BitBtnUp, ui_.BitBtnRi, ui_.BitBtnDown,
                                          ui_.But_1000,  ui_.But_500,  ui_.But1_1,   ui_.But1_15,
                                          ui_.ButStreet, ui_.ButAdm,   ui_.ButKom};
        QPushButton* b = buttons[r_.below(buttons.size())];
        s_.click(b);
        return b->objectName();
    }

    // A directory button when no list is shown, as a user opens one.
    QString openDirectory() {
        QPushButton* b = QList<QPushButton*>{ui_.ButStreet, ui_.ButAdm, ui_.ButKom}[r_.below(3)];
        s_.click(b);
        return b->objectName() + QStringLiteral(" (to open a list)");
    }

    QString choose() {
        QList<krum::platform::ListBox*> shown;
        // isVisibleTo asks whether the list would show if the form did, so the answer does not
        // depend on the form itself being on screen. Empty lists are skipped, as there is no item
        // to draw.
        for (auto* l : {ui_.ListBox1, ui_.ListBox2, ui_.ListBox3})
            if (l->isVisibleTo(&f_) && l->count() > 0) shown << l;
        if (shown.isEmpty()) return openDirectory();
        krum::platform::ListBox* list = shown[r_.below(shown.size())];
        // Seven in ten are clicks. The other three split again at 20 percent: 6 in 100 type a
        // character and 24 in 100 press a navigation key.
        if (r_.chance(70)) {
            const int i = r_.below(list->count());
            s_.chooseItem(list, i);
            return QStringLiteral("click on %1 item %2").arg(list->objectName()).arg(i);
        }
        const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up,       Qt::Key_Home,
                                Qt::Key_End,  Qt::Key_PageDown, Qt::Key_PageUp};
        if (r_.chance(20)) {
            // The character may have no byte in Windows-1251, so the list's key handling meets
            // those as well.
            const QString letter =
                soak::typedCharacters()[r_.below(soak::typedCharacters().size())];
            s_.typeText(list, letter);
            return QStringLiteral("key \"%1\" in %2").arg(letter, list->objectName());
        }
        const Qt::Key k = keys[r_.below(6)];
        s_.key(list, k);
        return QStringLiteral("key %1 in %2").arg(QKeySequence(k).toString(), list->objectName());
    }

    QString type() {
        QList<QLineEdit*> shown;
        for (QLineEdit* e : {ui_.Edit1, ui_.Edit2})
            if (e->isVisibleTo(&f_)) shown << e;
        // With no search box in view this action only opens a directory; the typing is left to a
        // later draw.
        if (shown.isEmpty()) {
            QPushButton* b = r_.chance(50) ? ui_.ButStreet : ui_.ButKom;
            s_.click(b);
            return b->objectName() + QStringLiteral(" (to open a search box)");
        }
        QLineEdit* edit = shown[r_.below(shown.size())];
        const QString where = edit->objectName();
        // The shares are 55 percent one character, 15 the start of a real name, 15 Backspace, 10
        // clearing the box and 5 a character put in front.
        const int w = r_.below(100);
        if (w < 55) {
            const QString c = soak::typedCharacters()[r_.below(soak::typedCharacters().size())];
            s_.typeText(edit, c);
            return QStringLiteral("type \"%1\" in %2").arg(c, where);
        }
        // Random letters rarely spell a name, so this branch takes one from the tables: a street
        // for Edit1, otherwise a firm. If no record is available the name stays empty and nothing
        // is typed.
        if (w < 70) {
            const krum::MapDatabase& db = s_.db();
            QString name;
            if (edit == ui_.Edit1 && db.StreetCount() > 0)
                name = soak::decoded(db.Streets[1 + r_.below(db.StreetCount())].Name.view());
            else if (db.FirmCount() > 0)
                name = soak::decoded(db.Firms[1 + r_.below(db.FirmCount())].Name.view());
            const QString prefix = name.left(1 + r_.below(4));
            // One key event for each character, so the box sees the prefix grow from one letter up
            // to at most four.
            for (const QChar c : prefix)
                s_.typeText(edit, QString(c));
            return QStringLiteral("type \"%1\" in %2").arg(prefix, where);
        }
        if (w < 85) {
            s_.key(edit, Qt::Key_Backspace);
            return QStringLiteral("Backspace in ") + where;
        }
        if (w < 95) {
            s_.key(edit, Qt::Key_A, Qt::ControlModifier);
            s_.key(edit, Qt::Key_Delete);
            return QStringLiteral("select all, Delete in ") + where;
        }
        // Home moves the cursor to the front, so the character goes before the existing text
        // instead of after it.
        s_.key(edit, Qt::Key_Home);
        const QString c = soak::typedCharacters()[r_.below(soak::typedCharacters().size())];
        s_.typeText(edit, c);
        return QStringLiteral("Home, type \"%1\" in %2").arg(c, where);
    }

    QString scroll() {
        const Qt::Orientation o = r_.chance(50) ? Qt::Horizontal : Qt::Vertical;
        // Both 0 and 1000 can be drawn, so the bar reaches either end. Session::scrollTo scales
        // the value: 700 on a bar from 0 to 1500 gives 1050.
        const int at = r_.below(1001);
        s_.scrollTo(o, at);
        return QStringLiteral("%1 scroll bar to %2/1000")
            .arg(o == Qt::Horizontal ? "horizontal" : "vertical")
            .arg(at);
    }

    // A drag of the map, a key on it, Ctrl+wheel at a point, or a word in the finder.
    QString convenience() {
        // Drags and map keys get 35 percent each, the wheel and the finder 15 each. As this whole
        // group has 10 chances in 110, the finder comes up in about 1.4 percent of all actions.
        const int w = r_.below(100);
        const QRect view = s_.visibleMap();
        if (w < 35) {
            const QPoint from(view.left() + r_.below(view.width()),
                              view.top() + r_.below(view.height()));
            // Each axis moves by -300 to 300, so the pointer may leave the view, or not move at
            // all.
            const QPoint by(r_.below(601) - 300, r_.below(601) - 300);
            const int steps = 1 + r_.below(6);
            s_.drag(from, by, steps);
            return QStringLiteral("drag from %1, %2 by %3, %4 in %5 moves")
                .arg(from.x())
                .arg(from.y())
                .arg(by.x())
                .arg(by.y())
                .arg(steps);
        }
        if (w < 70) {
            // The last two combinations open the magnifier, and Session::mapKey expects one modal
            // window for exactly these. A new key that opens a window must be added there too, or
            // check() reports a wrong count.
            const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
                {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},
                {Qt::Key_Up, Qt::NoModifier},        {Qt::Key_Down, Qt::NoModifier},
                {Qt::Key_PageUp, Qt::NoModifier},    {Qt::Key_PageDown, Qt::NoModifier},
                {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_End, Qt::NoModifier},
                {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_End, Qt::ControlModifier},
                {Qt::Key_Menu, Qt::NoModifier},      {Qt::Key_F10, Qt::ShiftModifier}};
            const auto [k, mods] = keys[r_.below(int(std::size(keys)))];
            s_.mapKey(k, mods);
            return QStringLiteral("key %1 on the map").arg(QKeySequence(int(mods) | k).toString());
        }
        if (w < 85) {
            const QSize visible = ui_.ScrollBox1->visibleSize();
            const QPoint at(r_.below(visible.width()), r_.below(visible.height()));
            // From -2 to 2; a 0 still sends a wheel event, one without any turn.
            const int notches = r_.below(5) - 2;
            s_.wheel(at, notches, Qt::ControlModifier);
            return QStringLiteral("Ctrl+wheel %1 at %2, %3").arg(notches).arg(at.x()).arg(at.y());
        }
        // A piece of a name, in any case, as a user remembers it.
        const krum::MapDatabase& db = s_.db();
        QString name = r_.chance(50) && db.StreetCount() > 0
                           ? soak::decoded(db.Streets[1 + r_.below(db.StreetCount())].Name.view())
                       : db.FirmCount() > 0
                           ? soak::decoded(db.Firms[1 + r_.below(db.FirmCount())].Name.view())
                           : QStringLiteral("а");
        // The piece may start anywhere and is cut at the end of the name: from a name of 6
        // letters, start 4 and length 5 leave 2 letters.
        const int start = r_.below(int(name.size()));
        QString word = name.mid(start, 1 + r_.below(5));
        if (r_.chance(30)) word = word.toLower();
        // A blank piece is replaced by a letter. With an empty text Session::useFinder would type
        // nothing and the dialog would merely be accepted.
        if (word.trimmed().isEmpty()) word = QStringLiteral("а");
        // If the finder lists fewer entries than this, Session::useFinder rejects the dialog, so
        // leaving without a choice is covered too.
        const int row = r_.below(4);
        s_.find(word, row);
        return QStringLiteral("finder \"%1\", entry %2").arg(word).arg(row);
    }

    QString resize() {
        if (r_.chance(50)) {
            // An empty size is the request to maximise.
            s_.resizeWindow({});
            return QStringLiteral("maximise");
        }
        const QSize size(300 + r_.below(1100), 250 + r_.below(850));
        s_.resizeWindow(size);
        return QStringLiteral("restore and resize to %1 x %2").arg(size.width()).arg(size.height());
    }

    // The seed alone does not decide an action: the lists shown, the part of the map in view and
    // the scale also steer the draws. That is why a replay must run from the start.
    Session& s_;
    TSDIAppForm& f_;
    const krumtest::MainControls& ui_;
    Rng r_;
};

} // namespace

// QtTest runs each private slot as a test. Both build their own Session in the same process, so
// whatever one leaves in the application or the event queue would reach the next.
class TestSoak : public QObject {
    Q_OBJECT
  private slots:
    void eachKindOnce();
    void randomSession();
};

// Start-up, one action of each kind, shutdown.
void TestSoak::eachKindOnce() {
    Session s;
    // A failed QVERIFY2 returns from the test at once; the destructor of Session then still takes
    // back the printer and the error box hook.
    QVERIFY2(s.start(), qPrintable(s.fault));
    const krumtest::MainControls& ui = s.ui();
    const krum::MapDatabase& db = s.db();
    // The steps below read Streets[2] and Firms[1] and choose organisations, so the tables must
    // hold that much.
    QVERIFY(db.StreetCount() > 1 && db.OfficeCount() > 0 && db.FirmCount() > 0);

    // A green pixel of the map, for a press that names the area.
    QPoint green;
    // Every seventh pixel in both directions is enough to find an area. The break leaves only the
    // inner loop; the outer one stops because the point is no longer null.
    for (int y = 0; y < krum::kMapHeight && green.isNull(); y += 7)
        for (int x = 0; x < krum::kMapWidth; x += 7)
            if (s.pristine().pixel(x, y) == krum::legend::kGreen) {
                green = {x, y};
                break;
            }
    const krum::TMapPoint first = db.Streets[1].Points[0];
    // Session::check lets the firm table be reordered, so this letter belongs to the record that
    // is first at start-up, while the finder step near the end reads Firms[1] afresh.
    const QString firmLetter = soak::decoded(db.Firms[1].Name.view()).left(1);
    const QString streetLetter = soak::decoded(db.Streets[2].Name.view()).left(1);

    // A character outside the code page must reach the box, or the step would test nothing.
    QStringList missed;
    // Misses are gathered and verified after the loop, since a QVERIFY in here would return from
    // the lambda only and not end the test.
    const auto typed = [&](QLineEdit* edit, const QString& text) {
        s.typeText(edit, text);
        if (!edit->text().endsWith(text)) missed << edit->objectName() + ": " + edit->text();
    };
    // The order matters, as a step works on what earlier ones left: a directory is opened before
    // its category is chosen, and the category before the organisation. The lambdas hold
    // references to the locals above, and the name of a step appears in the failure message.
    const QList<std::pair<const char*, std::function<void()>>> steps{
        {"left press on a street at 1 km",
         [&] {
             // The 1 km scale has the factor 0.25, so a vertex at x 1000 is pressed at 250.
             s.press(Qt::LeftButton, {first.X / 4, first.Y / 4});
         }},
        {"street blink shown", [&] { s.tick(1); }},
        {"street blink hidden", [&] { s.tick(1); }},
        {"street blink shown again", [&] { s.tick(1); }},
        {"right press: the magnifier",
         [&] {
             // Undivided here, as at 125 m the factor is 1 and display coordinates equal those of
             // the table.
             s.press(Qt::RightButton, {first.X, first.Y});
         }},
        {"middle press on a green area", [&] { s.press(Qt::MiddleButton, green); }},
        {"history", [&] { s.click(ui.Button1); }},
        {"telephones", [&] { s.click(ui.Button5); }},
        {"about", [&] { s.click(ui.Button2); }},
        {"print", [&] { s.click(ui.Button3); }},
        {"arrow right", [&] { s.click(ui.BitBtnRi); }},
        {"arrow down", [&] { s.click(ui.BitBtnDown); }},
        {"arrow left", [&] { s.click(ui.BitBtnL); }},
        {"arrow up", [&] { s.click(ui.BitBtnUp); }},
        {"1 km", [&] { s.click(ui.But_1000); }},
        {"500 m", [&] { s.click(ui.But_500); }},
        {"200 m", [&] { s.click(ui.But1_1); }},
        {"125 m", [&] { s.click(ui.But1_15); }},
        {"street directory", [&] { s.click(ui.ButStreet); }},
        {"street search", [&] { s.typeText(ui.Edit1, streetLetter); }},
        {"street search outside the code page", [&] { typed(ui.Edit1, QStringLiteral("中")); }},
        {"street search: Backspace", [&] { s.key(ui.Edit1, Qt::Key_Backspace); }},
        {"street chosen by a click", [&] { s.chooseItem(ui.ListBox1, 1); }},
        {"next street by a key", [&] { s.key(ui.ListBox1, Qt::Key_Down); }},
        {"administrative directory", [&] { s.click(ui.ButAdm); }},
        {"administrative category", [&] { s.chooseItem(ui.ListBox2, 0); }},
        {"administrative organisation", [&] { s.chooseItem(ui.ListBox1, 1); }},
        {"marker shown", [&] { s.tick(2); }},
        {"marker hidden", [&] { s.tick(2); }},
        {"marker shown again", [&] { s.tick(2); }},
        {"commercial directory", [&] { s.click(ui.ButKom); }},
        {"commercial category", [&] { s.chooseItem(ui.ListBox3, 0); }},
        {"commercial organisation", [&] { s.chooseItem(ui.ListBox1, 1); }},
        {"name search", [&] { s.typeText(ui.Edit2, firmLetter); }},
        {"name search outside the code page", [&] { typed(ui.Edit2, QStringLiteral("😀")); }},
        {"name search cleared",
         [&] {
             s.key(ui.Edit2, Qt::Key_A, Qt::ControlModifier);
             s.key(ui.Edit2, Qt::Key_Delete);
         }},
        {"clock", [&] { s.tick(3); }},
        {"horizontal scroll bar", [&] { s.scrollTo(Qt::Horizontal, 700); }},
        {"vertical scroll bar", [&] { s.scrollTo(Qt::Vertical, 300); }},
        {"restored and resized",
         [&] {
             s.resizeWindow({640, 480});
         }},
        {"maximised", [&] { s.resizeWindow({}); }},
        {"drag the map",
         [&] {
             // Four moves of -30, 20 each, the last one ending exactly at -120, 80 from the start.
             s.drag({300, 300}, {-120, 80}, 4);
         }},
        {"Ctrl+wheel over the map",
         [&] {
             s.wheel({200, 150}, 1, Qt::ControlModifier);
         }},
        {"PageDown on the map", [&] { s.mapKey(Qt::Key_PageDown); }},
        {"menu key on the map", [&] { s.mapKey(Qt::Key_Menu); }},
        {"a street in the finder", [&] { s.find(streetLetter.toLower(), 0); }},
        {"an organisation in the finder",
         [&] { s.find(soak::decoded(db.Firms[1].Name.view()).mid(1, 3), 0); }},
        {"exit and open again", [&] { s.click(ui.Button4); }},
    };
    int i = 0;
    for (const auto& [what, act] : steps) {
        act();
        // The count starts at 1 because check(0), used by start(), does not yet compare the size
        // of Image1 and the text of Label4 at full scale.
        QVERIFY2(s.check(++i), qPrintable(QStringLiteral("after \"%1\": %2").arg(what, s.fault)));
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join("; ")));
    // Has to come before shutdown(), which destroys the start-up object through which the database
    // was obtained.
    QVERIFY(s.streetsUnchanged());
    QCOMPARE(s.shutdown(), 0);
}

void TestSoak::randomSession() {
    const std::uint64_t seed = envNumber("KRUM_SOAK_SEED", kDefaultSeed);
    const int actions = int(envNumber("KRUM_SOAK_ACTIONS", kDefaultActions));
    const bool trace = qEnvironmentVariableIntValue("KRUM_SOAK_TRACE") != 0;
    // Printed before start-up, so the seed is in the log even if the process dies during the
    // session.
    qInfo("seed %llu, %d actions", static_cast<unsigned long long>(seed), actions);

    Session s;
    QVERIFY2(s.start(), qPrintable(s.fault));
    // Built only after start(), which creates the window and the controls it refers to.
    RandomUser user(s, seed);
    std::deque<QString> recent; // the last actions, for the report
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < actions; ++i) {
        const QString what = user.act();
        // An action is named only once it has returned, so after a crash inside one the trace ends
        // with the action before it. Printing ahead of check() keeps the name if the check itself
        // crashes.
        if (trace) std::fprintf(stderr, "%d: %s\n", i, qPrintable(what)); // no limit on lines
        recent.push_back(QStringLiteral("  %1: %2").arg(i).arg(what));
        if (recent.size() > 20) recent.pop_front();
        if (!s.check(i + 1)) {
            QStringList last(recent.begin(), recent.end());
            // The index counts from 0, so a failure at action 41 needs 42 actions to replay; hence
            // i + 1 for %6. The seed fills %1 in both places.
            QFAIL(qPrintable(QStringLiteral("seed %1, action %2 (%3): %4\nlast actions:\n%5\n"
                                            "replay: KRUM_SOAK_SEED=%1 KRUM_SOAK_ACTIONS=%6 "
                                            "KRUM_SOAK_TRACE=1 test_soak randomSession")
                                 .arg(seed)
                                 .arg(i)
                                 .arg(what, s.fault, last.join('\n'))
                                 .arg(i + 1)));
        }
        // Nothing is printed for the last action, as the summary follows: 100000 actions give nine
        // progress lines, the default 10000 none.
        if ((i + 1) % 10000 == 0 && i + 1 < actions)
            qInfo("%d actions, %.1f s", i + 1, clock.elapsed() / 1000.0);
    }
    // Streets are compared once, byte for byte, and not in every check(), so a failure here does
    // not tell which action caused it.
    QVERIFY2(s.streetsUnchanged(), "the street table or the grid changed");
    // The outline and marker figures count checks that found one drawn, and the modal windows
    // include those closed during start-up. Figures near zero mean the session hardly exercised
    // these parts.
    qInfo("%d actions in %.1f s; %d modal windows closed, %d pages printed; outline drawn after "
          "%d actions, marker after %d",
          actions, clock.elapsed() / 1000.0, s.modalsClosed, s.pagesPrinted(), s.outlinesSeen,
          s.markersSeen);
    QCOMPARE(s.shutdown(), 0);
}

// QtTest ends a test function after 300 s unless told otherwise; the random session's limit
// follows its length instead: a generous 20 ms an action (about 1 ms here, 3.3 ms under the
// sanitizers), and never below QtTest's own. A limit given in QTEST_FUNCTION_TIMEOUT stands.
int main(int argc, char** argv) {
    constexpr std::uint64_t kMsPerAction = 20;
    constexpr std::uint64_t kQtTestLimitMs = 300000;
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        // With 100000 actions the limit is 2000 s. The default 10000 would give 200 s, so QtTest's
        // 300 s stands; the two meet at 15000 actions.
        const std::uint64_t actions = envNumber("KRUM_SOAK_ACTIONS", kDefaultActions);
        // Must be set before qExec, which starts the tests; the limit then holds for each test
        // function, the scripted one included.
        qputenv("QTEST_FUNCTION_TIMEOUT",
                QByteArray::number(qulonglong(std::max(kQtTestLimitMs, actions * kMsPerAction))));
    }
    QApplication app(argc, argv);
    // A fixed 96 dpi, as QTEST_MAIN also sets, keeps font sizes from depending on the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSoak test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soak.moc"
