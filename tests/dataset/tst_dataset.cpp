// The city as shipped: the built-in pictures, the map's colours and legend,
// and the agreement of the data files with the map.

#include "bmp.h"
#include "check.h"
#include "pictures.h"

#include <QFile>
#include <QImage>
#include <QTest>

class TestDataset : public QObject {
    Q_OBJECT
  private slots:
    void pictureIsBuiltIn_data();
    void pictureIsBuiltIn();
    void checkPasses();
};

void TestDataset::pictureIsBuiltIn_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bits");
    const auto row = [](const char* path, int w, int h, int bits) {
        QTest::newRow(path) << QString(path) << QSize(w, h) << bits;
    };
    namespace p = krum::pictures;
    row(p::kMap, 1957, 1991, 8);
    row(p::kEmblem64, 64, 64, 4);
    row(p::kEmblem32, 32, 32, 4);
    row(p::kPrintEmblem, 32, 32, 4);
    row(p::kSponsor, 129, 176, 8);
    row(p::kArrowLeft, 16, 16, 4);
    row(p::kArrowUp, 16, 16, 4);
    row(p::kArrowRight, 16, 16, 4);
    row(p::kArrowDown, 16, 16, 4);
    row(p::kSplash, 768, 576, 8);
    row(p::kAbout, 356, 256, 8);
    row(p::kCredits, 346, 246, 8);
    row(p::kNotice, 270, 150, 8);
    row(p::kMagnifier, 346, 346, 8);
}

// Linking the library is enough: no initialisation call comes first.
void TestDataset::pictureIsBuiltIn() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(int, bits);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(int(uchar(bytes[28])), bits);
    QCOMPARE(int(uchar(bytes[30])), 0); // uncompressed
    const QImage image(path);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_Indexed8);
}

void TestDataset::checkPasses() {
    QStringList problems;
    for (const auto& f : krumdata::checkDataDir(KRUM_CITY_DIR))
        problems << f.text();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
