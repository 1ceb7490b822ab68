// SPDX-License-Identifier: GPL-3.0-or-later
// The printed page as a function of the view and the clock texts.

#include "printlayout.h"

#include <QtTest>

#include <memory>

using namespace krum;

namespace {

// Checks printLayout, which turns a view rectangle and two texts into the positions and texts of
// one page, and printDateLine, which joins those texts. The data-driven tests take their rows from
// the _data slot of the same name and compare the computed page with fixed numbers, so no printer
// is needed. The two helpers convert strings and rectangles to Qt types, which a failed comparison
// can print.
QString q(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

QRect r(const PageRect& p) {
    return QRect(p.left, p.top, p.width(), p.height());
}

} // namespace

class TestPrintLayout : public QObject {
    Q_OBJECT
  private slots:
    void fixedItems();
    void map_data();
    void map();
    void dateLine_data();
    void dateLine();
};

void TestPrintLayout::fixedItems() {
    const PrintPage page = printLayout({0, 0, 800, 600}, u"d", u"t");
    QCOMPARE(q(page.title), QStringLiteral("Электронная карта г.КРУМЬ v.1.0 beta. ЛКГ"));
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(page.titleAt, (PagePoint{100, 20}));
    QCOMPARE(page.dateLineAt, (PagePoint{150, 60}));
    // The whole 32 x 32 emblem at its own size.
    QCOMPARE(r(page.emblemSource), QRect(0, 0, 32, 32));
    QCOMPARE(r(page.emblemPage), QRect(100, 66, 32, 32));
}

// The expected page sizes are W + 400 by H + 350: 800 x 600 gives 1200 x 950, and 600 x 500 gives
// 1000 x 850. In the corner row the source runs from 1374 to 1974 across, 17 pixels past 1957, and
// is not clipped.
void TestPrintLayout::map_data() {
    QTest::addColumn<int>("H0");
    QTest::addColumn<int>("V0");
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QRect>("onPage");

    // Map pixel (0, 0) lands at page point (100, 200).
    QTest::newRow("view at the top left")
        << 0 << 0 << 800 << 600 << QRect(0, 0, 800, 600) << QRect(100, 200, 1200, 950);
    // Enlarged by different factors across and down.
    QTest::newRow("600 x 500 viewport")
        << 300 << 400 << 600 << 500 << QRect(300, 400, 600, 500) << QRect(100, 200, 1000, 850);
    // The outer size reaches past the picture's corner; the source says so as it is.
    QTest::newRow("view at the bottom right corner")
        << 1957 - 583 << 1991 - 483 << 600 << 500 << QRect(1957 - 583, 1991 - 483, 600, 500)
        << QRect(100, 200, 1000, 850);
}

void TestPrintLayout::map() {
    QFETCH(int, H0);
    QFETCH(int, V0);
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(QRect, source);
    QFETCH(QRect, onPage);

    const PrintPage page = printLayout({H0, V0, W, H}, u"", u"");
    QCOMPARE(r(page.mapSource), source);
    QCOMPARE(r(page.mapPage), onPage);
}

void TestPrintLayout::dateLine_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("line");

    QTest::newRow("exactly four spaces") << "15.01.1997"
                                         << "09:05:07"
                                         << "15.01.1997    09:05:07";
    QTest::newRow("Cyrillic in the formats") << "15.01.1997 г."
                                             << "9:05:07 дп"
                                             << "15.01.1997 г.    9:05:07 дп";
    QTest::newRow("empty texts") << ""
                                 << ""
                                 << "    ";
    // 198 characters and the four spaces make 202, so two spaces and the whole time are lost.
    const QString longDate(198, 'd');
    QTest::newRow("cut to 200 characters, inside the gap")
        << longDate << "12:00:00" << longDate + "  ";
    // 196 + 4 is exactly 200: the limit itself is still allowed.
    const QString exact(196, 'd');
    QTest::newRow("200 characters kept whole") << exact << "" << exact + "    ";
    // A character beyond the first plane is never cut in half.
    const QString wide = QString(199, 'd') + QString::fromUcs4(U"\U0001F5FA");
    QTest::newRow("no half character at the cut") << wide << "" << QString(199, 'd');
}

void TestPrintLayout::dateLine() {
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, line);
    const std::u16string result = printDateLine(date.toStdU16String(), time.toStdU16String());
    QCOMPARE(q(result), line);
    QVERIFY(result.size() <= 200);
    // An all-zero view is enough here, because the date line must not depend on the view.
    const PrintPage page = printLayout({}, date.toStdU16String(), time.toStdU16String());
    QCOMPARE(q(page.dateLine), line);
}

// The caller gets ownership of the test object and needs to know it only as a QObject, since the
// class stays local to this source.
std::unique_ptr<QObject> printLayoutTest() {
    return std::make_unique<TestPrintLayout>();
}
#include "tst_printlayout.moc"
