// SPDX-License-Identifier: GPL-3.0-or-later
// The street directory and the organisation directories of the main window: the searches as
// the user types, the category lists over tables reordered in place, what a choice shows, and
// that the side panel and the map picture stay sound over any sequence of actions.

#include "formfixture.h"

#include "listbox.h"
#include "memo.h"
#include "picturecontrol.h"
#include "scrollbox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>

using fixture::Form;
using fixture::street;
using krum::platform::ListBox;

namespace {

// Streets in name order; the last one lies in the far corner of the map.
Form* cityWithStreets() {
    return new Form({street("1-я Линия", {{600, 700}, {700, 700}}),
                     street("Берёзовая улица", {{800, 900}, {900, 950}}),
                     street("Сад?", {{1000, 500}, {1100, 500}}),
                     street("Садовая улица", {{700, 1200}, {900, 1200}}),
                     street("Садовый переулок", {{1950, 1985}, {1900, 1900}})});
}

struct Org {
    const char* name;
    int category;
    int x, y;
    const char* note = "";
    const char* street = "Садовая улица";
    const char* house = "5";
    const char* phone = "21-45-67";
    const char* fax = "";
};

template <class Rec> Rec record(const Org& o) {
    Rec r{};
    const auto cp = [](const char* utf8) { return krum::utf8ToCp1251(utf8).value(); };
    r.Name.assign(cp(o.name));
    r.Street.assign(cp(o.street));
    r.House.assign(cp(o.house));
    r.Phone.assign(cp(o.phone));
    r.Fax.assign(cp(o.fax));
    r.Note.assign(cp(o.note));
    r.Category = decltype(r.Category)(o.category);
    r.X = o.x;
    r.Y = o.y;
    return r;
}

// Six firms: categories 0, 1, 0, 12 (no category of the list), 1, 0; four offices.
void addOrganisations(Form& f) {
    const Org firms[] = {{"Хлебный дом", 0, 300, 318, "Свежий хлеб каждый день."},
                         {"Автосервис", 1, 838, 700},
                         {"Зерно", 0, 500, 600},
                         {"Вне разделов", 12, 900, 900},
                         {"Реклама-Плюс", 1, 1000, 1512, "Щиты и вывески."},
                         {"Булочная", 0, 1500, 400}};
    int k = 0;
    for (const Org& o : firms)
        f.db.Firms[++k] = record<krum::TFirmRec>(o);
    f.db.Firms.setCount(k);
    const Org offices[] = {{"Городская администрация", 0, 400, 320, "Приёмные дни: вторник.",
                            "Садовая улица", "12", "22-10-00", "22-10-01"},
                           {"Драматический театр", 1, 810, 1510},
                           {"Краеведческий музей", 2, 520, 960, "Открыт с 10 до 18."},
                           {"Музей мёда", 2, 1200, 300}};
    k = 0;
    for (const Org& o : offices)
        f.db.Offices[++k] = record<krum::TOfficeRec>(o);
    f.db.Offices.setCount(k);
}

// As the user types, one key per character (QTest::keyClicks takes Latin-1 only).
void type(QWidget* edit, const QString& text) {
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// As the user chooses: the selection, then the list's own event.
void choose(ListBox* list, int index) {
    list->setItemIndex(index);
    emit list->userChose();
}

QStringList items(const ListBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

template <class Table> QStringList tableNames(const Table& table, int from = 1) {
    QStringList out;
    for (int k = from; k <= table.count(); ++k)
        out << QString::fromStdU16String(krum::decodeCp1251(table[k].Name.view()));
    return out;
}

bool shown(const QWidget* w) {
    return !w->isHidden();
}

// At most one of the four that share the lower part of the side panel.
int sharedAreaShown(const TSDIAppForm& form) {
    const krumtest::MainControls ui(form);
    return shown(ui.GroupBox2) + shown(ui.ListBox1) + shown(ui.ListBox2) + shown(ui.ListBox3);
}

QPoint viewAt(const TSDIAppForm& form) {
    const krumtest::MainControls ui(form);
    return {ui.ScrollBox1->horzPosition(), ui.ScrollBox1->vertPosition()};
}

// Where centring on (x, y) puts the view of this window (its points lie away from the right
// and bottom edges, or in the far corner).
QPoint centredOn(const TSDIAppForm& form, int x, int y) {
    const krumtest::MainControls ui(form);
    const krum::platform::ScrollBox& box = *ui.ScrollBox1;
    const QSize visible = box.visibleSize();
    return {std::clamp(x - box.outerWidth() / 2, 0, krum::kMapWidth - visible.width()),
            std::clamp(y - box.outerHeight() / 2, 0, krum::kMapHeight - visible.height())};
}

const QString kFirmCategoryHeader = QStringLiteral("   *** Разделы поиска *** ");
const QString kOfficeCategoryHeader = QStringLiteral("  ***  Разделы поиска  *** ");
const QString kFirmSearchHeader = QStringLiteral(" ***  Разделы поиска  ***");

} // namespace

class TestDirectories : public QObject {
    Q_OBJECT
  private slots:
    void streetSearch_data();
    void streetSearch();
    void streetButtonWithTextSearchesFirst();
    void streetButtonWithEmptyBoxDoesNotMove();
    void streetSearchOverNoList();
    void headers();
    void emptyCategoryAndBack_data();
    void emptyCategoryAndBack();
    void categoriesFromTheOrderLeft();
    void codeOutsideTheListFoundByName();
    void nameSearch_data();
    void nameSearch();
    void organisationShown_data();
    void organisationShown();
    void noteBoxAfterOneWithoutNote_data();
    void noteBoxAfterOneWithoutNote();
    void commercialButtonClosesTheResults();
    void focusLeavesAHiddenControl();
    void anySequenceKeepsPanelAndMapSound();
};

// Typed at 1 km into the street box: the street chosen, at 125 m, centred, blinking.
void TestDirectories::streetSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<int>("street");

    QTest::newRow("several names: the first in list order") << "Садов" << 0 << 4;
    QTest::newRow("a shorter name first") << "Сад" << 0 << 3;
    QTest::newRow("a whole name") << "Садовый переулок" << 0 << 5;
    QTest::newRow("no name begins with it: the first street") << "Парк" << 0 << 1;
    QTest::newRow("lower-case first letter") << "садовая" << 0 << 1;
    QTest::newRow("deleted to empty: the first street") << "Садов" << 5 << 1;
    QTest::newRow("a character outside the code page matches nothing") << "Сад☃" << 0 << 1;
}

void TestDirectories::streetSearch() {
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(int, street);
    std::unique_ptr<Form> f(cityWithStreets());
    TSDIAppForm& form = *f->form;
    auto& ui = f->ui;
    ui.But_1000->click();
    ui.ButStreet->click();
    type(ui.Edit1, typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(ui.Edit1, Qt::Key_Backspace);

    QCOMPARE(ui.ListBox1->itemIndex(), street - 1);
    QCOMPARE(int(f->state.SelStreet), street);
    QCOMPARE(f->state.MapScale, 1.0);
    QCOMPARE(ui.Label4->text(), QStringLiteral("125 м"));
    QCOMPARE(ui.Memo1->text(), ui.ListBox1->itemText(street - 1)); // no line break
    const krum::TMapPoint first = f->db.Streets[street].Points[0];
    QCOMPARE(viewAt(form), centredOn(form, first.X, first.Y));
    QVERIFY(f->state.StreetBlink && f->state.StreetShown); // drawn at once
    QVERIFY(!f->mapIsPristine());
    MainWindowProbe::ListBox1Clear(form);
    QVERIFY(f->mapIsPristine());
}

// Clearing the box comes first, while the street list is still shown: the search with an
// empty text shows the first street, then the rest stops its blink and lists anew.
void TestDirectories::streetButtonWithTextSearchesFirst() {
    std::unique_ptr<Form> f(cityWithStreets());
    TSDIAppForm& form = *f->form;
    auto& ui = f->ui;
    ui.ButStreet->click();
    type(ui.Edit1, QStringLiteral("Садов"));
    ui.But_1000->click();
    QCOMPARE(f->state.MapScale, 0.25);

    ui.ButStreet->click();
    QCOMPARE(f->state.MapScale, 1.0);
    QCOMPARE(viewAt(form), centredOn(form, 600, 700));
    QCOMPARE(int(f->state.SelStreet), 1);
    QVERIFY(!f->state.StreetBlink);
    QVERIFY(f->mapIsPristine());
    QCOMPARE(ui.Edit1->text(), QString());
    QVERIFY(shown(ui.Edit1));
    QCOMPARE(items(ui.ListBox1), tableNames(f->db.Streets));
    QCOMPARE(ui.ListBox1->itemIndex(), -1);
    QCOMPARE(ui.Memo1->text(), QString());
}

void TestDirectories::streetButtonWithEmptyBoxDoesNotMove() {
    std::unique_ptr<Form> f(cityWithStreets());
    TSDIAppForm& form = *f->form;
    auto& ui = f->ui;
    ui.But_1000->click();
    ui.ScrollBox1->setHorzPosition(60);
    ui.Memo1->setFirstLine(QStringLiteral("Жилой массив"));

    ui.ButStreet->click();
    QCOMPARE(f->state.MapScale, 0.25);
    QCOMPARE(viewAt(form), QPoint(60, 0));
    QCOMPARE(int(f->state.SelStreet), 0);
    QVERIFY(f->state.StreetMode && !f->state.FirmMode && !f->state.OfficeMode);
    QCOMPARE(ui.ListBox1->itemIndex(), -1);
    QCOMPARE(ui.Memo1->text(), QString());
    for (QWidget* w : {static_cast<QWidget*>(ui.Memo2), static_cast<QWidget*>(ui.Edit2),
                       static_cast<QWidget*>(ui.GroupBox2), static_cast<QWidget*>(ui.ListBox2),
                       static_cast<QWidget*>(ui.ListBox3)})
        QVERIFY2(!shown(w), qPrintable(w->objectName()));
    QVERIFY(shown(ui.ListBox1) && shown(ui.Edit1));
}

// An empty street table, and a list emptied by a press on the map that found a street while
// the box kept its text: the search reads nothing, selects nothing, and nothing moves.
void TestDirectories::streetSearchOverNoList() {
    {
        Form f;
        auto& ui = f.ui;
        ui.But_1000->click();
        ui.ButStreet->click();
        type(ui.Edit1, QStringLiteral("А"));
        QCOMPARE(ui.ListBox1->count(), 0);
        QCOMPARE(ui.ListBox1->itemIndex(), -1);
        QCOMPARE(int(f.state.SelStreet), 0);
        QCOMPARE(f.state.MapScale, 0.25);
        QCOMPARE(ui.Memo1->text(), QString());
        QVERIFY(f.mapIsPristine());
    }
    std::unique_ptr<Form> f(cityWithStreets());
    TSDIAppForm& form = *f->form;
    auto& ui = f->ui;
    ui.ButStreet->click();
    type(ui.Edit1, QStringLiteral("Садов"));
    krumtest::pressMap(ui.Image1, 850, 925); // Берёзовая
    QCOMPARE(int(f->state.SelStreet), 2);
    QVERIFY(f->state.StreetMode);
    QCOMPARE(ui.ListBox1->count(), 0);
    krumtest::tick(ui.Timer1); // its outline drawn
    const QPoint view = viewAt(form);

    ui.ButStreet->click();
    QCOMPARE(int(f->state.SelStreet), 0);
    QCOMPARE(viewAt(form), view);
    QVERIFY(f->mapIsPristine());
    QCOMPARE(items(ui.ListBox1), tableNames(f->db.Streets));
    QCOMPARE(ui.ListBox1->itemIndex(), -1);
}

// The three headers, space for space.
void TestDirectories::headers() {
    std::unique_ptr<Form> f(cityWithStreets());
    addOrganisations(*f);
    auto& ui = f->ui;
    ui.ButKom->click();
    choose(ui.ListBox3, 0);
    QCOMPARE(ui.ListBox1->itemText(0), kFirmCategoryHeader);
    QCOMPARE(kFirmCategoryHeader.size(), 26);
    type(ui.Edit2, QStringLiteral("Х"));
    QCOMPARE(ui.ListBox1->itemText(0), kFirmSearchHeader);
    QCOMPARE(kFirmSearchHeader.size(), 25);
    ui.ButAdm->click();
    choose(ui.ListBox2, 0);
    QCOMPARE(ui.ListBox1->itemText(0), kOfficeCategoryHeader);
    QCOMPARE(kOfficeCategoryHeader.size(), 27);
}

// A category with no members lists the header alone; the header goes back to the categories.
void TestDirectories::emptyCategoryAndBack_data() {
    QTest::addColumn<bool>("offices");
    QTest::newRow("commercial") << false;
    QTest::newRow("administrative") << true;
}

void TestDirectories::emptyCategoryAndBack() {
    QFETCH(bool, offices);
    Form f;
    addOrganisations(f);
    if (offices) f.db.Offices.setCount(2); // no museum left
    auto& ui = f.ui;
    ui.But_1000->click();
    ListBox* categories = offices ? ui.ListBox2 : ui.ListBox3;
    offices ? ui.ButAdm->click() : ui.ButKom->click();
    QVERIFY(shown(categories) && !shown(ui.ListBox1));
    QCOMPARE(shown(ui.Edit2), !offices);

    choose(categories, offices ? 2 : 5);
    QCOMPARE(items(ui.ListBox1),
             QStringList{offices ? kOfficeCategoryHeader : kFirmCategoryHeader});
    QVERIFY(shown(ui.ListBox1) && !shown(categories));

    choose(ui.ListBox1, 0);
    QVERIFY(shown(categories) && !shown(ui.ListBox1));
    QCOMPARE(ui.ListBox1->count(), 0);
    QCOMPARE(shown(ui.Edit2), !offices);
    QVERIFY(!shown(ui.Edit1) && !shown(ui.Memo2));
    QCOMPARE(f.state.MapScale, 0.25);
}

// The table is never put back: the second category's members come in the order the first
// choice left, the same category twice gives the same list, and the name search lists the
// whole table in that order. Every item shows the record at its position.
void TestDirectories::categoriesFromTheOrderLeft() {
    Form f;
    addOrganisations(f);
    auto& ui = f.ui;
    ui.ButKom->click();
    const auto listedAt = [&] {
        const QStringList listed = items(ui.ListBox1).mid(1);
        return listed == tableNames(f.db.Firms).mid(0, listed.size());
    };

    choose(ui.ListBox3, 0);
    const QStringList bread{"Хлебный дом", "Зерно", "Булочная"};
    QCOMPARE(items(ui.ListBox1).mid(1), bread);
    QVERIFY(listedAt());
    choose(ui.ListBox1, 0);
    choose(ui.ListBox3, 0);
    QCOMPARE(items(ui.ListBox1).mid(1), bread);

    choose(ui.ListBox1, 0);
    choose(ui.ListBox3, 1);
    QCOMPARE(items(ui.ListBox1).mid(1), (QStringList{"Реклама-Плюс", "Автосервис"}));
    QVERIFY(listedAt());

    type(ui.Edit2, QStringLiteral("Б"));
    QCOMPARE(items(ui.ListBox1).mid(1), (QStringList{"Реклама-Плюс", "Автосервис", "Булочная",
                                                     "Вне разделов", "Хлебный дом", "Зерно"}));
    QVERIFY(listedAt());
    QCOMPARE(ui.ListBox1->itemIndex(), 3);
    QCOMPARE(int(f.state.SelOrg), 3);
}

// Category 12 is in no list, yet the name search finds it.
void TestDirectories::codeOutsideTheListFoundByName() {
    Form f;
    addOrganisations(f);
    auto& ui = f.ui;
    ui.ButKom->click();
    for (int c = 0; c < ui.ListBox3->count(); ++c) {
        choose(ui.ListBox3, c);
        QVERIFY(!items(ui.ListBox1).contains(QStringLiteral("Вне разделов")));
        choose(ui.ListBox1, 0);
    }
    type(ui.Edit2, QStringLiteral("Вне"));
    const int k = ui.ListBox1->itemIndex();
    QCOMPARE(ui.ListBox1->itemText(k), QStringLiteral("Вне разделов"));
    QCOMPARE(int(f.state.SelOrg), k);
    QCOMPARE(ui.Memo1->lines().value(0), QStringLiteral("Вне разделов"));
}

// Typed at 1 km into the name box.
void TestDirectories::nameSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("found"); // empty: back to the categories
    QTest::addColumn<QString>("note");
    QTest::addColumn<double>("scale"); // a match on the way switched to 125 m

    QTest::newRow("no name begins with it") << "Ъ" << 0 << ""
                                            << "" << 0.25;
    QTest::newRow("deleted to empty") << "Хл" << 2 << ""
                                      << "" << 1.0;
    QTest::newRow("the header is no name") << " " << 0 << ""
                                           << "" << 0.25;
    QTest::newRow("a match with a note") << "Хлеб" << 0 << "Хлебный дом"
                                         << "Свежий хлеб каждый день." << 1.0;
    QTest::newRow("a match without a note") << "Авто" << 0 << "Автосервис"
                                            << "" << 1.0;
}

void TestDirectories::nameSearch() {
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(QString, found);
    QFETCH(QString, note);
    QFETCH(double, scale);
    Form f;
    addOrganisations(f);
    auto& ui = f.ui;
    ui.But_1000->click();
    ui.ButKom->click();
    type(ui.Edit2, typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(ui.Edit2, Qt::Key_Backspace);

    QVERIFY(shown(ui.Edit2));
    QCOMPARE(ui.Edit2->text(), typed.chopped(backspaces));
    if (found.isEmpty()) {
        QVERIFY(shown(ui.ListBox3) && !shown(ui.ListBox1) && !shown(ui.Memo2));
        QCOMPARE(ui.Memo1->text(), QString());
        QCOMPARE(f.state.MapScale, scale);
        QVERIFY(!f.state.MarkBlink);
        QVERIFY(f.mapIsPristine());
        return;
    }
    QVERIFY(shown(ui.ListBox1) && !shown(ui.ListBox3));
    QCOMPARE(ui.ListBox1->itemText(ui.ListBox1->itemIndex()), found);
    QCOMPARE(int(f.state.SelOrg), ui.ListBox1->itemIndex());
    QVERIFY(shown(ui.Memo2)); // also for an empty note
    QCOMPARE(ui.Memo2->text(), note);
    QCOMPARE(f.state.MapScale, scale);
    QVERIFY(f.state.MarkBlink && f.state.MarkShown);
}

// What a choice shows: the four lines, the note, the marker drawn at once at the centre. The
// first of category 0 is chosen, or the name typed is found; with one record kept, that first is
// also the table's last, and so is the bakery in the name search's whole list.
void TestDirectories::organisationShown_data() {
    QTest::addColumn<bool>("offices");
    QTest::addColumn<int>("kept"); // records left in the table; 0: all of them
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QPoint>("at");

    const QString bread = "Хлебный дом\r\nСадовая улица 5\r\nтел. 21-45-67\r\nфакс \r\n";
    const QString town =
        "Городская администрация\r\nСадовая улица 12\r\nтел. 22-10-00\r\nфакс 22-10-01\r\n";
    QTest::newRow("commercial") << false << 0 << "" << bread << "Свежий хлеб каждый день."
                                << QPoint(300, 318);
    QTest::newRow("administrative")
        << true << 0 << "" << town << "Приёмные дни: вторник." << QPoint(400, 320);
    QTest::newRow("commercial: a category's last is the table's last")
        << false << 1 << "" << bread << "Свежий хлеб каждый день." << QPoint(300, 318);
    QTest::newRow("administrative: a category's last is the table's last")
        << true << 1 << "" << town << "Приёмные дни: вторник." << QPoint(400, 320);
    QTest::newRow("commercial: the name search's last")
        << false << 0 << "Булоч"
        << "Булочная\r\nСадовая улица 5\r\nтел. 21-45-67\r\nфакс \r\n"
        << "" << QPoint(1500, 400);
}

void TestDirectories::organisationShown() {
    QFETCH(bool, offices);
    QFETCH(int, kept);
    QFETCH(QString, typed);
    QFETCH(QString, details);
    QFETCH(QString, note);
    QFETCH(QPoint, at);
    Form f;
    addOrganisations(f);
    if (kept > 0) offices ? f.db.Offices.setCount(kept) : f.db.Firms.setCount(kept);
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    ui.But_1000->click();
    offices ? ui.ButAdm->click() : ui.ButKom->click();
    if (typed.isEmpty()) {
        choose(offices ? ui.ListBox2 : ui.ListBox3, 0);
        choose(ui.ListBox1, 1);
    } else {
        type(ui.Edit2, typed);
    }

    QCOMPARE(ui.Memo1->text(), details);
    if (offices) {
        QVERIFY(shown(ui.Edit1));
        QCOMPARE(ui.Edit1->text(), note);
        QCOMPARE(ui.Edit1->cursorPosition(), 0); // the note shows from its beginning
    } else {
        QVERIFY(shown(ui.Memo2));
        QCOMPARE(ui.Memo2->text(), note); // no line break after it
    }
    QCOMPARE(f.state.MapScale, 1.0);
    QCOMPARE(viewAt(form), centredOn(form, at.x(), at.y()));
    QVERIFY(f.state.MarkShown);
    QCOMPARE(MainWindowProbe::mapPicture(form).pixel(at), qRgb(255, 0, 0));
    choose(ui.ListBox1, 0); // the header
    QVERIFY(f.mapIsPristine());
    QCOMPARE(f.state.MapScale, 1.0);
}

// An organisation with a note, then one without: the note box stays and is emptied.
void TestDirectories::noteBoxAfterOneWithoutNote_data() {
    QTest::addColumn<bool>("offices");
    QTest::newRow("commercial: Memo2") << false;
    QTest::newRow("administrative: Edit1") << true;
}

void TestDirectories::noteBoxAfterOneWithoutNote() {
    QFETCH(bool, offices);
    Form f;
    addOrganisations(f);
    auto& ui = f.ui;
    QWidget* noteBox = offices ? static_cast<QWidget*>(ui.Edit1) : ui.Memo2;
    const auto note = [&] { return offices ? ui.Edit1->text() : ui.Memo2->text(); };
    offices ? ui.ButAdm->click() : ui.ButKom->click();
    // Offices: the museums, the first with a note; firms: bread, the first with one.
    choose(offices ? ui.ListBox2 : ui.ListBox3, offices ? 2 : 0);
    choose(ui.ListBox1, 2);
    QVERIFY(!shown(noteBox)); // nothing with a note chosen yet
    choose(ui.ListBox1, 1);
    QVERIFY(shown(noteBox) && !note().isEmpty());
    choose(ui.ListBox1, 2);
    QVERIFY(shown(noteBox));
    QCOMPARE(note(), QString());
}

// The decision on ButKom: a note shown beside the results does not stay beside the category
// list. With text in the name box the search runs empty and ends on the categories, at the
// scale it found.
void TestDirectories::commercialButtonClosesTheResults() {
    Form f;
    addOrganisations(f);
    auto& ui = f.ui;
    ui.ButKom->click();
    choose(ui.ListBox3, 0);
    choose(ui.ListBox1, 1);
    QVERIFY(shown(ui.Memo2));
    ui.ButKom->click();
    QVERIFY(!shown(ui.Memo2) && shown(ui.ListBox3) && shown(ui.Edit2));
    QVERIFY(f.mapIsPristine());

    type(ui.Edit2, QStringLiteral("Хлеб"));
    QVERIFY(shown(ui.Memo2) && f.state.MarkShown);
    ui.But_1000->click();
    ui.ButKom->click();
    QCOMPARE(ui.Edit2->text(), QString());
    QVERIFY(shown(ui.ListBox3) && shown(ui.Edit2));
    QVERIFY(!shown(ui.ListBox1) && !shown(ui.Memo2));
    QCOMPARE(ui.ListBox1->count(), 0);
    QCOMPARE(ui.Memo1->text(), QString());
    QCOMPARE(f.state.MapScale, 0.25);
    QVERIFY(f.state.FirmMode && !f.state.StreetMode && !f.state.OfficeMode);
}

// Random actions with a fixed seed. After each: one mode at most, one arrangement of the
// shared area at most, and the map as it was whenever no highlight is drawn.
// A step that hides the control with the focus leaves it where the user goes on: on the map
// after a press there, in the list shown after a choice in a list; never on a control hidden, nor
// on the top bar.
void TestDirectories::focusLeavesAHiddenControl() {
    struct Case {
        const char* name;
        std::function<void(krumtest::MainControls&)> before;
        const char* focused;
        std::function<void(krumtest::MainControls&)> step;
        const char* after;
    };
    const auto streetChosen = [](krumtest::MainControls& ui) {
        ui.ButStreet->click();
        choose(ui.ListBox1, 1);
    };
    // A real press, which gives the map the focus as a click does.
    const auto pressOnThePark = [](krumtest::MainControls& ui) {
        QTest::mouseClick(ui.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    };
    const Case cases[] = {
        {"press on the map from the street list", streetChosen, "ListBox1", pressOnThePark,
         "ScrollBox1"},
        {"press on the map from the street box", streetChosen, "Edit1", pressOnThePark,
         "ScrollBox1"},
        {"press on the map from the name search",
         [](krumtest::MainControls& ui) {
             ui.ButKom->click();
             type(ui.Edit2, QStringLiteral("Хлеб"));
         },
         "Edit2", pressOnThePark, "ScrollBox1"},
        {"commercial category chosen", [](krumtest::MainControls& ui) { ui.ButKom->click(); },
         "ListBox3", [](krumtest::MainControls& ui) { choose(ui.ListBox3, 0); }, "ListBox1"},
        {"administrative category chosen", [](krumtest::MainControls& ui) { ui.ButAdm->click(); },
         "ListBox2", [](krumtest::MainControls& ui) { choose(ui.ListBox2, 2); }, "ListBox1"},
        {"back to the commercial categories past a note",
         [](krumtest::MainControls& ui) {
             ui.ButKom->click();
             choose(ui.ListBox3, 0);
             choose(ui.ListBox1, 1);
         },
         "ListBox1", [](krumtest::MainControls& ui) { choose(ui.ListBox1, 0); }, "ListBox3"},
        {"back to the administrative categories past a note",
         [](krumtest::MainControls& ui) {
             ui.ButAdm->click();
             choose(ui.ListBox2, 0);
             choose(ui.ListBox1, 1);
         },
         "ListBox1", [](krumtest::MainControls& ui) { choose(ui.ListBox1, 0); }, "ListBox2"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Form> f(cityWithStreets());
        addOrganisations(*f);
        f->form->resize(1000, 800);
        f->form->show();
        f->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
        c.before(f->ui);
        QWidget* focused = krumtest::childNamed<QWidget>(*f->form, c.focused);
        QVERIFY2(shown(focused), c.name);
        focused->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        c.step(f->ui);
        QVERIFY2(QApplication::focusWidget(), c.name);
        QCOMPARE(QApplication::focusWidget()->objectName() + " | " + c.name,
                 QString::fromLatin1(c.after) + " | " + c.name);
    }
}

void TestDirectories::anySequenceKeepsPanelAndMapSound() {
    std::unique_ptr<Form> f(cityWithStreets());
    addOrganisations(*f);
    TSDIAppForm& form = *f->form;
    auto& ui = f->ui;
    const QStringList typing{"С", "а", "д", "Х", "л", "А", "Ъ", "☃", " "};
    QRandomGenerator random(1996);
    for (int step = 0; step < 600; ++step) {
        const int action = random.bounded(10);
        QString done = QString::number(action);
        switch (action) {
        case 0:
            ui.ButStreet->click();
            break;
        case 1:
            ui.ButAdm->click();
            break;
        case 2:
            ui.ButKom->click();
            break;
        case 3:
            for (ListBox* list : {ui.ListBox1, ui.ListBox2, ui.ListBox3})
                if (shown(list) && list->count() > 0) {
                    choose(list, random.bounded(list->count()));
                    done += list->objectName();
                    break;
                }
            break;
        case 4:
        case 5:
            for (QLineEdit* edit : {ui.Edit1, ui.Edit2})
                if (shown(edit)) {
                    if (random.bounded(3) == 0)
                        QTest::keyClick(edit, Qt::Key_Backspace);
                    else
                        type(edit, typing[random.bounded(typing.size())]);
                    done += edit->objectName();
                }
            break;
        case 6:
            krumtest::tick(ui.Timer1);
            break;
        case 7:
            krumtest::tick(ui.Timer2);
            break;
        case 8:
            random.bounded(2) ? ui.But_1000->click() : ui.But1_15->click();
            break;
        case 9:
            krumtest::pressMap(ui.Image1, random.bounded(ui.Image1->width()),
                               random.bounded(ui.Image1->height()));
            break;
        }
        const QByteArray where = "step " + QByteArray::number(step) + ", action " + done.toUtf8();
        QVERIFY2(f->state.StreetMode + f->state.FirmMode + f->state.OfficeMode <= 1,
                 where.constData());
        QVERIFY2(sharedAreaShown(form) <= 1, where.constData());
        if (!f->state.StreetShown && !f->state.MarkShown)
            QVERIFY2(f->mapIsPristine(), where.constData());
    }
}

QTEST_MAIN(TestDirectories)
#include "tst_directories.moc"
