// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer.h"
#include "testclasses.h"

#include <QPainter>
#include <QPrinterInfo>
#include <QTest>

#include <optional>
#include <vector>

using namespace krum::platform;

// Checks printing by painting into small QImages and comparing pixels, then runs one job with no
// printer to be had. The whole unsmoothed stretch is the reference for both its bands of rows and
// the trimmed page items. Qt Test calls each slot ending in _data first, then its namesake once
// per row. The last test sets an environment variable that stays set for the rest of the process.
class TestPrinter : public QObject {
    Q_OBJECT
  private slots:
    void textHangsFromItsPoint();
    void imageStretchedWithBlankOutside();
    void bandsAreRowsOfTheWholeStretch_data();
    void bandsAreRowsOfTheWholeStretch();
    void shownPartPrintsAsTheWhole_data();
    void shownPartPrintsAsTheWhole();
    void noPrinterIsReported();
};

// The point is the text's top left corner, not its baseline.
void TestPrinter::textHangsFromItsPoint() {
    QImage page(200, 60, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font("Liberation Sans");
    font.setPixelSize(20);
    painter.setFont(font);
    drawTextTopLeft(painter, QPoint(10, 10), "Электронная карта");
    painter.end();
    QRect ink;
    // Grows a bounding box around the dark pixels; uniting with a null QRect gives the other one,
    // so the first hit starts the box. With no ink the box stays null, its top is 0 and the first
    // check below fails.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    QVERIFY(ink.top() >= 10);
    QVERIFY(ink.top() < 10 + QFontMetrics(font).ascent() / 2);
    QVERIFY(ink.left() >= 10 && ink.left() < 14);
}

// The view touching the map's edge reaches past it; that strip prints blank.
void TestPrinter::imageStretchedWithBlankOutside() {
    QImage map(10, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            map.setPixel(x, y, qRgb(x * 20, y * 20, 100));
    QImage page(24, 24, QImage::Format_RGB32);
    page.fill(Qt::gray);
    QPainter painter(&page);
    // Ten map pixels go to twenty page pixels, so each is doubled. The view asks for columns 5 to
    // 14, but the map ends at 9: page columns 2 to 11 carry map, 12 to 21 are white.
    drawImageUnsmoothed(painter, QRect(2, 2, 20, 20), map, QRect(5, 5, 10, 10));
    painter.end();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // Page x = 11 gives 5 + 9 / 2 = 9, the last map column; x = 12 gives 10, outside it.
            const int sx = 5 + (x - 2) / 2, sy = 5 + (y - 2) / 2;
            const bool onPage = x >= 2 && x < 22 && y >= 2 && y < 22;
            const QRgb expected = !onPage             ? qRgb(160, 160, 164) // Qt::gray
                                  : map.valid(sx, sy) ? map.pixel(sx, sy)
                                                      : qRgb(255, 255, 255);
            if (page.pixel(x, y) != expected)
                QFAIL(qPrintable(QString("page pixel (%1, %2)").arg(x).arg(y)));
        }
}

// The job carries the map in bands of rows; together they must be the one stretch, whatever
// the scale and wherever the view lies against the map's edges.
void TestPrinter::bandsAreRowsOfTheWholeStretch_data() {
    QTest::addColumn<QRect>("imageRect");
    QTest::addColumn<QSize>("size");
    QTest::addRow("enlarged") << QRect(3, 4, 20, 15) << QSize(37, 41);
    QTest::addRow("shrunk") << QRect(0, 0, 30, 30) << QSize(11, 13);
    QTest::addRow("past the bottom right") << QRect(20, 22, 20, 20) << QSize(33, 29);
    QTest::addRow("before the top left") << QRect(-5, -3, 12, 12) << QSize(25, 25);
}

void TestPrinter::bandsAreRowsOfTheWholeStretch() {
    QFETCH(QRect, imageRect);
    QFETCH(QSize, size);
    QImage map(30, 30, QImage::Format_RGB32);
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            map.setPixel(x, y, qRgb(x * 8, y * 8, (x * y) % 256));
    const QImage whole = stretchedUnsmoothed(map, imageRect, size);
    QCOMPARE(whole.size(), size);
    for (const int first : {0, 1, 7, size.height() - 1})
        for (const int count : {1, 5, size.height() - first}) {
            // In the 13-row case a band of 5 from row 12 would end at 17, so it is passed over;
            // the one-row band still tests the last row.
            if (first + count > size.height()) continue;
            QCOMPARE(stretchedRows(map, imageRect, size, first, count),
                     whole.copy(0, first, size.width(), count));
        }
}

// The job keeps only the part of a picture its page shows (in 8 bits where the picture has few
// colours); the page must come out the same as from the whole picture.
void TestPrinter::shownPartPrintsAsTheWhole_data() {
    QTest::addColumn<QRect>("imageRect");
    QTest::addColumn<int>("colours");
    QTest::addRow("inside, a map's few colours") << QRect(3, 4, 20, 15) << 7;
    QTest::addRow("past the bottom right") << QRect(20, 22, 20, 20) << 7;
    QTest::addRow("before the top left") << QRect(-5, -3, 12, 12) << 256;
    QTest::addRow("more colours than 8 bits hold") << QRect(2, 2, 26, 26) << 900;
    QTest::addRow("wholly outside") << QRect(40, 40, 5, 5) << 7;
}

void TestPrinter::shownPartPrintsAsTheWhole() {
    QFETCH(QRect, imageRect);
    QFETCH(int, colours);
    QImage map(30, 30, QImage::Format_RGB32);
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x) {
            // x * 31 + y differs for each pixel, since y stays below 31, and the modulus then
            // limits the colours. With 900, the 26 x 26 view holds 676 different ones, beyond the
            // 256 a palette can index.
            const int c = (x * 31 + y) % colours;
            map.setPixel(x, y, qRgb(c % 256, c / 256 * 40, 100));
        }
    const QSize size(37, 41);
    std::vector<PageItem> items(2);
    items[0].text = QStringLiteral("Электронная карта");
    items[1].pageRect = QRect(QPoint(100, 200), size);
    items[1].image = map;
    items[1].imageRect = imageRect;
    QVERIFY(keepShownParts(items));
    QCOMPARE(items[0].text, QStringLiteral("Электронная карта"));
    const PageItem& kept = items[1];
    QVERIFY(kept.image.width() <= imageRect.width() && kept.image.height() <= imageRect.height());
    // A view wholly outside the map may leave a null image, which has no palette format to expect.
    QCOMPARE(kept.image.format() == QImage::Format_Indexed8,
             colours <= 256 && !kept.image.isNull());
    // kept.imageRect has to fit the trimmed image, not the old map: the new image with the old
    // rectangle would show a shifted part.
    QCOMPARE(stretchedRows(kept.image, kept.imageRect, size, 0, size.height()),
             stretchedUnsmoothed(map, imageRect, size));
}

void TestPrinter::noPrinterIsReported() {
    // No printing system answers here, whatever the machine has set up.
    qputenv("CUPS_SERVER", QByteArray(KRUM_BUILD_DIR) + "/no-printing-system.sock");
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a default printer is reachable all the same");
    SystemPrinter printer;
    // The printing system is asked by the job's thread; its answer comes through the event loop.
    QVERIFY(printer.chooseDefaultPrinter() && printer.setPortrait() && printer.beginJob());
    printer.drawText(QPoint(100, 20), QStringLiteral("Электронная карта"));
    QImage map(40, 30, QImage::Format_RGB32);
    map.fill(Qt::green);
    printer.copyImage(QRect(100, 200, 80, 60), map, QRect(10, 10, 40, 30));
    // An optional tells a callback not yet run from one run with an empty string. The lambda
    // writes to it by reference, so it has to outlive the job.
    std::optional<QString> answer;
    printer.endJob([&](const QString& failure) { answer = failure; });
    // endJob must return before the answer is delivered; the callback needs the event loop, which
    // QTRY_VERIFY runs below.
    QVERIFY(!answer);
    QVERIFY(printer.isPrinting());
    QVERIFY(!printer.chooseDefaultPrinter()); // a second press meanwhile
    QCOMPARE(printer.errorString(), QString(kPrintingInProgress));
    QTRY_VERIFY(answer);
    QCOMPARE(*answer, QString(kOperationNotSupported));
    QVERIFY(!printer.isPrinting());
    QVERIFY(printer.chooseDefaultPrinter());
}

static RegisterTest<TestPrinter> registerPrinter;
#include "tst_printer.moc"
