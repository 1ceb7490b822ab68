// SPDX-License-Identifier: GPL-3.0-or-later
// The directories' computations: the search by the beginning of a name, the gathering of a
// category at the front of its table, the four lines that describe an organisation.

#include "cp1251.h"
#include "directory.h"
#include "wordsearch.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

using namespace krum;

namespace {

// Text literals here are UTF-8 while the code under test works on CP1251 bytes. The optional
// result is unwrapped with value(), which throws if a character has no place in the code page, so
// a literal with such a character must not come through here.
std::string bytes(const char* utf8) {
    return utf8ToCp1251(utf8).value();
}

// Only the lists to be searched are converted here. The typed text goes to the searches as UTF-16,
// so it can hold characters that CP1251 lacks.
std::vector<std::string> names(const QStringList& utf8) {
    std::vector<std::string> out;
    for (const QString& n : utf8)
        out.push_back(bytes(n.toUtf8().constData()));
    return out;
}

QString utf8(const std::string& cp1251) {
    return QString::fromStdString(cp1251ToUtf8(cp1251));
}

// Records named "A", "B", ... with the given categories, each known by its X. The bytes past
// the name's length and in the note differ from record to record, so only a whole-record copy
// keeps them with their record.
template <class Table> void fill(Table& table, const QList<int>& categories) {
    // Tables are indexed from 1 to count(), while the Qt list starts at 0, hence categories[k -
    // 1].
    for (int k = 1; k <= categories.size(); ++k) {
        auto& r = table[k];
        // The fill must come before the length and first letter are set, as it covers the whole
        // array. Record 3 gets the byte 3 throughout its name and 21 throughout its note.
        std::memset(r.Name.chars, k, sizeof r.Name.chars);
        std::memset(r.Note.chars, 7 * k, sizeof r.Note.chars);
        r.Name.length = 1;
        r.Name.chars[0] = char('A' + k - 1);
        // The cast goes to the table's own field type, so one list of ints can serve both kinds of
        // table.
        r.Category = decltype(r.Category)(categories[k - 1]);
        // X is the record's identity from here on: it tells where a record started, however often
        // it is moved.
        r.X = k;
    }
    table.setCount(int(categories.size()));
}

// Gives the table's present order as one string of first letters, such as "BDEAC", for short
// tables.
template <class Table> QString order(const Table& table) {
    QString out;
    for (int k = 1; k <= table.count(); ++k)
        out += QChar(table[k].Name.chars[0]);
    return out;
}

// The same order as starting positions, which also suits tables with more records than there are
// letters.
template <class Table> QList<int> origins(const Table& table) {
    QList<int> out;
    for (int k = 1; k <= table.count(); ++k)
        out << table[k].X;
    return out;
}

// Works because X moves with its record: the one with X 3 must still hold 3 just past its
// one-letter name and 21 at the end of its note. A move that copied only the text in use would
// leave another record's bytes there. The casts to char wrap large values just as memset did.
template <class Table> bool recordsKeepTheirBytes(const Table& table) {
    for (int k = 1; k <= table.count(); ++k) {
        const auto& r = table[k];
        if (r.Name.chars[1] != char(r.X) || r.Note.chars[249] != char(7 * r.X)) return false;
    }
    return true;
}

} // namespace

// Qt Test runs a slot ending in _data first, then its partner once for each row, which QFETCH
// reads by column name and type. Renaming one of a pair or a column means changing the other side
// too. gatherFromTheOrderLeft has no partner and runs once.
class TestDirectoryCore : public QObject {
    Q_OBJECT
  private slots:
    void search_data();
    void search();
    void wordSearch_data();
    void wordSearch();
    void gather_data();
    void gather();
    void gatherFromTheOrderLeft();
    void details_data();
    void details();
};

void TestDirectoryCore::search_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("found"); // -1: none

    // "Сад?" is there for the row with the snowman: if an unconvertible character turned into a
    // question mark, that row would find index 2 instead of nothing.
    const QStringList streets{"1-я Линия", "Берёзовая улица", "Сад?", "Садовая улица",
                              "Садовый переулок"};
    QTest::newRow("several names: the first in list order") << streets << "Садов" << 3;
    QTest::newRow("a shorter name first") << streets << "Сад" << 2;
    QTest::newRow("a whole name") << streets << "Садовый переулок" << 4;
    QTest::newRow("digits and Latin") << streets << "1-я" << 0;
    QTest::newRow("longer than the name") << streets << "Садовая улица 1" << -1;
    QTest::newRow("no name begins with it") << streets << "Парк" << -1;
    QTest::newRow("lower-case first letter") << streets << "садовая" << -1;
    QTest::newRow("Е is not Ё") << streets << "Бере" << -1;
    // Every name begins with an empty string, so a plain prefix test would give 0 here; the
    // expected answer is no match.
    QTest::newRow("empty text") << streets << "" << -1;
    QTest::newRow("a character outside the code page is no question mark")
        << streets << "Сад☃" << -1;
    QTest::newRow("empty list") << QStringList() << "С" << -1;
}

void TestDirectoryCore::search() {
    QFETCH(QStringList, items);
    QFETCH(QString, typed);
    QFETCH(int, found);
    // Positions count from 0, so 0 is a real hit and an empty result needs the separate value -1.
    QCOMPARE(firstItemBeginningWith(typed.toStdU16String(), names(items)).value_or(-1), found);
}

// The finder: every typed word somewhere in the name, case and ё aside. (typed) -> the names
// found, in list order.
void TestDirectoryCore::wordSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("a word inside the name") << "Маркса" << QList<int>{1};
    // The full stop ends the word, and "ул" is found inside "улица". The other streets contain
    // "ул" too but lack "Ленина".
    QTest::newRow("words in another order, with the map's abbreviation")
        << "ул. Ленина" << QList<int>{0};
    QTest::newRow("lower case") << "сад" << QList<int>{3, 4};
    QTest::newRow("upper case") << "САДОВАЯ" << QList<int>{3};
    QTest::newRow("е finds ё") << "березовая" << QList<int>{2};
    QTest::newRow("ё finds е") << "лёнина" << QList<int>{0};
    // Name 3 has the first word and name 4 the second, but neither has both.
    QTest::newRow("every word must be there") << "садовая переулок" << QList<int>{};
    QTest::newRow("part of a word") << "нин" << QList<int>{0};
    QTest::newRow("Latin and digits") << "no 5" << QList<int>{5};
    QTest::newRow("spaces around") << "  маркса  " << QList<int>{1};
    // Text that yields no words must find nothing, although every name trivially contains all of
    // zero words.
    QTest::newRow("only spaces and punctuation") << " . , " << QList<int>{};
    QTest::newRow("empty") << "" << QList<int>{};
    // The words are "Сад" and "овая". Name 2 has only the second and name 4 only the first, which
    // leaves name 3.
    QTest::newRow("a character outside the code page splits words") << "Сад☃овая" << QList<int>{3};
}

void TestDirectoryCore::wordSearch() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, found);
    const QStringList list{"Ленина улица",  "Карла Маркса улица", "Берёзовая улица",
                           "Садовая улица", "Садовый переулок",   "ТОО \"Office No 5\""};
    const std::vector<int> got = namesWithEveryWord(typed.toStdU16String(), names(list));
    QCOMPARE(QList<int>(got.begin(), got.end()), found);
}

void TestDirectoryCore::gather_data() {
    QTest::addColumn<bool>("offices");
    QTest::addColumn<QList<int>>("categories");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("hits");

    // B goes to 1, D to 2 (A to 4), E to 3 (C to 5).
    QTest::newRow("matches spread out") << false << QList<int>{1, 0, 1, 0, 0} << 0 << "BDEAC" << 3;
    QTest::newRow("all match") << false << QList<int>{2, 2, 2} << 2 << "ABC" << 3;
    QTest::newRow("none match") << false << QList<int>{0, 1} << 5 << "AB" << 0;
    QTest::newRow("empty table") << false << QList<int>{} << 0 << "" << 0;
    QTest::newRow("commercial, no selection: Category -1 matches")
        << false << QList<int>{-1, 0, -1} << -1 << "ACB" << 2;
    // 65538 and 2 agree in their low 16 bits, so a comparison cut to 16 bits would count two hits
    // and leave the order "AB".
    QTest::newRow("commercial: all 32 bits count")
        << false << QList<int>{65536 + 2, 2} << 2 << "BA" << 1;
    QTest::newRow("administrative") << true << QList<int>{2, 0, 2} << 2 << "ACB" << 2;
    // 0xFFFF read as a signed 16-bit number would be -1 and match by mistake.
    QTest::newRow("administrative, no selection: 65535 is not -1")
        << true << QList<int>{0xFFFF, 0} << -1 << "AB" << 0;
}

void TestDirectoryCore::gather() {
    QFETCH(bool, offices);
    QFETCH(QList<int>, categories);
    QFETCH(int, selected);
    QFETCH(QString, order);
    QFETCH(int, hits);
    // A generic lambda, since the two tables are different types. The gathering happens inside the
    // first comparison, and the later checks look at the table it leaves. ::order needs its
    // qualifier because the fetched column of that name hides the function.
    const auto check = [&](auto& table) {
        fill(table, categories);
        QCOMPARE(gatherCategory(table, selected), hits);
        QCOMPARE(::order(table), order);
        QVERIFY(recordsKeepTheirBytes(table));
    };
    if (offices) {
        OfficeTable table;
        check(table);
    } else {
        FirmTable table;
        check(table);
    }
}

// Random tables and choices with a fixed seed: each gathering brings the category's records to
// the front in the order the last one left them, keeps every record whole, and a second
// gathering of the same category changes nothing.
void TestDirectoryCore::gatherFromTheOrderLeft() {
    QRandomGenerator random(1996);
    for (int run = 0; run < 200; ++run) {
        QList<int> categories;
        // The upper bound of bounded() is excluded, so the + 1 lets a completely full table occur,
        // as well as an empty one.
        const int n = random.bounded(FirmTable::capacity + 1);
        for (int k = 0; k < n; ++k)
            categories << random.bounded(-1, 13);
        FirmTable firms;
        fill(firms, categories);
        // The table is not refilled between choices, so from the second choice on, each gathering
        // starts from the order the previous one left.
        for (int choice = 0; choice < 5; ++choice) {
            // Choices run from -1 to 11 while records have categories from -1 to 12, so records of
            // category 12 are never the ones gathered.
            const int c = random.bounded(-1, 12);
            const QList<int> before = origins(firms);
            // The expected front has to be collected before the call, which rearranges the table.
            QList<int> front;
            for (int k = 1; k <= n; ++k)
                if (firms[k].Category == c) front << firms[k].X;

            const int hits = gatherCategory(firms, c);
            const QList<int> after = origins(firms);
            QCOMPARE(hits, front.size());
            QCOMPARE(after.mid(0, hits), front);
            for (int k = hits + 1; k <= n; ++k)
                QVERIFY(firms[k].Category != c);
            // The order behind the front is left open; equal sorted lists show only that no record
            // was lost or doubled.
            QList<int> sortedAfter = after, sortedBefore = before;
            std::sort(sortedAfter.begin(), sortedAfter.end());
            std::sort(sortedBefore.begin(), sortedBefore.end());
            QCOMPARE(sortedAfter, sortedBefore);
            QVERIFY(recordsKeepTheirBytes(firms));

            // The matches already fill the first places, so the same count and an unchanged order
            // are expected.
            QCOMPARE(gatherCategory(firms, c), hits);
            QCOMPARE(origins(firms), after);
        }
    }
}

void TestDirectoryCore::details_data() {
    QTest::addColumn<bool>("office");
    QTest::addColumn<QStringList>("fields"); // name, street, house, phone, fax
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("commercial") << false
                                << QStringList{"Автосервис \"Мотор\"", "1-й Заводской переулок",
                                               "2", "23-11-11", "23-11-12"}
                                << QStringList{"Автосервис \"Мотор\"", "1-й Заводской переулок 2",
                                               "тел. 23-11-11", "факс 23-11-12"};
    QTest::newRow("administrative")
        << true << QStringList{"Краеведческий музей", "Речная набережная", "7а", "24-01-01", ""}
        << QStringList{"Краеведческий музей", "Речная набережная 7а", "тел. 24-01-01", "факс "};
    // The space between street and house stays when both are empty, and so do the phone and fax
    // labels with their trailing space.
    QTest::newRow("every field empty")
        << false << QStringList{"", "", "", "", ""} << QStringList{"", " ", "тел. ", "факс "};
}

void TestDirectoryCore::details() {
    QFETCH(bool, office);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, lines);
    const auto check = [&](auto r) {
        // What lies past each text's length is not part of it.
        std::memset(static_cast<void*>(&r), 'x', sizeof r);
        // The assignments must follow the memset, which would overwrite them. An 'x' in a
        // resulting line means that bytes beyond a text's length were read.
        r.Name.assign(bytes(fields[0].toUtf8().constData()));
        r.Street.assign(bytes(fields[1].toUtf8().constData()));
        r.House.assign(bytes(fields[2].toUtf8().constData()));
        r.Phone.assign(bytes(fields[3].toUtf8().constData()));
        r.Fax.assign(bytes(fields[4].toUtf8().constData()));
        const DetailLines got = detailLines(r);
        QStringList text;
        for (const std::string& line : got)
            text << utf8(line);
        // Comparing whole lists checks the number and order of the lines as well as their text.
        QCOMPARE(text, lines);
    };
    if (office)
        check(TOfficeRec{});
    else
        check(TFirmRec{});
}

// Runs the tests without creating an application object, so a test added here cannot rely on one,
// for example for an event loop.
QTEST_APPLESS_MAIN(TestDirectoryCore)
#include "tst_directory_core.moc"
