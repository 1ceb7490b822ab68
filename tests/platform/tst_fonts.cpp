// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"
#include "testclasses.h"

#include <QFontInfo>
#include <QTest>

using namespace krum::platform;

class TestFonts : public QObject {
    Q_OBJECT
  private slots:
    void facesResolveToInstalledFonts_data();
    void facesResolveToInstalledFonts();
};

// The faces asked for differ from the families expected: two different names lead to Liberation
// Sans, and the serif face to Liberation Serif. Sizes are in pixels, so the screen's resolution
// does not enter into them.
void TestFonts::facesResolveToInstalledFonts_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("family");
    QTest::newRow("window font") << "Arial Cyr" << 13 << false << "Liberation Sans";
    QTest::newRow("status line") << "Arial Cyr" << 12 << true << "Liberation Sans";
    QTest::newRow("navigator label") << "Times New Roman Cyr" << 15 << true << "Liberation Serif";
    QTest::newRow("dialog font") << "MS Sans Serif" << 11 << false << "Liberation Sans";
}

// What the font system actually picks, not only the name asked for.
void TestFonts::facesResolveToInstalledFonts() {
    QFETCH(QString, face);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(QString, family);
    // QFontInfo describes the font that was matched, while QFont would just repeat the request.
    // The test therefore needs the Liberation fonts installed; with a substitute the family
    // differs and the row fails.
    const QFontInfo info(pixelFont(face, pixels, bold));
    QCOMPARE(info.family(), family);
    QCOMPARE(info.pixelSize(), pixels);
    QCOMPARE(info.bold(), bold);
}

static RegisterTest<TestFonts> registerFonts;
#include "tst_fonts.moc"
