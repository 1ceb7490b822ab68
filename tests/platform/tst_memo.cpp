// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo.h"
#include "testclasses.h"

#include <QScrollBar>
#include <QTest>

using namespace krum::platform;

namespace {
// Steps written "a:text" append, "i:text" insert first, "f:text" set first, "c" clear.
void run(Memo& memo, const QStringList& steps) {
    for (const QString& step : steps) {
        // A bare "c" is shorter than two characters, so mid(2) gives an empty string, which that
        // step ignores. A step itself must not be empty, as step[0] is read next.
        const QString arg = step.mid(2);
        switch (step[0].toLatin1()) {
        case 'a':
            // A failed check returns from run() alone; the calling test still goes on to compare
            // the memo.
            QVERIFY(memo.appendLine(arg));
            break;
        case 'i':
            QVERIFY(memo.insertFirstLine(arg));
            break;
        case 'f':
            memo.setFirstLine(arg);
            break;
        case 'c':
            memo.clearLines();
            break;
        default:
            QFAIL("unknown step");
        }
    }
}
} // namespace

// Each test works on a Memo of its own, so the order they run in does not matter. Contents are
// compared in two forms: the whole text, where a finished line ends in \r\n, and the list of lines
// without their breaks.
class TestMemo : public QObject {
    Q_OBJECT
  private slots:
    void lineOperations_data();
    void lineOperations();
    void capacityRefusesMoreLines();
    void keepsNoBreakSpaces();
    void optionsSurviveClearing();
    void scrollToTopShowsTheFirstLine();
};

void TestMemo::lineOperations_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("organisation details")
        << QStringList{"a:ул. Ленина 5", "c",           "a:ул. Ленина 5",
                       "a:тел. 2-11",    "a:факс 2-12", "i:Театр"}
        << "Театр\r\nул. Ленина 5\r\nтел. 2-11\r\nфакс 2-12\r\n"
        << QStringList{"Театр", "ул. Ленина 5", "тел. 2-11", "факс 2-12"};
    // setFirstLine() on an empty memo writes the text without \r\n, yet it counts as one line.
    QTest::newRow("first line of an empty memo, no break after it")
        << QStringList{"a:old", "c", "f:Зеленый массив"} << "Зеленый массив"
        << QStringList{"Зеленый массив"};
    QTest::newRow("first line replaced")
        << QStringList{"a:one", "a:two", "f:Печатает..."} << "Печатает...\r\ntwo\r\n"
        << QStringList{"Печатает...", "two"};
    // The unended "name" gets its \r\n before "more" is added; otherwise the two would run
    // together as "namemore".
    QTest::newRow("append ends an unended line first")
        << QStringList{"f:name", "a:more"} << "name\r\nmore\r\n"
        << QStringList{"name", "more"};
    // Three breaks make three lines: the last \r\n ends an empty line and does not start a fourth.
    QTest::newRow("empty lines are lines") << QStringList{"a:", "a:x", "a:"} << "\r\nx\r\n\r\n"
                                           << QStringList{"", "x", ""};
    QTest::newRow("insert into an empty memo") << QStringList{"i:top"} << "top\r\n"
                                               << QStringList{"top"};
    // No text means no lines at all, not one empty line.
    QTest::newRow("cleared") << QStringList{"a:x", "c"} << "" << QStringList{};
}

void TestMemo::lineOperations() {
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    Memo memo;
    run(memo, steps);
    QCOMPARE(memo.text(), text);
    QCOMPARE(memo.lines(), lines);
    QCOMPARE(memo.lineCount(), lines.size());
}

// The reference window reports "Unable to insert a line" when a text does not fit.
void TestMemo::capacityRefusesMoreLines() {
    Memo memo;
    memo.setLineCapacity(2);
    QVERIFY(memo.appendLine("1"));
    QVERIFY(memo.appendLine("2"));
    QVERIFY(!memo.appendLine("3"));
    QVERIFY(!memo.insertFirstLine("0"));
    // Both refusals must leave the text as it was.
    QCOMPARE(memo.text(), QString("1\r\n2\r\n"));
    memo.setFirstLine("one"); // replaces, adds nothing
    QCOMPARE(memo.lines(), QStringList({"one", "2"}));
}

void TestMemo::keepsNoBreakSpaces() {
    Memo memo;
    // Qt's toPlainText() turns U+00A0 into an ordinary space, so lines read back through it would
    // not match.
    const QString line = QString("тел.") + QChar(0x00A0) + "2-11";
    memo.appendLine(line);
    QCOMPARE(memo.lines(), QStringList{line});
}

void TestMemo::optionsSurviveClearing() {
    Memo memo;
    memo.setCentred(true);
    memo.setWrapping(false);
    // Switched off and on again, so that the wrapping checked below was set by a call.
    memo.setWrapping(true);
    memo.appendLine("x");
    memo.clearLines();
    QVERIFY(memo.isCentred());
    QVERIFY(memo.isWrapping());
    QCOMPARE(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TestMemo::scrollToTopShowsTheFirstLine() {
    Memo memo;
    memo.resize(200, 60);
    for (int i = 0; i < 50; ++i)
        memo.appendLine(QString::number(i));
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
    // Without this the check for 0 could pass on a memo that had never scrolled.
    QVERIFY(memo.verticalScrollBar()->value() > 0);
    memo.scrollToTop();
    QCOMPARE(memo.verticalScrollBar()->value(), 0);
    QCOMPARE(memo.textCursor().position(), 0);
}

static RegisterTest<TestMemo> registerMemo;
#include "tst_memo.moc"
