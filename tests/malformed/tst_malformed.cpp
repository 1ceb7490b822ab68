// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged data sets through the real start-up, each in a process of its own with a time limit:
// every row ends with the "Application Error" text and exit code 1, or with a clean start whose
// windows then show the damaged data without a crash, a hang or a trace left on the map.
//
// The test program is also the child: "--start DIR DRAW" runs start-up on DIR (the status-line
// draws give DRAW, held within their ranges), prints what it saw as "fact ..." lines and ends
// through the exit button. The failure report takes its real way: one line on standard error
// and the error box, whose hook prints "box <caption> <text>".

#include "fakeservices.h"
#include "recordbytes.h"

#include "Ab_552.h"
#include "cp1251.h"
#include "errorbox.h"
#include "listbox.h"
#include "mainwindowprobe.h"
#include "memo.h"
#include "picturecontrol.h"
#include "sd_55.h"
#include "services.h"
#include "startup.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>

using namespace krum;

namespace {

// ---------------------------------------------------------------------------------------------
// The child: start-up, the facts, a tour of the windows over the loaded data.
// ---------------------------------------------------------------------------------------------

void fact(const QString& text) {
    std::printf("fact %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

QString decoded(std::string_view bytes) {
    return QString::fromStdU16String(decodeCp1251(bytes));
}

// A text without control characters shows as one line of a memo.
bool plain(const QString& text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

template <class Table, class Field> int longest(const Table& table, int count, Field field) {
    int n = 0;
    for (int k = 1; k <= count; ++k)
        n = std::max(n, int((table[k].*field).size()));
    return n;
}

void printFacts(Startup& startup) {
    const MapDatabase& db = *startup.database();
    fact(QStringLiteral("streets %1").arg(db.StreetCount()));
    fact(QStringLiteral("offices %1").arg(db.OfficeCount()));
    fact(QStringLiteral("firms %1").arg(db.FirmCount()));
    QStringList cells;
    for (int c = 1; c <= kGridCells; ++c)
        if (db.StreetGrid[c].Count != 0)
            cells << QStringLiteral("%1:%2").arg(c).arg(db.StreetGrid[c].Count);
    fact(QStringLiteral("grid %1").arg(cells.join(' ')));
    fact(QStringLiteral("longest street name %1")
             .arg(longest(db.Streets, db.StreetCount(), &TStreetRec::Name)));
    const auto fields = [](const auto& table, int count) {
        using Rec = std::decay_t<decltype(table[1])>;
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(longest(table, count, &Rec::Name))
            .arg(longest(table, count, &Rec::Street))
            .arg(longest(table, count, &Rec::House))
            .arg(longest(table, count, &Rec::Fax))
            .arg(longest(table, count, &Rec::Note))
            .arg(longest(table, count, &Rec::Phone));
    };
    fact(QStringLiteral("longest office fields %1").arg(fields(db.Offices, db.OfficeCount())));
    fact(QStringLiteral("longest firm fields %1").arg(fields(db.Firms, db.FirmCount())));
    const krumtest::MainControls ui(*startup.mainWindow());
    fact(QStringLiteral("red %1").arg(ui.Panel2->text().size()));
    fact(QStringLiteral("blue %1").arg(ui.Panel4->text().size()));
}

// Walks the windows over every street and organisation: presses on the streets' first points,
// every entry of the three directories, a name search for each firm, magnifiers at the corners,
// both reference texts. The map must come back to what start-up left after every highlight.
class Tour {
  public:
    explicit Tour(Startup& startup)
        : db_(*startup.database()), form_(*startup.mainWindow()), ui_(form_),
          pristine_(MainWindowProbe::mapPicture(form_).copy()) {}

    void run() {
        pressStreets();
        streetDirectory();
        organisations(ui_.ButAdm, ui_.ListBox2, db_.OfficeCount());
        organisations(ui_.ButKom, ui_.ListBox3, db_.FirmCount());
        nameSearches();
        for (const QPoint& p : {QPoint(0, 0), QPoint(1956, 1990), QPoint(-50, 30000)})
            krumtest::pressMap(ui_.Image1, p.x(), p.y(), Qt::RightButton);
        referenceText(QStringLiteral("history"), [this] { ui_.Button1->click(); });
        referenceText(QStringLiteral("phones"), [this] { ui_.Button5->click(); });
        fact(QStringLiteral("tour showed %1 things").arg(shown_));
        fact(faults_.isEmpty() ? QStringLiteral("tour ok")
                               : QStringLiteral("tour faults: ") + faults_.join("; "));
    }

  private:
    void expect(bool ok, const QString& what) {
        if (!ok && faults_.size() < 10) faults_ << what;
    }

    // A few blink steps, then stopped: nothing may stay on the map.
    void blinkAndStop(const QString& what) {
        ++shown_;
        for (int i = 0; i < 3; ++i) {
            krumtest::tick(ui_.Timer1);
            krumtest::tick(ui_.Timer2);
        }
        MainWindowProbe::ListBox1Clear(form_);
        expect(MainWindowProbe::mapPicture(form_) == pristine_,
               what + QStringLiteral(": map not restored"));
    }

    void pressStreets() {
        for (int s = 1; s <= db_.StreetCount(); ++s) {
            const TMapPoint p = db_.Streets[s].Points[0];
            if (p.X < 0 || p.Y < 0 || p.X >= kMapWidth || p.Y >= kMapHeight) continue;
            ui_.But1_15->click(); // display pixels are map pixels
            krumtest::pressMap(ui_.Image1, p.X, p.Y);
            blinkAndStop(QStringLiteral("press on street %1").arg(s));
        }
    }

    void choose(platform::ListBox* list, int index) { krumtest::userChoice(list, index); }

    void streetDirectory() {
        ui_.ButStreet->click();
        const int n = ui_.ListBox1->count();
        for (int i = 0; i < n; ++i) {
            choose(ui_.ListBox1, i);
            const QString name = decoded(db_.Streets[i + 1].Name.view());
            expect(!plain(name) || ui_.Memo1->lines().value(0) == name,
                   QStringLiteral("street %1 shown as \"%2\"")
                       .arg(i + 1)
                       .arg(ui_.Memo1->lines().value(0)));
            blinkAndStop(QStringLiteral("street %1 chosen").arg(i + 1));
        }
    }

    // Every category, every entry of its results; each shows its name first in Memo1.
    void organisations(QPushButton* button, platform::ListBox* categories, int count) {
        const bool firms = button == ui_.ButKom;
        button->click();
        for (int c = 0; c < categories->count(); ++c) {
            if (!categories->isVisibleTo(&form_)) button->click();
            choose(categories, c);
            expect(ui_.ListBox1->count() <= count + 1,
                   QStringLiteral("%1 items listed from %2 records")
                       .arg(ui_.ListBox1->count())
                       .arg(count));
            for (int i = 1; i < ui_.ListBox1->count() && i <= count; ++i) {
                choose(ui_.ListBox1, i);
                const QString name =
                    firms ? decoded(db_.Firms[i].Name.view()) : decoded(db_.Offices[i].Name.view());
                expect(!plain(name) || ui_.Memo1->lines().value(0) == name,
                       QStringLiteral("%1 %2 shown as \"%3\"")
                           .arg(firms ? "firm" : "office")
                           .arg(i)
                           .arg(ui_.Memo1->lines().value(0)));
                blinkAndStop(QStringLiteral("%1 %2 chosen").arg(firms ? "firm" : "office").arg(i));
            }
        }
    }

    void nameSearches() {
        ui_.ButKom->click();
        for (int k = 1; k <= db_.FirmCount(); ++k) {
            ui_.Edit2->setText(decoded(db_.Firms[k].Name.view().substr(0, 3)));
            blinkAndStop(QStringLiteral("search for firm %1").arg(k));
        }
        ui_.Edit2->setText(QStringLiteral("ж\u4e2d\U0001F600"));
        blinkAndStop(QStringLiteral("search outside the code page"));
    }

    void referenceText(const QString& which, const std::function<void()>& press) {
        press();
        const platform::Memo& memo = *MainWindowProbe::referenceTextWindow(form_)->Memo1;
        int widest = 0;
        for (const QString& line : memo.lines())
            widest = std::max(widest, int(line.size()));
        fact(QStringLiteral("%1 lines %2 longest %3").arg(which).arg(memo.lineCount()).arg(widest));
    }

    const MapDatabase& db_;
    TSDIAppForm& form_;
    const krumtest::MainControls ui_;
    const QImage pristine_;
    QStringList faults_;
    int shown_ = 0;
};

int runChild(const char* dir, int draw) {
    static int argc = 1;
    static char name[] = "test_malformed";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // A fixed day in March (the notice is shown too) and draws held at DRAW.
    testsupport::FakeServices services;
    services.at = QDateTime(QDate(2024, 3, 1), QTime(12, 0));
    services.heldDraw = draw;
    const testsupport::ServicesGuard inPlace(services);
    platform::setErrorBoxHook([](const QString& caption, const QString& text) {
        std::printf("box\t%s\t%s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stdout);
    });
    // The splash, the notice, the magnifier and the reference texts close as soon as they are up.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    closer.start(0);

    StartupEnvironment env;
    env.exeDir = std::string(dir) + "/";
    Startup startup(env);
    if (!startup.prepare()) {
        int visible = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            visible += w->isVisible();
        fact(QStringLiteral("visible %1").arg(visible));
        return 1;
    }
    printFacts(startup);
    Tour(startup).run();
    QTimer::singleShot(0, startup.mainWindow(), [&] {
        krumtest::childNamed<QPushButton>(*startup.mainWindow(), "Button4")->click();
    });
    return startup.exec();
}

// ---------------------------------------------------------------------------------------------
// The data sets.
// ---------------------------------------------------------------------------------------------

struct Change {
    enum Kind { Bytes, Remove, Directory, Unreadable } kind = Bytes;
    QString file;
    QByteArray bytes;
};
using Changes = QList<Change>;

Change bytes(const char* file, const QByteArray& content) {
    return {Change::Bytes, QString::fromLatin1(file), content};
}
Change directoryAt(const char* file) {
    return {Change::Directory, QString::fromLatin1(file), {}};
}
Change unreadable(const char* file) {
    return {Change::Unreadable, QString::fromLatin1(file), {}};
}
Change removed(const char* file) {
    return {Change::Remove, QString::fromLatin1(file), {}};
}

QByteArray repeated(const QByteArray& record, int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += record;
    return out;
}

QByteArray noise(int size, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray out(size, '\0');
    for (char& c : out)
        c = char(random() & 0xFF);
    return out;
}

// Text of a field filled to its capacity with Cyrillic letters, so that a cut shows.
QByteArray letters(int n, char first = char(0xC0)) {
    QByteArray out(n, first);
    for (int i = 0; i < n; ++i)
        out[i] = char(0xC0 + (first - char(0xC0) + i) % 64);
    return out;
}

// An organisation record; lengthByte -1 stores each text's own length.
QByteArray organisation(bool firm, const QByteArray& name, int category, std::int32_t x,
                        std::int32_t y, int lengthByte = -1) {
    using testdata::shortString;
    const auto text = [&](int capacity, const QByteArray& t) {
        return shortString(t, capacity, lengthByte);
    };
    const int nameCap = firm ? 60 : 30;
    const int houseCap = firm ? 10 : 6;
    const bool full = lengthByte > 0;
    QByteArray rec = text(nameCap, full ? letters(nameCap) : name);
    rec += text(30, full ? letters(30, char(0xC5)) : QByteArray("Street"));
    rec += text(houseCap, full ? QByteArray(houseCap, '7') : QByteArray("1"));
    rec += text(20, full ? QByteArray(20, '2') : QByteArray("22-22"));
    rec += text(250, full ? letters(250, char(0xE0)) : QByteArray("note"));
    rec += text(20, full ? QByteArray(20, '3') : QByteArray("33-33"));
    if (firm) {
        rec += testdata::int32le(category);
    } else {
        rec += char(category & 0xFF);
        rec += char((category >> 8) & 0xFF);
    }
    rec += testdata::int32le(x);
    rec += testdata::int32le(y);
    Q_ASSERT(rec.size() == (firm ? 408 : 372));
    return rec;
}
QByteArray office(const QByteArray& name, int category, std::int32_t x, std::int32_t y,
                  int lengthByte = -1) {
    return organisation(false, name, category, x, y, lengthByte);
}
QByteArray firm(const QByteArray& name, int category, std::int32_t x, std::int32_t y,
                int lengthByte = -1) {
    return organisation(true, name, category, x, y, lengthByte);
}

QByteArray numberedStreets(int n, std::initializer_list<std::pair<std::int32_t, std::int32_t>> at,
                           int spread = 0) {
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        QByteArray rec = testdata::streetRecord(QByteArray("N") + QByteArray::number(1000 + i), {});
        int k = 0;
        for (const auto& [x, y] : at) {
            rec.replace(32 + 8 * k, 4, testdata::int32le(x + spread * i));
            rec.replace(36 + 8 * k, 4, testdata::int32le(y));
            ++k;
        }
        out += rec;
    }
    return out;
}

constexpr const char* kRecordFiles[] = {"00001101.gk", "00001102.gk", "00001103.gk"};
constexpr const char* kStatusFiles[] = {"00001105.gk", "00001108.gk"};

// What one run of the child did.
struct Outcome {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QStringList facts;
    QStringList boxes; // "caption<TAB>text"
    QStringList stderrLines;
    QString error;
};

constexpr int kRowTimeoutMs = 60000;
constexpr uid_t kNobody = 65534;

} // namespace

Q_DECLARE_METATYPE(Changes)

class TestMalformed : public QObject {
    Q_OBJECT

  private slots:
    void dataSets_data();
    void dataSets();

  private:
    static Outcome runStartup(const QString& program, const QString& dir, int draw,
                              bool asOtherUser);
};

// Columns: the changes to the small test set; the draw of both status lines; the failure
// message the start ends with ("" for a clean start); the facts a clean start must print.
void TestMalformed::dataSets_data() {
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<int>("draw");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("facts");

    const QString beyondEnd = QStringLiteral("Read beyond end of file.");
    const QString denied = QStringLiteral("File access denied.");
    const QStringList ok{QStringLiteral("tour ok")};
    const auto row = [](const char* name, const Changes& changes, const QString& failure,
                        const QStringList& facts = {}, int draw = 1) {
        QTest::newRow(name) << changes << draw << failure << facts;
    };
    const QByteArray street = testdata::streetRecord("Street", {{500, 500}, {600, 520}});
    const QByteArray anOffice = office("Office", 0, 500, 500);
    const QByteArray aFirm = firm("Firm", 2, 500, 500);

    // Truncated records.
    row("streets: a record and one byte", {bytes("00001101.gk", street + 'x')}, beyondEnd);
    row("streets: three records and a part",
        {bytes("00001101.gk", repeated(street, 3) + street.left(100))}, beyondEnd);
    row("streets: shorter than one record", {bytes("00001101.gk", street.left(191))}, beyondEnd);
    row("offices: one byte short of two", {bytes("00001102.gk", anOffice + anOffice.left(371))},
        beyondEnd);
    row("firms: shorter than one record", {bytes("00001103.gk", aFirm.left(50))}, beyondEnd);
    row("firms: four records and a byte", {bytes("00001103.gk", repeated(aFirm, 4) + 'x')},
        beyondEnd);

    // Zero-length files: no records, no lines.
    row("streets: empty", {bytes("00001101.gk", {})}, {}, ok + QStringList{"streets 0", "grid "});
    row("offices: empty", {bytes("00001102.gk", {})}, {}, ok + QStringList{"offices 0"});
    row("firms: empty", {bytes("00001103.gk", {})}, {}, ok + QStringList{"firms 0"});
    row("all seven files empty",
        {bytes("00001101.gk", {}), bytes("00001102.gk", {}), bytes("00001103.gk", {}),
         bytes("00001105.gk", {}), bytes("00001106.gk", {}), bytes("00001107.gk", {}),
         bytes("00001108.gk", {})},
        {},
        ok + QStringList{"streets 0", "offices 0", "firms 0", "red 0", "blue 0",
                         "history lines 0 longest 0", "phones lines 0 longest 0"});

    // Capacities: full tables start, one record more stops.
    row("streets: 500, the capacity", {bytes("00001101.gk", numberedStreets(500, {}))}, {},
        ok + QStringList{"streets 500"});
    row("streets: 501", {bytes("00001101.gk", numberedStreets(501, {}))},
        QStringLiteral("More than 500 records."));
    row("offices: 100, the capacity", {bytes("00001102.gk", repeated(anOffice, 100))}, {},
        ok + QStringList{"offices 100"});
    row("offices: 101", {bytes("00001102.gk", repeated(anOffice, 101))},
        QStringLiteral("More than 100 records."));
    row("firms: 100, the capacity", {bytes("00001103.gk", repeated(aFirm, 100))}, {},
        ok + QStringList{"firms 100"});
    row("firms: 101", {bytes("00001103.gk", repeated(aFirm, 101))},
        QStringLiteral("More than 100 records."));
    // A full table and an incomplete record: the incomplete read fails first.
    row("streets: 500 and a byte", {bytes("00001101.gk", numberedStreets(500, {}) + 'x')},
        beyondEnd);
    row("offices: 100 and a byte", {bytes("00001102.gk", repeated(anOffice, 100) + 'x')},
        beyondEnd);
    row("firms: 100 and a byte", {bytes("00001103.gk", repeated(aFirm, 100) + 'x')}, beyondEnd);

    // Length bytes of 255 in every text field: each is cut to its capacity.
    row("length bytes 255 in every text field",
        {bytes("00001101.gk",
               testdata::streetRecord(letters(30), {{500, 500}, {700, 700}}, 0, 255) +
                   testdata::streetRecord(letters(30, char(0xD0)), {{900, 300}}, 0, 255)),
         bytes("00001102.gk", office({}, 0, 400, 400, 255) + office({}, 1, 800, 800, 255)),
         bytes("00001103.gk", firm({}, 0, 300, 300, 255) + firm({}, 11, 1200, 900, 255))},
        {},
        ok + QStringList{"longest street name 30", "longest office fields 30 30 6 20 250 20",
                         "longest firm fields 60 30 10 20 250 20"});

    // Coordinates at the ends of their ranges and far outside the picture.
    row("coordinates: 0x7FFF, negative, far outside",
        {bytes("00001101.gk",
               testdata::streetRecord("A 7FFF", {{100, 100}, {0x7FFF, 0x7FFF}, {0x7FFF, 5}}) +
                   testdata::streetRecord("B negative", {{200, 200}, {-5, -5}, {-1000, 300}}) +
                   testdata::streetRecord("C far",
                                          {{300, 300}, {1000000, 1000000}, {-70000, 65536 + 300}}) +
                   testdata::streetRecord("D 8000", {{-32768, -32768}, {300, 300}}) +
                   testdata::streetRecord("E off right", {{0x7FFF, 0}, {1956, 1990}}) +
                   testdata::streetRecord("F below", {{5, 3000}, {5, 1990}})),
         bytes("00001102.gk", office("7FFF", 0, 0x7FFF, 0x7FFF) + office("negative", 0, -5, -5) +
                                  office("int32 ends", 1, INT32_MIN, INT32_MAX) +
                                  office("corner", 2, 1956, 1990)),
         bytes("00001103.gk", firm("7FFF", 0, 0x7FFF, 0x7FFF) + firm("negative", 0, -3, 1995) +
                                  firm("int32 ends", 1, INT32_MAX, INT32_MIN) +
                                  firm("low bits inside", 2, 65536 + 900, -65536 + 900) +
                                  firm("category out of range", -7, 100, 100))},
        {},
        // A: (100,100) cell 1; B: (200,200) and (-5,-5) cell 1, (-1000,300) below 1: skipped;
        // C: (300,300) cell 1, the low bits of the others are off the picture; D: (-32768,..)
        // below 1, (300,300) cell 1; E: cell 37 skipped, (1956,1990) cell 36; F: (5,3000) row 9
        // gives cell 10, (5,1990) cell 6.
        ok + QStringList{"streets 6", "grid 1:4 6:1 10:1 36:1"});

    // One cell asked to hold 100 streets keeps 70 of them.
    row("100 streets in one cell",
        {bytes("00001101.gk", numberedStreets(100, {{700, 700}, {700, 990}}, 2))}, {},
        ok + QStringList{"streets 100", "grid 15:70"});

    // Status lines.
    const auto bothStatus = [](const QByteArray& content) {
        return Changes{bytes("00001105.gk", content), bytes("00001108.gk", content)};
    };
    row("status files with no line", bothStatus({}), {}, ok + QStringList{"red 0", "blue 0"});
    row("status files with 0x1A first", bothStatus("\x1A" + repeated("message\r\n", 40)), {},
        ok + QStringList{"red 0", "blue 0"}, 3);
    row("status files of one 100 000-byte line", bothStatus(letters(100000)), {},
        ok + QStringList{"red 250", "blue 250"});
    row("status files of one 100 000-byte line, later lines drawn", bothStatus(letters(100000)), {},
        ok + QStringList{"red 0", "blue 0"}, 99);
    row("status line after a 100 000-byte line", bothStatus(letters(100000) + "\r\nsecond\r\n"), {},
        ok + QStringList{"red 6", "blue 6"}, 2);
    row("status files with no CR at all", bothStatus("first\nsecond\nthird"), {},
        ok + QStringList{"red 18", "blue 18"});
    row("status files with no CR at all, second line drawn", bothStatus("first\nsecond\nthird"), {},
        ok + QStringList{"red 0", "blue 0"}, 2);
    row("blue status file missing", {removed("00001108.gk")}, QStringLiteral("File not found."));

    // Reference texts, read only when opened.
    row("reference texts: one 100 000-byte line, bare line feeds",
        {bytes("00001106.gk", letters(100000)), bytes("00001107.gk", "a\nb\nc\r\n\x1A\r\nafter")},
        {}, ok + QStringList{"history lines 1 longest 255", "phones lines 1 longest 5"});

    // Binary noise: a length that is not a whole number of records fails; whole records of
    // noise are used as stored.
    row("noise: streets, not whole records", {bytes("00001101.gk", noise(192 * 40 + 17, 1))},
        beyondEnd);
    row("noise: offices, not whole records", {bytes("00001102.gk", noise(372 * 3 + 1, 2))},
        beyondEnd);
    row("noise: firms, not whole records", {bytes("00001103.gk", noise(408 * 2 + 407, 3))},
        beyondEnd);
    row("noise: whole records and noisy texts",
        {bytes("00001101.gk", noise(192 * 40, 4)), bytes("00001102.gk", noise(372 * 100, 5)),
         bytes("00001103.gk", noise(408 * 100, 6)), bytes("00001105.gk", noise(5000, 7)),
         bytes("00001108.gk", noise(5000, 8)), bytes("00001106.gk", noise(100000, 9)),
         bytes("00001107.gk", noise(100000, 10))},
        {}, ok + QStringList{"streets 40", "offices 100", "firms 100"}, 7);

    // A directory where a data file should be.
    for (const char* file :
         {"00001103.gk", "00001102.gk", "00001101.gk", "00001105.gk", "00001108.gk"})
        QTest::newRow(qPrintable(QStringLiteral("directory in place of %1").arg(file)))
            << Changes{directoryAt(file)} << 1 << denied << QStringList{};
    row("directories in place of the reference texts",
        {directoryAt("00001106.gk"), directoryAt("00001107.gk")}, {},
        ok + QStringList{"history lines 0 longest 0", "phones lines 0 longest 0"});

    // A file the user may not read.
    row("offices unreadable", {unreadable("00001102.gk")}, denied);
    row("blue status file unreadable", {unreadable("00001108.gk")}, denied);
    row("telephone list unreadable", {unreadable("00001107.gk")}, {},
        ok + QStringList{"phones lines 0 longest 0"});
}

void TestMalformed::dataSets() {
    QFETCH(Changes, changes);
    QFETCH(int, draw);
    QFETCH(QString, failure);
    QFETCH(QStringList, facts);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(testdata::copyTestSet(QDir(dir.path())));
    bool asOtherUser = false;
    for (const Change& change : changes) {
        const QString path = dir.filePath(change.file);
        QFile::remove(path);
        switch (change.kind) {
        case Change::Bytes:
            QVERIFY(testdata::writeFile(path, change.bytes));
            break;
        case Change::Remove:
            break;
        case Change::Directory:
            QVERIFY(QDir().mkdir(path));
            break;
        case Change::Unreadable:
            QVERIFY(testdata::writeFile(path, QByteArray(372, '\0')));
            QVERIFY(QFile::setPermissions(path, {}));
            asOtherUser = true;
            break;
        }
    }

    // The program of the child: this one, or, for a user without rights over a file, a copy
    // where that user reaches it.
    QString program = QCoreApplication::applicationFilePath();
    if (asOtherUser && ::geteuid() == 0) {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther |
                                              QFile::ReadGroup | QFile::ExeGroup);
        const QString copy = dir.filePath(QStringLiteral("test_malformed"));
        QVERIFY(QFile::copy(program, copy));
        program = copy;
    }

    const Outcome out = runStartup(program, dir.path(), draw, asOtherUser && ::geteuid() == 0);
    if (out.code == 77 && asOtherUser) QSKIP("cannot run as a user without rights here");
    const QString seen =
        QStringLiteral("exit %1, facts:\n  %2\nboxes:\n  %3\nstderr:\n  %4")
            .arg(out.code)
            .arg(out.facts.join("\n  "), out.boxes.join("\n  "), out.stderrLines.join("\n  "));
    QVERIFY2(out.finished, qPrintable(out.error + "\n" + seen));
    QVERIFY2(out.status == QProcess::NormalExit, qPrintable("crashed\n" + seen));

    if (failure.isEmpty()) {
        QVERIFY2(out.code == 0, qPrintable(seen));
        QVERIFY2(out.boxes.filter(QStringLiteral("Application Error")).isEmpty(), qPrintable(seen));
        for (const QString& f : facts)
            QVERIFY2(out.facts.contains(f),
                     qPrintable(QStringLiteral("no fact \"%1\"\n").arg(f) + seen));
        return;
    }
    // The failure: one box, titled "Application Error", ending with the message; the same text
    // on one line of standard error; nothing of the program shown; exit code 1.
    QVERIFY2(out.code == 1, qPrintable(seen));
    QVERIFY2(out.boxes.size() == 1, qPrintable(seen));
    const QStringList box = out.boxes[0].split('\t');
    QCOMPARE(box.value(0), QStringLiteral("Application Error"));
    QVERIFY2(box.value(1).endsWith(failure), qPrintable(seen));
    QVERIFY2(box.value(1).count(changes.first().file) == 1, qPrintable(seen)); // named once
    QVERIFY2(out.stderrLines.contains(box.value(1)), qPrintable(seen));
    QVERIFY2(out.facts.contains(QStringLiteral("visible 0")), qPrintable(seen));
}

Outcome TestMalformed::runStartup(const QString& program, const QString& dir, int draw,
                                  bool asOtherUser) {
    Outcome out;
    QProcess child;
    if (asOtherUser) {
        // Root reads every file: the child gives its rights up before it starts.
        child.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(77);
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR")); // root's; the child makes do without
        child.setProcessEnvironment(env);
    }
    // KRUM_MALFORMED_WRAPPER runs each child under a tool (valgrind), with more time.
    QStringList command =
        qEnvironmentVariable("KRUM_MALFORMED_WRAPPER").split(' ', Qt::SkipEmptyParts);
    const int timeoutMs = command.isEmpty() ? kRowTimeoutMs : 10 * kRowTimeoutMs;
    command << program << QStringLiteral("--start") << dir << QString::number(draw);
    child.start(command.takeFirst(), command);
    if (!child.waitForStarted()) {
        out.error = QStringLiteral("did not start: ") + child.errorString();
        return out;
    }
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        out.error = QStringLiteral("no end after %1 s").arg(timeoutMs / 1000);
    } else {
        out.finished = true;
    }
    out.status = child.exitStatus();
    out.code = child.exitCode();
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QStringLiteral("fact ")))
            out.facts << line.mid(5);
        else if (line.startsWith(QStringLiteral("box\t")))
            out.boxes << line.mid(4);
    }
    out.stderrLines = QString::fromUtf8(child.readAllStandardError()).split('\n');
    return out;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--start") == 0)
        return runChild(argv[2], std::atoi(argv[3]));
    QApplication app(argc, argv);
    TestMalformed test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_malformed.moc"
