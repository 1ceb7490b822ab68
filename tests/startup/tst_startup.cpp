// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up in-process: which failure is reported, and what a clean start leaves.

#include "cp1251.h"
#include "recordbytes.h"
#include "sd_55.h"
#include "startup.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace krum;

// Runs Startup::prepare in the test's own process against a temporary copy of the test files, and
// looks at what it reports and what it leaves. The environment passed to Startup names that
// directory, collects or fails on reports, and lets dialogs return at once, so no run waits for a
// user. The failure table removes or overwrites files and expects exactly one report. The cases
// that look at the database or the main window keep their Startup object alive while they do so.
// Each run gets a fresh directory, so damage done for one case does not reach the next.
class TestStartup : public QObject {
    Q_OBJECT

    struct Run {
        bool started = false;
        QStringList reports;
    };

    // The Startup object is gone when this returns, so only the result and the report texts can be
    // examined. Cases that need the database or the window build their own.
    static Run start(const QTemporaryDir& dir) {
        Run run;
        StartupEnvironment env;
        // The closing slash belongs to the directory, in the same form that programDirectory
        // expects from exeDirOf.
        env.exeDir = dir.path().toStdString() + "/";
        env.reportFailure = [&](const QString& text) { run.reports << text; };
        env.showModal = [](QDialog&) {}; // the splash and notice close at once
        Startup startup(env);
        run.started = startup.prepare();
        return run;
    }

  private slots:
    void programDirectory_data();
    void programDirectory();
    void failures_data();
    void failures();
    void emptyRecordFilesStart();
    void streetsAreSortedByName();
};

void TestStartup::programDirectory_data() {
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("dir");
    QTest::newRow("installed") << "/usr/lib/krum/krum"
                               << "/usr/lib/krum/";
    // The cut comes after the last slash, so a program at the root gives "/" and not an empty
    // string.
    QTest::newRow("at the root") << "/krum"
                                 << "/";
}

void TestStartup::programDirectory() {
    QFETCH(QString, exe);
    QFETCH(QString, dir);
    QCOMPARE(QString::fromStdString(exeDirOf(exe.toStdString())), dir);
    // Where the test program itself lies differs between builds, so only the closing slash can be
    // checked.
    QVERIFY(QString::fromStdString(programDir()).endsWith('/'));
}

// A row either lists missing files or names one to overwrite, and leaves the other columns empty.
void TestStartup::failures_data() {
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("replaced"); // a file given other bytes
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reported"); // the file named in the report
    QTest::addColumn<QString>("cause");

    const QStringList none;
    QTest::newRow("commercial file missing")
        << QStringList{"00001103.gk"} << QString() << QByteArray() << "00001103.gk"
        << "File not found.";
    QTest::newRow("administrative file missing")
        << QStringList{"00001102.gk"} << QString() << QByteArray() << "00001102.gk"
        << "File not found.";
    QTest::newRow("street file missing, organisations read first")
        << QStringList{"00001101.gk"} << QString() << QByteArray() << "00001101.gk"
        << "File not found.";
    // Reading ends at the first file that fails. With all three gone only 00001103.gk is reported,
    // and the other two are not mentioned.
    QTest::newRow("all three missing: the first in reading order")
        << QStringList{"00001101.gk", "00001102.gk", "00001103.gk"} << QString() << QByteArray()
        << "00001103.gk"
        << "File not found.";
    // One whole record of 192 bytes and a single byte more, so the second record begins but cannot
    // be filled.
    QTest::newRow("street file of 193 bytes")
        << none << "00001101.gk" << testdata::streetRecord("A", {{1, 1}}) + 'x' << "00001101.gk"
        << "Read beyond end of file.";
    // 101 records of 372 bytes make 37 572 bytes, a single record over the limit that the message
    // names.
    QByteArray tooMany;
    for (int i = 0; i < 101; ++i)
        tooMany += QByteArray(372, '\0');
    QTest::newRow("administrative file over its capacity")
        << none << "00001102.gk" << tooMany << "00001102.gk"
        << "More than 100 records.";
}

void TestStartup::failures() {
    QFETCH(QStringList, missing);
    QFETCH(QString, replaced);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reported);
    QFETCH(QString, cause);

    QTemporaryDir dir;
    QVERIFY(testdata::copyTestSet(QDir(dir.path())));
    // The removal is checked too, so a misspelt file name in a row fails here and not further down
    // with a confusing message.
    for (const QString& name : missing)
        QVERIFY(QFile::remove(dir.filePath(name)));
    if (!replaced.isEmpty()) QVERIFY(testdata::writeFile(dir.filePath(replaced), bytes));

    const Run run = start(dir);
    QVERIFY(!run.started);
    // Exactly one report: a failure must neither pass in silence nor set off a second one.
    QCOMPARE(run.reports.size(), 1);
    QVERIFY2(run.reports[0].endsWith(cause), qPrintable(run.reports[0]));
    QVERIFY2(run.reports[0].contains(reported), qPrintable(run.reports[0]));
    QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
            std::none_of(QApplication::topLevelWidgets().begin(),
                         QApplication::topLevelWidgets().end(),
                         [](QWidget* w) { return w->isVisible(); }));
}

void TestStartup::emptyRecordFilesStart() {
    QTemporaryDir dir;
    QVERIFY(testdata::copyTestSet(QDir(dir.path())));
    // The files exist but hold no bytes. Unlike a missing file this is no failure, just zero
    // records of each kind.
    for (const char* name : {"00001101.gk", "00001102.gk", "00001103.gk"})
        QVERIFY(testdata::writeFile(dir.filePath(name), {}));

    StartupEnvironment env;
    env.exeDir = dir.path().toStdString() + "/";
    QStringList reports;
    env.reportFailure = [&](const QString& text) { reports << text; };
    env.showModal = [](QDialog&) {}; // the splash and notice close at once
    // Built here and not through start(), because the checks below need the object that owns the
    // database and the window.
    Startup startup(env);
    QVERIFY(startup.prepare());
    QVERIFY(reports.isEmpty());
    QCOMPARE(startup.database()->StreetCount(), 0);
    QCOMPARE(startup.database()->OfficeCount(), 0);
    QCOMPARE(startup.database()->FirmCount(), 0);
    // With no streets, each cell of the grid must be empty as well as the tables.
    for (const TGridCell& cell : startup.database()->StreetGrid.cells)
        QCOMPARE(int(cell.Count), 0);
    QVERIFY(startup.mainWindow());
    // prepare creates the main window but leaves showing it to its caller.
    QVERIFY(!startup.mainWindow()->isVisible());
    QCOMPARE(QString::fromStdString(startup.state().ExeDir), dir.path() + "/");
}

void TestStartup::streetsAreSortedByName() {
    // The test set lists its streets out of order; the street numbers are positions in name order.
    QTemporaryDir dir;
    QVERIFY(testdata::copyTestSet(QDir(dir.path())));
    StartupEnvironment env;
    env.exeDir = dir.path().toStdString() + "/";
    // QFAIL marks the test as failed but returns from the lambda only. The check of prepare()
    // below is what ends the slot.
    env.reportFailure = [](const QString& text) { QFAIL(qPrintable(text)); };
    env.showModal = [](QDialog&) {};
    Startup startup(env);
    QVERIFY(startup.prepare());
    QStringList names;
    const MapDatabase& db = *startup.database();
    for (int s = 1; s <= db.StreetCount(); ++s)
        names << QString::fromStdU16String(decodeCp1251(db.Streets[s].Name.view()));
    // This is the order of the first bytes in code page 1251 and not that of the alphabet: the
    // digit 1 is 0x31, Ё is 0xA8 and Б is 0xC1, so Ё comes before Б.
    QCOMPARE(names, QStringList({"1-й Заводской переулок", "Ёлочная улица", "Бульвар Мира",
                                 "Вокзальная площадь", "Речная набережная", "Садовая улица"}));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
