// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up's presentation in-process: the status lines, the splash, the first view at 1 km and
// the notice on its dates, with the clock and the random draws fixed.

#include "fakeservices.h"
#include "recordbytes.h"

#include "Ab_551.h"
#include "Ab_552.h"
#include "cp1251.h"
#include "infodialog.h"
#include "mainwindowprobe.h"
#include "sd_55.h"
#include "services.h"
#include "startup.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace krum;

namespace {

QByteArray linesOf(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += QByteArray::fromStdString(encodeCp1251(line.toStdU16String()).value()) + "\r\n";
    return bytes;
}

QStringList numbered(const char* stem, int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("%1 %2").arg(QString::fromUtf8(stem)).arg(i);
    return lines;
}

// What a start-up did, window by window.
struct Run {
    QStringList reports;
    QStringList shown;            // objectNames of the modal windows, in order
    QList<double> scaleWhenShown; // MapScale while each was up
    QList<bool> mainVisibleWhenShown;
};

} // namespace

class TestPresentation : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void notice_data();
    void notice();
    void statusLines_data();
    void statusLines();
    void missingStatusFile_data();
    void missingStatusFile();
    void windowsCreatedHidden();
    void splashTakesKeys_data();
    void splashTakesKeys();

  private:
    QTemporaryDir dir_;
    // The clock stands still; each draw gives the next scripted number and notes its range.
    testsupport::FakeServices services_;
    std::optional<testsupport::ServicesGuard> servicesInPlace_;
};

void TestPresentation::init() {
    QVERIFY(dir_.isValid());
    for (const QString& name : QDir(dir_.path()).entryList(QDir::Files))
        QFile::remove(QDir(dir_.path()).filePath(name));
    QVERIFY(testdata::copyTestSet(QDir(dir_.path())));
    services_ = testsupport::FakeServices();
    services_.at = QDateTime(QDate(2000, 1, 15), QTime(12, 0, 0));
    services_.plainFormats = true;
    services_.scriptedDraws = true;
    servicesInPlace_.emplace(services_);
}

void TestPresentation::cleanup() {
    servicesInPlace_.reset();
}

void TestPresentation::notice_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("notice");
    QTest::newRow("15 January 2000: none") << QDate(2000, 1, 15) << false;
    QTest::newRow("15 January 1997: none") << QDate(1997, 1, 15) << false;
    QTest::newRow("31 January 2031: none") << QDate(2031, 1, 31) << false;
    QTest::newRow("1 February 1997: shown") << QDate(1997, 2, 1) << true;
    QTest::newRow("1 December 2030: shown") << QDate(2030, 12, 1) << true;
    QTest::newRow("31 December 1996: none") << QDate(1996, 12, 31) << false;
}

void TestPresentation::notice() {
    QFETCH(QDate, today);
    QFETCH(bool, notice);
    services_.at = QDateTime(today, QTime(23, 59, 0));

    Run run;
    StartupEnvironment env;
    env.exeDir = dir_.path().toStdString() + "/";
    env.reportFailure = [&](const QString& text) { run.reports << text; };
    Startup* self = nullptr;
    env.showModal = [&](QDialog& window) {
        run.shown << window.objectName();
        run.scaleWhenShown << self->state().MapScale;
        run.mainVisibleWhenShown << (self->mainWindow() && self->mainWindow()->isVisible());
    };
    Startup startup(env);
    self = &startup;
    QVERIFY(startup.prepare());
    QVERIFY(run.reports.isEmpty());

    // The splash first, while the scale is still 1.0; the notice after the switch to 1 km.
    const QStringList expected =
        notice ? QStringList{"AboutBox3", "AboutBox4"} : QStringList{"AboutBox3"};
    QCOMPARE(run.shown, expected);
    QCOMPARE(run.scaleWhenShown.first(), 1.0);
    if (notice) QCOMPARE(run.scaleWhenShown.last(), 0.25);
    QVERIFY(!run.mainVisibleWhenShown.contains(true));

    // Once the splash has closed and before the main window is shown: 1 km.
    TSDIAppForm* form = startup.mainWindow();
    const krumtest::MainControls ui(*form);
    QCOMPARE(startup.state().MapScale, 0.25);
    QCOMPARE(ui.Label4->text(), QStringLiteral("1 км"));
    QCOMPARE(form->findChild<QWidget*>("Image1")->size(), QSize(489, 497));
    QVERIFY(!form->isVisible());
}

void TestPresentation::statusLines_data() {
    QTest::addColumn<QByteArray>("red");
    QTest::addColumn<QByteArray>("blue");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("m");
    QTest::addColumn<QString>("redLine");
    QTest::addColumn<QString>("blueLine");

    const QByteArray red40 = linesOf(numbered("Красная", 40));
    const QByteArray blue14 = linesOf(numbered("Синяя", 14));
    QTest::newRow("the drawn lines") << red40 << blue14 << 3 << 14 << "Красная 3"
                                     << "Синяя 14";
    QTest::newRow("first and last of the ranges") << red40 << blue14 << 40 << 1 << "Красная 40"
                                                  << "Синяя 1";
    // Fewer lines than drawn is no failure: the line read past the end is empty.
    QTest::newRow("red file of 10 lines, 11 drawn")
        << linesOf(numbered("Красная", 10)) << blue14 << 11 << 2 << ""
        << "Синяя 2";
    QTest::newRow("empty blue file") << red40 << QByteArray() << 1 << 5 << "Красная 1"
                                     << "";
    QTest::newRow("300-character line: its first 250")
        << QByteArray(300, 'r') + "\r\n"
        << blue14 << 1 << 1 << QString(250, 'r') << "Синяя 1";
    // A line feed that no carriage return came before belongs to the line: one line shown.
    QTest::newRow("bare line feed inside a message")
        << linesOf({QStringLiteral("Звоните\nнам")}) << QByteArray("a\nb\nc\r\n") << 1 << 1
        << "Звоните нам"
        << "a b c";
    // A message is shown as it is, never as markup.
    QTest::newRow("text that looks like markup")
        << QByteArray("<b>Sale</b> &amp; more\r\n") << blue14 << 1 << 1 << "<b>Sale</b> &amp; more"
        << "Синяя 1";
}

void TestPresentation::statusLines() {
    QFETCH(QByteArray, red);
    QFETCH(QByteArray, blue);
    QFETCH(int, n);
    QFETCH(int, m);
    QFETCH(QString, redLine);
    QFETCH(QString, blueLine);
    QVERIFY(testdata::writeFile(dir_.filePath("00001105.gk"), red));
    QVERIFY(testdata::writeFile(dir_.filePath("00001108.gk"), blue));
    services_.draws = {n, m};

    StartupEnvironment env;
    env.exeDir = dir_.path().toStdString() + "/";
    env.showModal = [](QDialog&) {};
    Startup startup(env);
    QVERIFY(startup.prepare());
    // Seeded from the clock before each draw, each draw over its own range.
    QCOMPARE(services_.calls, (QStringList{"seed", "1..40", "seed", "1..14"}));
    const TSDIAppForm* form = startup.mainWindow();
    const krumtest::MainControls ui(*form);
    QCOMPARE(ui.Panel2->text(), redLine);
    QCOMPARE(ui.Panel4->text(), blueLine);
    QCOMPARE(ui.Panel2->textFormat(), Qt::PlainText);
    for (const char* name : {"Panel2", "Panel4"}) {
        const auto* panel = form->findChild<QLabel*>(QString::fromLatin1(name));
        const QFontMetrics metrics(panel->font());
        QCOMPARE(metrics.boundingRect(QRect(), int(panel->alignment()), panel->text()).height(),
                 metrics.height());
    }
    // The application title is the name under the minimised window.
    QCOMPARE(form->windowIconText(), QStringLiteral("КРУМЬ'96"));
}

void TestPresentation::missingStatusFile_data() {
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("reported");
    QTest::newRow("blue status file") << QStringList{"00001108.gk"} << "00001108.gk";
    QTest::newRow("red status file") << QStringList{"00001105.gk"} << "00001105.gk";
    QTest::newRow("both: the red one, read first")
        << QStringList{"00001105.gk", "00001108.gk"} << "00001105.gk";
}

void TestPresentation::missingStatusFile() {
    QFETCH(QStringList, missing);
    QFETCH(QString, reported);
    for (const QString& name : missing)
        QVERIFY(QFile::remove(dir_.filePath(name)));

    QStringList reports, shown;
    StartupEnvironment env;
    env.exeDir = dir_.path().toStdString() + "/";
    env.reportFailure = [&](const QString& text) { reports << text; };
    env.showModal = [&](QDialog& window) { shown << window.objectName(); };
    Startup startup(env);
    QVERIFY(!startup.prepare());
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports[0].endsWith("File not found."), qPrintable(reports[0]));
    QVERIFY2(reports[0].contains(reported), qPrintable(reports[0]));
    QVERIFY(shown.isEmpty()); // no splash, no notice
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestPresentation::windowsCreatedHidden() {
    StartupEnvironment env;
    env.exeDir = dir_.path().toStdString() + "/";
    env.showModal = [](QDialog&) {};
    Startup startup(env);
    QVERIFY(startup.prepare());

    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        names << w->objectName();
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }
    for (const char* name :
         {"SDIAppForm", "AboutBox", "AboutBox1", "AboutBox2", "AboutBox3", "AboutBox4"})
        QVERIFY2(names.contains(QString::fromLatin1(name)), name);
    // The main window reaches the two windows its buttons show.
    QCOMPARE(MainWindowProbe::aboutWindow(*startup.mainWindow())->objectName(),
             QStringLiteral("AboutBox1"));
    QCOMPARE(MainWindowProbe::referenceTextWindow(*startup.mainWindow())->objectName(),
             QStringLiteral("AboutBox2"));
}

// The splash as the window manager shows it: once it is active, the windows after it are made,
// the screen shows its button as the button now looks, whether or not the activation's focus
// changed that look, and the button has the keys.
void TestPresentation::splashTakesKeys_data() {
    QTest::addColumn<QString>("styleSheet");
    QTest::newRow("the program's look") << QString();
    QTest::newRow("a look that shows the focus")
        << QStringLiteral("QPushButton:focus { color: red; }");
}

void TestPresentation::splashTakesKeys() {
    QFETCH(QString, styleSheet);
    StartupEnvironment env;
    env.exeDir = dir_.path().toStdString() + "/";
    Startup* self = nullptr;
    QStringList failures;
    env.showModal = [&](QDialog& window) {
        window.setStyleSheet(styleSheet);
        window.show();
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("OKButton"));
        if (!QTest::qWaitForWindowActive(&window)) failures << "never active";
        if (!QTest::qWaitFor([&] { return self->mainWindow() != nullptr; }))
            failures << "windows after it not made";
        if (QApplication::focusWidget() != ok) failures << "OK has no focus";
        if (!ok->isDefault()) failures << "OK is not the default button";
        const QImage onScreen =
            window.screen()
                ->grabWindow(window.winId(), ok->x(), ok->y(), ok->width(), ok->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        if (onScreen != window.grab(ok->geometry()).toImage().convertToFormat(QImage::Format_RGB32))
            failures << "the screen shows another look of OK";
        QTest::keyClick(ok, Qt::Key_Space);
        if (window.isVisible()) failures << "Space on OK left it open";
    };
    Startup startup(env);
    self = &startup;
    QVERIFY(startup.prepare());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestPresentation)
#include "tst_presentation.moc"
