// SPDX-License-Identifier: GPL-3.0-or-later
// krumdata: sources become data files and data files become sources again
// without a byte changing; broken sources and broken data sets are caught
// with a message that names the place.

#include "check.h"
#include "dataset.h"
#include "drawing.h"

#include "cp1251.h"
#include "datafile.h"
#include "mappicture.h"
#include "records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using krumdata::DataSet;

namespace {

// Builds a street record from readable test data. The name must have a Windows-1251 form, as the
// result of utf8ToCp1251 is dereferenced without a test, and the points must fit the record, which
// holds 20. The attribute is cut to eight bits, so callers keep it within 0..255.
krum::TStreetRec street(const char* utf8Name, std::initializer_list<QPoint> points, int attr = 16) {
    krum::TStreetRec s;
    s.Name.assign(*krum::utf8ToCp1251(utf8Name));
    s.Attr = static_cast<std::uint8_t>(attr);
    int k = 0;
    // Points are stored in the order given, since the order decides which point the checks call
    // the first and where the street's ends lie.
    for (QPoint p : points)
        s.Points[k++] = {std::int16_t(p.x()), std::int16_t(p.y())};
    return s;
}

// One template serves offices and firms because both records have these fields. Every organisation
// starts with the same name, house and telephone, so a test changes just the field it is about.
// Fields not set here, such as a firm's Note, keep the value that the empty braces give them.
template <class Rec> Rec organisation(const char* street, int category, QPoint at) {
    Rec r{};
    r.Name.assign(*krum::utf8ToCp1251("Контора"));
    r.Street.assign(*krum::utf8ToCp1251(street));
    r.House.assign("1");
    r.Phone.assign("2-10-01");
    // The cast takes its type from the record's own field, so the template need not know how
    // either record stores its category.
    r.Category = static_cast<decltype(r.Category)>(category);
    r.X = at.x();
    r.Y = at.y();
    return r;
}

std::vector<std::string> lines(int n, const char* text = "line") {
    return std::vector<std::string>(static_cast<std::size_t>(n), text);
}

// Three streets far apart, one organisation of each kind, full texts.
DataSet smallSet() {
    DataSet set;
    set.streets = {street("Садовая улица", {{100, 100}, {300, 100}}),
                   street("Речная улица", {{100, 700}, {300, 700}, {300, 900}}),
                   street("8 Марта улица", {{1000, 1000}, {1200, 1100}})};
    // Each marker stands close to the street it names. The office at y 112 is 12 pixels from the
    // centre line at y 100; with a band 16 wide, 8 of them are band, which leaves 4, within the 12
    // that the map check allows. The firm at x 312 stands the same way beside the stretch of its
    // street at x 300.
    set.offices = {organisation<krum::TOfficeRec>("Садовая улица", 0, {200, 112})};
    set.firms = {organisation<krum::TFirmRec>("Речная улица", 11, {312, 800})};
    // 40 and 14 are the smallest counts that the check accepts for the two status files, so taking
    // one line away is enough to get an error in the tests below.
    set.redStatus = lines(40);
    set.blueStatus = lines(14);
    set.history = lines(3);
    set.phones = lines(2);
    return set;
}

// A file that cannot be opened reads as no bytes, just like an empty one. Two missing files
// therefore compare equal, and a test that must know the file is there also asks for a result that
// is not empty.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file and writes the bytes as they are, with no translation of line ends.
// QVERIFY returns from this helper alone: when the file cannot be opened the test is marked as
// failed, but its caller runs on.
void writeText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct Run {
    // 0 also when there were warnings; 1 when errors were found or the command could not be
    // carried out.
    int code;
    QString err; // without its last line feed
    // also without its last line feed
    QString out;
};

// Without XDG_RUNTIME_DIR, as in a plain login or a build machine: the tool
// must not let Qt warn about it, so every line of standard error is the tool's.
Run runTool(const QStringList& args, const QString& program = KRUMDATA_EXE) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    // A platform plugin chosen for the test run must not reach the tool either, so that it starts
    // the same way whatever the caller's environment says.
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    // The arguments go to the program as a list, with no shell between, so paths with spaces need
    // no quoting.
    p.start(program, args);
    // Two minutes in place of Qt's default of 30 seconds, as a build also draws the pictures. Both
    // output streams are read after this.
    p.waitForFinished(120000);
    // Removes one line feed and no more: "a\n\n" becomes "a\n", so a stray empty line at the end
    // still shows up in an exact comparison.
    const auto text = [](const QByteArray& bytes) {
        QString t = QString::fromUtf8(bytes);
        if (t.endsWith('\n')) t.chop(1);
        return t;
    };
    return {p.exitCode(), text(p.readAllStandardError()), text(p.readAllStandardOutput())};
}

// The line of a source file that starts with `start`, counted from 1; 0 if none.
int lineStarting(const QString& path, const QString& start, int from = 1) {
    // `from` is counted from 1 like the result, so a search from 4 looks at lines[3] first and
    // returns 4 if that line matches. To find a second match, pass the line after the first one.
    const QStringList lines = QString::fromUtf8(fileBytes(path)).split('\n');
    for (int i = from - 1; i < lines.size(); ++i)
        if (lines[i].startsWith(start)) return i + 1;
    return 0;
}

// In this order: streets, offices, firms, red status, history, telephones, blue status. The
// pictures are not listed; a test that compares them as well adds them itself.
const QStringList kDataFiles = {"00001101.gk", "00001102.gk", "00001103.gk", "00001105.gk",
                                "00001106.gk", "00001107.gk", "00001108.gk"};

} // namespace

using SetEdit = std::function<void(DataSet&)>;
using FileEdit = std::function<void(const QString& dir)>;
// The macro registers the type with Qt's meta-type system, so that addColumn and QFETCH can carry
// it in a test table. It has to stand at global scope, which is why these aliases are outside the
// unnamed namespace. A SetEdit changes the set before it is written, a FileEdit changes the files
// afterwards.
Q_DECLARE_METATYPE(SetEdit)
Q_DECLARE_METATYPE(FileEdit)

class TestKrumdata : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs the private slots as tests in the order declared here. A slot whose name ends
    // in _data is not a test: it fills the table for the slot of the same name, which then runs
    // once for each row.
    void dumpThenBuildGivesTheSameFiles();
    void buildIsTheSameEveryTime();
    void oddBytesSurviveTheSources();
    void brokenSource_data();
    void brokenSource();
    void brokenSourceStopsTheTool();
    void buildNamesTheSourceLines();
    void checkWithoutPictureSaysSo();
    void helpAndVersion_data();
    void helpAndVersion();
    void brokenDataSet_data();
    void brokenDataSet();
    void smallSetPasses();
    void mapFaultsAreWarned_data();
    void mapFaultsAreWarned();
    void mapDrawing_data();
    void mapDrawing();
    void typeWordByGender_data();
    void typeWordByGender();
};

// Goes round from the data files: dump turns the city's files into sources, build turns those into
// data files again, and both ends are compared byte by byte. The sources in the middle are
// compared with the kept ones too, so a change of layout in the dump is noticed even when the data
// survive it.
void TestKrumdata::dumpThenBuildGivesTheSameFiles() {
    QTemporaryDir tmp;
    const QString src = tmp.filePath("src"), out = tmp.filePath("out");
    QCOMPARE(runTool({"dump", KRUM_CITY_DIR, src}).code, 0);
    const Run built = runTool({"build", src, out});
    // Shows the tool's own messages on failure, which say more than an exit code.
    QVERIFY2(built.code == 0, qPrintable(built.err));
    for (const QString& f : kDataFiles)
        QVERIFY2(fileBytes(QDir(out).filePath(f)) == fileBytes(QDir(KRUM_CITY_DIR).filePath(f)),
                 qPrintable(f));
    // The editable sources themselves come back as they are kept.
    for (const char* f : {"streets.txt", "offices.txt", "firms.txt", "history.txt"})
        QVERIFY2(fileBytes(QDir(src).filePath(f)) ==
                     fileBytes(QDir(KRUM_SOURCE_DATA_DIR).filePath(f)),
                 f);
}

// Builds twice from the same sources into separate directories, so anything that differs from run
// to run, such as a time or an unset byte, shows as a difference between the two.
void TestKrumdata::buildIsTheSameEveryTime() {
    QTemporaryDir tmp;
    const QString a = tmp.filePath("a"), b = tmp.filePath("b");
    QCOMPARE(runTool({"build", KRUM_SOURCE_DATA_DIR, a}).code, 0);
    QCOMPARE(runTool({"build", KRUM_SOURCE_DATA_DIR, b}).code, 0);
    QStringList files = kDataFiles;
    for (const QString& p : QDir(QDir(a).filePath("pictures")).entryList(QDir::Files))
        files << "pictures/" + p;
    // The picture names come from the first build's own directory, so a picture that was never
    // made would simply not be compared. The fixed count, 7 data files and 14 pictures, catches
    // that, and an extra picture as well.
    QCOMPARE(files.size(), kDataFiles.size() + 14);
    for (const QString& f : files) {
        const QByteArray first = fileBytes(QDir(a).filePath(f));
        // The test for emptiness is needed because fileBytes gives no bytes for a missing file.
        // Once `first` is known to hold something, a file missing from the second build cannot
        // compare equal.
        QVERIFY2(!first.isEmpty() && first == fileBytes(QDir(b).filePath(f)), qPrintable(f));
        // and the same as the build of the program itself
        QVERIFY2(first == fileBytes(QDir(KRUM_CITY_DIR).filePath(f)), qPrintable(f));
    }
}

// Bytes that need escapes in the sources: control characters, 0x98 (no
// character), a bar in a street name, edge spaces, a backslash, a bare LF.
void TestKrumdata::oddBytesSurviveTheSources() {
    DataSet set = smallSet();
    // The length 7 counts the space, A, the bar, B, one backslash, the byte 0x98 and the number
    // sign.
    set.streets[0].Name.assign(std::string(" A|B\\\x98#", 7));
    // The sources use a number sign to start a comment line and a street's line starts with its
    // name, so this name must not be taken for a comment. Its last space must not be trimmed away
    // either.
    set.streets[1].Name.assign("#x ");
    // The visible text is 14 bytes long. The length 15 takes in the literal's closing zero byte,
    // so the note ends in a space and a NUL, and both have to come back.
    set.firms[0].Note.assign(std::string("tab\there\x01 end ", 15));
    // The empty lines at both ends must not be dropped, and the bare LF must stay inside its line
    // and not split it into two.
    set.history = {"", "  indented", "bare\nLF inside", "back\\slash", ""};
    QTemporaryDir tmp;
    const QString first = tmp.filePath("first"), src = tmp.filePath("src"),
                  second = tmp.filePath("second");
    // The functions of krumdata that return an Error give an empty one on success and a message
    // otherwise, so `!` here means that it went well. The path is set, first, read, src, again,
    // second; the two directories of data files at its ends are then compared, which leaves no
    // byte of a record out.
    QVERIFY(!krumdata::writeDataFiles(first, set));
    DataSet read;
    QVERIFY(!krumdata::readDataFiles(first, read));
    QVERIFY(!krumdata::writeSources(src, read));
    DataSet again;
    const auto e = krumdata::readSources(src, again);
    QVERIFY2(!e, e ? qPrintable(*e) : "");
    QVERIFY(!krumdata::writeDataFiles(second, again));
    for (const QString& f : kDataFiles)
        QVERIFY2(fileBytes(QDir(first).filePath(f)) == fileBytes(QDir(second).filePath(f)),
                 qPrintable(f));
}

// Each row replaces one source file with `content` and expects `message` as a part of the error.
// Where the message ends early, as after "field attr:", the wording of the reason is left open.
void TestKrumdata::brokenSource_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const auto row = [](const char* name, const char* file, const char* content,
                        const char* message) {
        // The file's content stays as UTF-8 bytes, because that is what goes to disk; the message
        // is decoded, because it is compared with a QString.
        QTest::newRow(name) << QString(file) << QByteArray(content) << QString::fromUtf8(message);
    };
    row("two fields", "streets.txt", "# c\nСадовая улица | 16\n",
        "streets.txt:2: error: expected three fields");
    // The limit counts characters after conversion, not UTF-8 bytes: 25 Cyrillic letters, 4 spaces
    // and 2 digits make 31, one too many, while the same name takes 56 bytes in the file.
    row("name too long", "streets.txt", "Очень длинное название улицы 31 | 16 | 5,5 9,9\n",
        "streets.txt:1: error: field name: longer than 30 characters (31)");
    // The attribute is kept in one byte, so 255 is the largest value that fits.
    row("attr too big", "streets.txt", "A | 300 | 5,5 9,9\n", "streets.txt:1: error: field attr:");
    // Points are counted from 1 in messages, so the second pair is point 2.
    row("bad point", "streets.txt", "A | 16 | 5,5 9,x\n",
        "streets.txt:1: error: field points: point 2 '9,x'");
    row("21 points", "streets.txt",
        "A | 16 | 1,1 2,2 3,3 4,4 5,5 6,6 7,7 8,8 9,9 10,10 11,11 12,12 13,13 14,14 15,15 "
        "16,16 17,17 18,18 19,19 20,20 21,21\n",
        "streets.txt:1: error: field points: more than 20 points");
    row("no code page", "streets.txt", "Café | 16 | 5,5 9,9\n",
        "streets.txt:1: error: field name: character 'é' (U+00E9) has no Windows-1251 code");
    row("bad escape", "streets.txt", "A\\q | 16 | 5,5 9,9\n",
        "streets.txt:1: error: field name: a backslash must be followed by");
    row("unknown field", "firms.txt", "[firm]\nname: A\ncolour: red\n",
        "firms.txt:3: error: field colour: unknown field");
    // Three numbers of 7 characters and two spaces make 23.
    row("phone too long", "firms.txt", "[firm]\nphone: 2-10-01 2-10-02 2-10-03\n",
        "firms.txt:2: error: field phone: longer than 20 characters (23)");
    // A category can be written as a word from the list or as a numeric code; this is neither.
    row("unknown category", "firms.txt", "[firm]\ncategory: Пекарни\n",
        "firms.txt:2: error: field category: 'Пекарни' is neither a category nor a code");
    row("field twice", "firms.txt", "[firm]\nname: A\nname: B\n",
        "firms.txt:3: error: field name: given twice in one record");
    row("before header", "offices.txt", "name: A\n[office]\n",
        "offices.txt:1: error: field name: comes before the first [office]");
    row("house too long", "offices.txt", "[office]\nhouse: 1234567\n",
        "offices.txt:2: error: field house: longer than 6 characters (7)");
    row("category code too big", "offices.txt", "[office]\ncategory: 70000\n",
        "offices.txt:2: error: field category:");
    row("marker not a point", "offices.txt", "[office]\nat: 12\n",
        "offices.txt:2: error: field at: expected x,y");
    // The history has no fields, so the message gives just the file and the line before the
    // reason.
    row("text off the code page", "history.txt", "first\nsecond ☺\n",
        "history.txt:2: error: character '☺' (U+263A) has no Windows-1251 code");
    row("unknown drawing", "city.txt", "# c\nforest 1,1 5,5 9,1\n",
        "city.txt:2: error: field kind: unknown drawing element 'forest'");
    row("river without width", "city.txt", "river 1,1 5,5\n", "city.txt:1: error: field width:");
    row("unknown sign", "city.txt", "symbol fountain 5,5\n",
        "city.txt:1: error: field kind: unknown symbol 'fountain'");
    row("sign without a place", "city.txt", "symbol church\n",
        "city.txt:1: error: field at: expected KIND x,y");
}

// Starts from a complete set of good sources and replaces a single file, so the error can come
// from nowhere else.
void TestKrumdata::brokenSource() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QVERIFY(!krumdata::writeSources(tmp.path(), smallSet()));
    writeText(tmp.filePath(file), content);
    DataSet set;
    krumdata::Error e = krumdata::readSources(tmp.path(), set);
    // The drawing is read by a function of its own. readSources must succeed even though city.txt
    // is bad, and readDrawing must then report it.
    if (file == "city.txt") {
        QVERIFY(!e);
        krumdata::Drawing drawing;
        e = krumdata::readDrawing(tmp.path(), drawing);
    }
    QVERIFY(e);
    QVERIFY2(e->startsWith(tmp.filePath(file)), qPrintable(*e));
    QVERIFY2(e->contains(message), qPrintable(*e));
    // A row holds one fault, so a line feed would mean that a second message came with it.
    QVERIFY(!e->contains('\n'));
}

// Every error of every source is reported, each on its own line, and nothing is written.
void TestKrumdata::brokenSourceStopsTheTool() {
    QTemporaryDir tmp;
    const QString src = tmp.filePath("src");
    QVERIFY(!krumdata::writeSources(src, smallSet()));
    writeText(QDir(src).filePath("streets.txt"),
              "A | 16 | 5,5 9,9\nB | 16 | 0,5 x\nC | 300 | 1,1\n");
    writeText(QDir(src).filePath("firms.txt"), "[firm]\nname: A\ncolour: red\n");
    QFile::remove(QDir(src).filePath("phones.txt"));
    const Run r = runTool({"build", src, tmp.filePath("out")});
    QCOMPARE(r.code, 1);
    const QStringList lines = r.err.split('\n');
    // Four errors and the closing summary.
    QCOMPARE(lines.size(), 5);
    // filePath does no more here than put the directory in front of the text, so the whole start
    // of the message can be written as one string.
    QVERIFY2(lines[0].startsWith(QDir(src).filePath("streets.txt:2: error: field points: point 2")),
             qPrintable(r.err));
    QVERIFY2(lines[1].startsWith(QDir(src).filePath("streets.txt:3: error: field attr:")),
             qPrintable(r.err));
    QCOMPARE(lines[2], QDir(src).filePath("firms.txt:3: error: field colour: unknown field"));
    QVERIFY2(lines[3].startsWith(QDir(src).filePath("phones.txt: error: ")), qPrintable(r.err));
    QCOMPARE(lines[4], "krumdata: " + src + ": 4 errors in the sources, nothing written");
    QCOMPARE(r.out, QString());
    QVERIFY(!QFile::exists(tmp.filePath("out/00001101.gk")));
    // A directory that does not exist and a command that does not exist both end with the same
    // code as errors in the data.
    QCOMPARE(runTool({"check", tmp.filePath("nowhere")}).code, 1);
    QCOMPARE(runTool({"frobnicate"}).code, 1);
}

// What the check of a build finds is reported at the source line of the record
// or field, with the record's name; warnings alone do not fail the build.
void TestKrumdata::buildNamesTheSourceLines() {
    // Builds twice from one directory of sources: first with a repeated street name, which is a
    // warning, then with two faulty firms added, which are errors. The line numbers are looked up
    // in the written files, not fixed here, so they follow the layout of the sources.
    QTemporaryDir tmp;
    const QString src = tmp.filePath("src"), out = tmp.filePath("out");
    DataSet set = smallSet();
    // The fourth street repeats the name of the first. The warning belongs to the later of the
    // two.
    set.streets.push_back(street("Садовая улица", {{1500, 1500}, {1600, 1500}}));
    QVERIFY(!krumdata::writeSources(src, set));
    // Blocks of houses under the two markers, beside their streets.
    writeText(QDir(src).filePath("city.txt"), "residential 150,109 250,109 250,130 150,130\n"
                                              "residential 309,750 330,750 330,850 309,850\n");
    const QString streets = QDir(src).filePath("streets.txt");
    const QString firms = QDir(src).filePath("firms.txt");
    const QString warning = streets + ":" + QString::number(lineStarting(streets, "Садовая", 4)) +
                            ": warning: 'Садовая улица': field name: an earlier street has this "
                            "name too";
    Run r = runTool({"build", src, out});
    // An exact comparison: when a build succeeds, standard error holds the findings and no
    // summary, and the counts go to standard output.
    QCOMPARE(r.err, warning);
    QCOMPARE(r.out, "4 streets, 2 organisations, 1 warning"); // one, not "1 warnings"
    QCOMPARE(r.code, 0);

    set.firms[0].Street.assign("Nowhere");
    // The copy is made after the street was spoilt, so the lines below give it a good street
    // again. Each firm is left with exactly one fault: the first has a street that does not exist,
    // the second an X of 5000. Its Y stays 800, hence (5000,800) in the message.
    set.firms.push_back(set.firms[0]);
    set.firms[1].Name.assign(*krum::utf8ToCp1251("Аптека"));
    set.firms[1].Street.assign(set.streets[0].Name.str());
    set.firms[1].X = 5000;
    QVERIFY(!krumdata::writeSources(src, set));
    // The second header is searched for from the line after the first. The search for "at:" below
    // starts there in turn, since the first firm's own "at:" comes earlier in the file.
    const int second = lineStarting(firms, "[firm]", lineStarting(firms, "[firm]") + 1);
    r = runTool({"build", src, out});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    // The findings come in the order of the files, streets before firms, and not by severity, so
    // the warning leads. The summary names the output directory, while the findings name the
    // sources.
    QCOMPARE(r.err.split('\n'),
             QStringList({warning,
                          firms + ":" + QString::number(lineStarting(firms, "street: Nowhere")) +
                              ": error: 'Контора': field street: 'Nowhere' is not a street of "
                              "the street file",
                          firms + ":" + QString::number(lineStarting(firms, "at:", second)) +
                              ": error: 'Аптека': field at: (5000,800) lies outside the map",
                          "krumdata: " + out + ": 2 errors, 1 warning"}));
}

// A data set without its map picture passes. An installed set, with no pictures directory, is
// checked without a word about the picture; where the pictures directory lacks the map, the
// check says what it left out.
void TestKrumdata::checkWithoutPictureSaysSo() {
    // Checks one directory three times as it changes: without a pictures directory, with an empty
    // one, and with a map that cannot be read. The steps build on each other, so their order
    // cannot be changed.
    QTemporaryDir tmp;
    QVERIFY(!krumdata::writeDataFiles(tmp.path(), smallSet()));
    const Run installed = runTool({"check", tmp.path()});
    QCOMPARE(installed.code, 0);
    QCOMPARE(installed.err, QString());
    QCOMPARE(installed.out, "3 streets, 2 organisations, 0 warnings");

    QVERIFY(QDir(tmp.path()).mkdir("pictures"));
    const Run r = runTool({"check", tmp.path()});
    QCOMPARE(r.code, 0);
    // The note must not count as a warning: the summary below still says 0 warnings and the exit
    // code stays 0.
    QVERIFY2(r.err.startsWith("pictures/map.bmp: note: the map picture is not there") &&
                 r.err.contains("not checked") && !r.err.contains('\n'),
             qPrintable(r.err));
    QCOMPARE(r.out, "3 streets, 2 organisations, 0 warnings");

    // The first two bytes are the mark of a BMP file, so the name and the mark look right and the
    // picture has to be refused for what follows them.
    writeText(tmp.filePath("pictures/map.bmp"), "BM not a picture");
    const Run broken = runTool({"check", tmp.path()});
    QCOMPARE(broken.code, 1);
    QVERIFY2(broken.err.startsWith("pictures/map.bmp: error: not a readable BMP picture"),
             qPrintable(broken.err));
    QVERIFY2(broken.err.endsWith("krumdata: " + tmp.path() + ": 1 error, 0 warnings"),
             qPrintable(broken.err));
}

void TestKrumdata::helpAndVersion_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    // A part of the output, not all of it
    QTest::addColumn<QString>("expected"); // on standard output
    QTest::newRow("krumdata --help") << KRUMDATA_EXE << "--help"
                                     << "check DIR";
    QTest::newRow("krumdata -h") << KRUMDATA_EXE << "-h"
                                 << "Usage: krumdata [--help | --version] COMMAND";
    // The two string literals are joined by the compiler, so KRUM_VERSION has to be a string
    // literal as well.
    QTest::newRow("krumdata --version") << KRUMDATA_EXE << "--version"
                                        << "krumdata " KRUM_VERSION;
#ifdef KRUMCITYGEN_EXE // built only when asked for
    QTest::newRow("krumcitygen --help") << KRUMCITYGEN_EXE << "--help"
                                        << "SEED SRCDIR";
    QTest::newRow("krumcitygen --version") << KRUMCITYGEN_EXE << "--version"
                                           << "krumcitygen " KRUM_VERSION;
#endif
}

// Help and version are answers that were asked for, so they go to standard output, leave standard
// error empty and end with 0.
void TestKrumdata::helpAndVersion() {
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, expected);
    const Run r = runTool({option}, program);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    QVERIFY2(r.out.contains(expected), qPrintable(r.out));
    // The help names the program by its name alone and lists only its own options.
    if (program == KRUMDATA_EXE && option != "--version") {
        QVERIFY2(r.out.startsWith("Usage: krumdata "), qPrintable(r.out));
        // Qt's command line parser offers --help-all beside --help, and the program's path could
        // slip in from its first argument. Neither may appear.
        QVERIFY2(!r.out.contains("--help-all") && !r.out.contains(QFileInfo(program).path()),
                 qPrintable(r.out));
    }
}

// A row spoils the small set in one of two ways. `edit` changes the set in memory, for values that
// a DataSet can hold; `fileEdit` changes the written files, for damage that it cannot express,
// such as half a record or a wrong length byte.
void TestKrumdata::brokenDataSet_data() {
    QTest::addColumn<SetEdit>("edit");
    QTest::addColumn<FileEdit>("fileEdit");
    QTest::addColumn<QString>(
        "expected"); // the whole finding, or its start; "…" stands for any text
    // `none` and `keep` do nothing, so the test can call both edits for each row without asking
    // which one it has.
    const FileEdit none = [](const QString&) {};
    const SetEdit keep = [](DataSet&) {};
    const auto row = [&](const char* name, SetEdit e, FileEdit f, const char* expected) {
        QTest::newRow(name) << e << f << QString::fromUtf8(expected);
    };
    // The three records take 576 bytes, 192 each. One byte more makes 577, and that byte is
    // reported as the start of a fourth record.
    row(
        "incomplete record", keep,
        [](const QString& d) {
            QFile f(QDir(d).filePath("00001101.gk"));
            QVERIFY(f.open(QIODevice::Append));
            f.write("x");
        },
        "00001101.gk, record 4: error: incomplete record: the file is 577 bytes");
    row(
        "more streets than the table",
        [](DataSet& s) {
            // 3 streets and 498 more make 501, one above the limit.
            for (int i = 0; i < 498; ++i)
                s.streets.push_back(street("Запасная улица", {{1900, 1900}, {1950, 1950}}));
        },
        none, "00001101.gk: error: 501 records, more than the program's table holds (500)");
    row(
        "more firms than the table", [](DataSet& s) { s.firms.resize(101, s.firms[0]); }, none,
        "00001103.gk: error: 101 records, more than the program's table holds (100)");
    row(
        "first point x 0", [](DataSet& s) { s.streets[2].Points[0].X = 0; }, none,
        "00001101.gk, record 3: error: '8 Марта улица': field Points: first point X is 0");
    // Messages count from 1 and the arrays from 0: streets[1] is record 2 and Points[2] is point
    // 3.
    row(
        "point off the map", [](DataSet& s) { s.streets[1].Points[2].Y = 1991; }, none,
        "00001101.gk, record 2: error: 'Речная улица': field Points: point 3 (300,1991) lies "
        "outside the map");
    // Windows-1251 gives the byte 0x98 no character, so the name is shown with the replacement
    // character in its place.
    row(
        "byte without character", [](DataSet& s) { s.streets[0].Name.assign("A\x98"); }, none,
        "00001101.gk, record 1: error: 'A\uFFFD': field Name: byte 0x98 is no Windows-1251 "
        "character");
    row(
        "name length above capacity", keep,
        [](const QString& d) {
            QFile f(QDir(d).filePath("00001101.gk"));
            // ReadWrite keeps the file's content, where WriteOnly alone would empty it. The write
            // then replaces the first byte, the length of the first street's name, with 0x1F,
            // which is 31 and one above the capacity. The name in the message may run on past its
            // real end, so the expected text has "…" there.
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write("\x1F");
        },
        "00001101.gk, record 1: error: 'Садовая улица…': field Name: stored length 31 is above "
        "the capacity 30");
    // The codes 3 here and -1 in the next row lie just outside the two lists, one above the end
    // and one below the start.
    row(
        "office category", [](DataSet& s) { s.offices[0].Category = 3; }, none,
        "00001102.gk, record 1: error: 'Контора': field Category: code 3 is outside the "
        "category list 0..2");
    row(
        "firm category", [](DataSet& s) { s.firms[0].Category = -1; }, none,
        "00001103.gk, record 1: error: 'Контора': field Category: code -1 is outside the "
        "category list 0..11");
    row(
        "firm on no street", [](DataSet& s) { s.firms[0].Street.assign("Nowhere"); }, none,
        "00001103.gk, record 1: error: 'Контора': field Street: 'Nowhere' is not a street of "
        "the street file");
    row(
        "office off the map", [](DataSet& s) { s.offices[0].X = -5; }, none,
        "00001102.gk, record 1: error: 'Контора': field X, Y: (-5,112) lies outside the map");
    row(
        "note too long", keep,
        [](const QString& d) {
            QFile f(QDir(d).filePath("00001103.gk"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(124)); // the Note's length byte
            // 0xFF stores a length of 255, above the 250 characters that the note can hold.
            f.write("\xFF");
        },
        "00001103.gk, record 1: error: 'Контора': field Note: stored length 255 is above the "
        "capacity 250");
    row(
        "red status short", [](DataSet& s) { s.redStatus.pop_back(); }, none,
        "00001105.gk: error: 39 lines, fewer than the 40 the program picks from");
    row(
        "blue status short", [](DataSet& s) { s.blueStatus.resize(13); }, none,
        "00001108.gk: error: 13 lines, fewer than the 14 the program picks from");
    row(
        "status too wide", [](DataSet& s) { s.blueStatus[4] = std::string(121, 'x'); }, none,
        "00001108.gk:5: warning: 121 characters do not fit the status line (120)");
    // Such a byte survives the way through the sources, as oddBytesSurviveTheSources shows, but
    // the check still reports it.
    row(
        "control byte in a text", [](DataSet& s) { s.phones[1] = "a\x01"; }, none,
        "00001107.gk:2: error: byte 0x01 is no Windows-1251 character");
    row(
        "history missing", keep,
        [](const QString& d) { QFile::remove(QDir(d).filePath("00001106.gk")); },
        "00001106.gk: error: the file is missing");
    // A street drawn over one whose name sorts before it is never found.
    row(
        "hidden by an earlier street",
        [](DataSet& s) {
            // This street runs 3 pixels below the centre line of Садовая улица, well inside its
            // band of 8 pixels to each side. (200,103) is the middle of the new street, and a
            // press there already finds the other one.
            s.streets.push_back(street("Яблоневая улица", {{100, 103}, {300, 103}}));
        },
        none,
        "00001101.gk, record 4: error: 'Яблоневая улица': field Points: cannot be found by a "
        "press: at (200,103) the hit test finds 'Садовая улица'");
    row(
        "too many streets in a cell",
        [](DataSet& s) {
            // 71 upright streets, 4 pixels apart, from x 1320 to x 1600. The step is small so that
            // one grid cell lists them all, one more than it may.
            for (int i = 0; i < 71; ++i)
                s.streets.push_back(
                    street("Проезд", {{1320 + 4 * i, 340}, {1320 + 4 * i, 640}}, 0));
        },
        none, "00001101.gk: error: field Points: grid cell 26 lists 71 streets, more than 70");
}

// The order is fixed: edit the set, write the files, edit the files, check. One fault may lead to
// further findings, so it is enough that one of them matches.
void TestKrumdata::brokenDataSet() {
    QFETCH(SetEdit, edit);
    QFETCH(FileEdit, fileEdit);
    QFETCH(QString, expected);
    DataSet set = smallSet();
    edit(set);
    QTemporaryDir tmp;
    QVERIFY(!krumdata::writeDataFiles(tmp.path(), set));
    fileEdit(tmp.path());
    QStringList all;
    for (const auto& f : krumdata::checkDataDir(tmp.path()))
        all << f.text();
    // Without a "…" there is one part, and the finding just has to start with it.
    const QStringList parts = expected.split(QString::fromUtf8("…"));
    const auto matches = [&](const QString& t) {
        if (!t.startsWith(parts[0])) return false;
        qsizetype at = parts[0].size();
        // Looks for the remaining parts in order, each after the end of the one before. `at` turns
        // to -1 when a part is missing, which ends the loop and makes the match fail.
        for (qsizetype i = 1; i < parts.size() && at >= 0; ++i)
            if ((at = t.indexOf(parts[i], at)) >= 0) at += parts[i].size();
        return at >= 0;
    };
    QVERIFY2(std::any_of(all.begin(), all.end(), matches), qPrintable(all.join('\n')));
}

// The ground the other tests stand on: the small set by itself gives no error and no warning, so a
// finding elsewhere comes from the edit that was made.
void TestKrumdata::smallSetPasses() {
    QTemporaryDir tmp;
    QVERIFY(!krumdata::writeDataFiles(tmp.path(), smallSet()));
    QStringList all;
    for (const auto& f : krumdata::checkDataDir(tmp.path()))
        if (f.severity != krumdata::Severity::Note) all << f.text(); // the picture is not there
    QVERIFY2(all.isEmpty(), qPrintable(all.join('\n')));
    QCOMPARE(runTool({"check", tmp.path()}).code, 0);
}

// What the map tells a reader, one small fault each: the small set with one
// edit and perhaps a drawing, built by the tool, gives a warning that names
// the source line and what is wrong.
void TestKrumdata::mapFaultsAreWarned_data() {
    QTest::addColumn<SetEdit>("edit");
    QTest::addColumn<QByteArray>("drawing");
    QTest::addColumn<QString>("expected"); // the finding after the source directory
    const auto row = [&](const char* name, SetEdit e, const char* drawing, const char* expected) {
        QTest::newRow(name) << e << QByteArray(drawing) << QString::fromUtf8(expected);
    };
    // Makes an edit that appends one street. The record is captured by value, because the edit
    // runs long after this function has returned.
    const auto add = [](krum::TStreetRec s) {
        return [s](DataSet& set) { set.streets.push_back(s); };
    };
    // The street is 4 pixels long, which leaves no room for its name.
    row("name not drawn", add(street("Короткий переулок", {{600, 600}, {604, 600}})), "",
        "streets.txt:6: warning: 'Короткий переулок': field name: the name is not drawn on the "
        "map");
    row(
        "label cut by the edge", [](DataSet&) {}, "text 12 narrow 0 4,400 Садовая ул.\n",
        "city.txt:1: warning: the label 'Садовая ул.' is cut by the picture's edge");
    row("label across a wider band", add(street("Мира проспект", {{280, 40}, {280, 200}}, 26)),
        "text 12 narrow 0 280,100 Садовая ул.\n",
        "city.txt:1: warning: the label 'Садовая ул.' crosses the band of 'Мира проспект'");
    // The ends at (150,100) and (150,700) lie on Садовая улица and Речная улица; the point between
    // them changes nothing in the shape.
    row("тупик open at both ends",
        add(street("Глухой тупик", {{150, 100}, {150, 400}, {150, 700}})), "",
        "streets.txt:6: warning: 'Глухой тупик': field points: a тупик open at both ends: both "
        "ends meet other streets");
    // The river covers x 60 to 540 on the same line, so the whole street from 100 to 500, 400
    // pixels, is on water.
    row("street along water", add(street("Береговая улица", {{100, 1500}, {500, 1500}})),
        "river 40 60,1500 540,1500\n",
        "streets.txt:6: warning: 'Береговая улица': field points: runs on water for 400 pixels: a "
        "street crosses water on a bridge, it does not run along it");
    // The distance runs from middle to middle: from (200,100) to (1550,1500) is 1350 across and
    // 1400 down, which gives 1944 with the fraction dropped.
    row("name family spread", add(street("Садовый переулок", {{1500, 1500}, {1600, 1500}})), "",
        "streets.txt:6: warning: 'Садовый переулок': field name: stands 1944 pixels from 'Садовая "
        "улица' of its name family (at most 600)");
    // The middles are about 446 pixels apart, within the 600 of the row above, so what is reported
    // here is that the streets do not meet.
    row("one name, another type, apart",
        add(street("Садовая площадь", {{500, 400}, {560, 400}}, 18)), "",
        "streets.txt:6: warning: 'Садовая площадь': field name: shares its name with 'Садовая "
        "улица', but the two do not meet");
    // The list gives another number for the same name. The finding is placed at the telephone line
    // of the card, not in the list.
    row(
        "card against the telephone list",
        [](DataSet& s) { s.phones = {*krum::utf8ToCp1251("Контора, приёмная — 2-10-02")}; }, "",
        "offices.txt:8: warning: 'Контора': field phone: 2-10-01 on the card, but the telephone "
        "list gives 2-10-02");
    row(
        "marker away from its street",
        [](DataSet& s) {
            s.offices[0].X = 200;
            // 60 pixels from the centre line at y 100, less the 8 that are half the band, leaves
            // the 52 of the message.
            s.offices[0].Y = 160;
        },
        "",
        "offices.txt:11: warning: 'Контора': field at: the marker stands 52 pixels from the band "
        "of its street 'Садовая улица' (at most 12)");
    // Терешковой is a genitive, so its type word belongs in front; the drawn label has it behind.
    row("type word on the wrong side", add(street("Терешковой улица", {{600, 600}, {900, 600}})),
        "text 12 narrow 0 750,640 Терешковой ул.\n",
        "city.txt:1: warning: 'Терешковой улица': the label 'Терешковой ул.' puts the type word "
        "on the wrong side of the name: 'ул. Терешковой'");
    row(
        "genitive without its type word", [](DataSet&) {}, "text 12 narrow 0 1100,1080 8 Марта\n",
        "city.txt:1: warning: '8 Марта улица': the label '8 Марта' has no type word, so the "
        "genitive reads as a surname: 'ул. 8 Марта'");
    // Полевый has a masculine ending and улица is feminine.
    row("adjective of another gender", add(street("Полевый улица", {{600, 600}, {800, 600}})), "",
        "streets.txt:6: warning: 'Полевый улица': field name: 'Полевый' does not agree with "
        "'улица': the label would put the type word before an adjective");
    row("ё in a street's name", add(street("Берёзовая улица", {{600, 600}, {800, 600}})), "",
        "streets.txt:6: warning: 'Берёзовая улица': field name: writes ё: the names are written "
        "with е");
    row(
        "ё in an organisation's name",
        [](DataSet& s) { s.firms[0].Name.assign(*krum::utf8ToCp1251("Кафе «Берёзка»")); }, "",
        "firms.txt:4: warning: 'Кафе «Берёзка»': field name: writes ё: the names are written "
        "with е");
    // The stadium's name takes all of the street but its western end.
    row("long street named once",
        add(street("Длинная улица", {{100, 1300}, {400, 1300}, {700, 1300}, {1000, 1300}})),
        "text 60 sans 0 650,1300 ЗАВОДСКОЙ СТАДИОН\n",
        "streets.txt:6: warning: 'Длинная улица': field name: named once along 900 pixels: a "
        "street this long carries its name again every 350 pixels or so");
    row(
        "main street in smaller type than a lane",
        [](DataSet& s) {
            s.streets.push_back(street("Главная улица", {{1000, 1500}, {1052, 1500}}, 22));
            // The lane starts 11 pixels below the centre line of the main street, at the middle of
            // its length. The main street is 52 pixels long, too short for its name in the larger
            // type.
            s.streets.push_back(street("Боковая улица", {{1026, 1511}, {1026, 1800}}));
        },
        "",
        "streets.txt:6: warning: 'Главная улица': field name: a main street lettered in 10 pixel "
        "type beside 'Боковая улица' in 12");
    row(
        "works in the residential colour", [](DataSet&) {},
        "land 1300,1300 1500,1300 1500,1500 1300,1500\n"
        "residential 1320,1320 1380,1320 1380,1360 1320,1360\n"
        "text 11 sans 0 1400,1420 Льнокомбинат\n",
        "city.txt:3: warning: the yard of 'Льнокомбинат' is drawn in the residential colour, so a "
        "press there says \"Жилой массив\"");
    // The baselines differ by 6 pixels, which is still taken as one line. The names are drawn with
    // spaces between the letters, and the message closes them up.
    row(
        "district names on one baseline", [](DataSet&) {},
        "text 20 serif-bold 0 400,900 К И Р П И Ч Н Ы Й\n"
        "text 20 serif-bold 0 700,906 В О К З А Л Ь Н Ы Й\n",
        "city.txt:2: warning: the district name 'ВОКЗАЛЬНЫЙ' stands on the baseline of "
        "'КИРПИЧНЫЙ': the two read as one name");
    row(
        "one exchange on two sides of another",
        [](DataSet& s) {
            s.firms[0].Phone.assign("2-10-02");
            for (int k = 0; k < 2; ++k) {
                s.firms.push_back(s.firms[0]);
                // Two numbers, so that exchange 3- is not itself reported for having a single one.
                // Both stand at y 450, between the office at y 112 and the first firm at y 800.
                // From (200,112) to (312,800) is 697 pixels, the distance in the message.
                s.firms.back().Phone.assign(k ? "3-10-01" : "3-10-02");
                s.firms.back().X = 250 + 10 * k;
                s.firms.back().Y = 450;
            }
        },
        "",
        "firms.txt:8: warning: 'Контора': field phone: exchange 2- serves two parts of the town "
        "with 3- between: the marker stands 697 pixels from 'Контора'");
    // Moving the firm to exchange 3- leaves the office alone on 2-, and the office is where the
    // finding is expected.
    row(
        "an exchange of one number", [](DataSet& s) { s.firms[0].Phone.assign("3-10-01"); }, "",
        "offices.txt:8: warning: 'Контора': field phone: the only number of exchange 2-: an "
        "exchange serves a part of the town");
}

void TestKrumdata::mapFaultsAreWarned() {
    QFETCH(SetEdit, edit);
    QFETCH(QByteArray, drawing);
    QFETCH(QString, expected);
    QTemporaryDir src, out;
    DataSet set = smallSet();
    edit(set);
    QVERIFY(!krumdata::writeSources(src.path(), set));
    // Without a drawing no city.txt is written at all, which is not the same as an empty one.
    if (!drawing.isEmpty()) writeText(QDir(src.path()).filePath("city.txt"), drawing);
    const Run run = runTool({"build", src.path(), out.path()});
    QCOMPARE(run.code, 0);
    const QString line = src.path() + "/" + expected;
    // The whole line must match, but other warnings may stand beside it.
    QVERIFY2(run.err.split('\n').contains(line), qPrintable(run.err));
    // The same data set checked with its sources says the same.
    const QString message = expected.contains(": field ")
                                ? expected.section(": field ", 1).section(": ", 1)
                                : expected.section("warning: ", 1);
    // The check names places in its own way, so just the reason is compared. From "…: field name:
    // the name is not drawn on the map" the first cut leaves "name: the name is not drawn on the
    // map" and the second leaves the text after the field's name. Later colons stay, as a section
    // with no end runs to the end of the text. A finding without a field is cut after "warning: ".
    const QString checked = runTool({"check", out.path(), src.path()}).err;
    QVERIFY2(checked.contains(message), qPrintable(checked));
}

using Probes = QList<std::pair<QPoint, QRgb>>;
// The alias is needed for the macro as well as for short rows: written out, the type has a comma
// in it, which the preprocessor would take for a second argument.
Q_DECLARE_METATYPE(Probes)

// How the map draws what the drawing asks for, read from the picture the tool
// builds: a street meeting the railway or a siding (x 600) or crossing a river
// where two of its pieces meet, the railway over a river (x 1500), a sign with
// its legend, a works and private houses.
void TestKrumdata::mapDrawing_data() {
    // The probes rely on the street that mapDrawing adds, upright at x 600 from y 300 to 500. Its
    // band is 16 wide, so it runs from about x 592 to 608, and the railway at y 400 crosses it at
    // (600,400).
    QTest::addColumn<QByteArray>("drawing");
    QTest::addColumn<Probes>("probes");
    const QByteArray line = "rail 400,400 1700,400\n";
    // In this function `street` is a colour and hides the helper of the same name.
    const QRgb black = krum::legend::kBlack, street = krum::legend::kStreet,
               water = krum::legend::kWater;
    // On the level the track crosses the band; the street goes on either side.
    QTest::newRow("level crossing")
        << line << Probes{{{600, 400}, black}, {{593, 380}, street}, {{606, 420}, street}};
    // On an overpass the band is whole, with railings along its edges, and the track
    // runs up to them beneath it.
    QTest::newRow("overpass") << line + "bridge 585,388 615,388 615,412 585,412\n"
                              << Probes{{{600, 400}, street},
                                        {{592, 392}, black},
                                        {{607, 408}, black},
                                        {{589, 400}, black},
                                        {{593, 380}, street}};
    // The same probes as for the level crossing of the railway: a siding is also drawn over the
    // street.
    QTest::newRow("siding on the level")
        << QByteArray("siding 400,400 1700,400\n")
        << Probes{{{600, 400}, black}, {{593, 380}, street}, {{606, 420}, street}};
    // A sign is black where it stands, and the legend in the corner explains it.
    QTest::newRow("sign and its legend")
        << QByteArray("symbol hospital 1000,1500\nscalebar 1500,1700\n")
        << Probes{{{1000, 1497}, black},
                  {{1000, 1500}, black},
                  {{1003, 1497}, krum::legend::kLand},
                  {{6, 20}, black},
                  {{22, 46}, black},
                  {{1502, 1702}, black},
                  {{1527, 1702}, krum::legend::kLand}};
    // A works is grey, so a press there names no area; its outline is drawn.
    QTest::newRow("works") << QByteArray("works 1000,1500 1100,1500 1100,1560 1000,1560\n")
                           << Probes{{{1050, 1530}, street}, {{1050, 1570}, krum::legend::kLand}};
    // Private houses: a row of plots along Садовая улица (y 100, 16 wide), a
    // garden behind them, a fence between two plots.
    QTest::newRow("private houses")
        << QByteArray(
               "residential 80,60 320,60 320,200 80,200\nhouses 80,60 320,60 320,200 80,200\n")
        << Probes{{{200, 112}, krum::legend::kResidential},
                  {{200, 150}, krum::legend::kLand},
                  {{204, 113}, krum::legend::kLand},
                  {{200, 88}, krum::legend::kResidential}};
    // A street crossing where two pieces of a river meet is on one bridge: the
    // railings run on over the joint.
    QTest::newRow("bridge over a river's joint")
        << QByteArray("river 40 400,400 600,400\nriver 44 600,400 800,400\n")
        << Probes{{{592, 400}, black},
                  {{608, 400}, black},
                  {{585, 400}, water},
                  {{592, 386}, black},
                  {{608, 414}, black}};
    // The river is 40 wide, from x 1480 to 1520. Read downwards at x 1500, there is water at y
    // 389, a railing at 394, the track at 400, the other railing at 405 and water again at 411.
    QTest::newRow("railway bridge") << line + "river 40 1500,200 1500,600\n"
                                    << Probes{{{1500, 400}, black},
                                              {{1500, 394}, black},
                                              {{1500, 405}, black},
                                              {{1500, 389}, water},
                                              {{1500, 411}, water}};
}

// Builds the picture with the tool itself and reads single pixels from it, so the drawing is
// tested through the same path that makes the real map.
void TestKrumdata::mapDrawing() {
    QFETCH(QByteArray, drawing);
    QFETCH(Probes, probes);
    QTemporaryDir src, out;
    DataSet set = smallSet();
    set.streets.push_back(street("Линейная улица", {{600, 300}, {600, 500}}));
    QVERIFY(!krumdata::writeSources(src.path(), set));
    writeText(QDir(src.path()).filePath("city.txt"), drawing);
    const Run run = runTool({"build", src.path(), out.path()});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QImage map =
        QImage(QDir(out.path()).filePath("pictures/map.bmp")).convertToFormat(QImage::Format_RGB32);
    // A missing or unreadable file gives a null image, which the conversion passes on, so this one
    // test covers both.
    QVERIFY(!map.isNull());
    // A thin line's pixels are blends: a probe reads as the legend colour it is nearest to.
    const auto nearest = [](QRgb c) {
        const QRgb legend[] = {krum::legend::kLand,   krum::legend::kResidential,
                               krum::legend::kStreet, krum::legend::kGreen,
                               krum::legend::kWater,  krum::legend::kBlack};
        // The distance is the sum of the differences in red, green and blue. A probe thus accepts
        // any blend that is closer to the wanted colour than to the other five; on a tie the one
        // listed first wins.
        const auto d = [c](QRgb l) {
            return std::abs(qRed(c) - qRed(l)) + std::abs(qGreen(c) - qGreen(l)) +
                   std::abs(qBlue(c) - qBlue(l));
        };
        return *std::min_element(std::begin(legend), std::end(legend), [&](QRgb a, QRgb b) {
            return d(a) < d(b);
        }) | 0xFF000000;
    };
    for (const auto& [at, colour] : probes)
        QVERIFY2(nearest(map.pixel(at)) == colour,
                 qPrintable(QString("(%1,%2) is #%3")
                                .arg(at.x())
                                .arg(at.y())
                                .arg(map.pixel(at) & 0xFFFFFF, 6, 16, QChar('0'))));
}

// The type word goes before a name that agrees with it as an adjective of its
// gender and after a genitive.
void TestKrumdata::typeWordByGender_data() {
    // In the labels an adjective comes before the type word, as in "Садовая ул.", and a genitive
    // comes after it, as in "ул. Терешковой".
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    // The ending alone does not decide. Терешковой and Мастеровой both end in -ой, but beside the
    // feminine улица that is a genitive, and beside the masculine переулок it is an adjective.
    // Note also that проспект is shortened to "просп." and проезд to "пр.", so the two stay apart.
    const std::pair<const char*, const char*> rows[] = {
        {"Садовая улица", "Садовая ул."},
        {"Терешковой улица", "ул. Терешковой"},
        {"Зои Космодемьянской улица", "ул. Зои Космодемьянской"},
        {"Мастеровой переулок", "Мастеровой пер."},
        {"50 лет Октября улица", "ул. 50 лет Октября"},
        {"Мира проспект", "просп. Мира"},
        {"Старобельское шоссе", "Старобельское ш."},
        {"Липовый бульвар", "Липовый б-р"},
        {"Крумская набережная", "Крумская наб."},
        {"Соборная площадь", "Соборная пл."},
        {"2-й Верхний тупик", "2-й Верхний туп."},
        {"Кузнечный проезд", "Кузнечный пр."},
        {"Гоголя переулок", "пер. Гоголя"},
    };
    for (const auto& [name, label] : rows)
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(label);
}

void TestKrumdata::typeWordByGender() {
    QFETCH(QString, name);
    QFETCH(QString, label);
    // streetLabel takes the name as the records keep it, in Windows-1251, and returns the label as
    // Unicode text.
    QCOMPARE(krumdata::streetLabel(*krum::utf8ToCp1251(name.toStdString())), label);
}

// Starts the tests with a QCoreApplication, so they need no display. The .moc file below is there
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestKrumdata)
#include "tst_krumdata.moc"
