// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgroundpicture.h"
#include "builtinpicture.h"
#include "mappicture.h"
#include "picturefiles.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QTest>

using namespace krum::pictures;

class TestPictures : public QObject {
    Q_OBJECT
  private slots:
    void decodedAsQtDecodesThem();
    void mapDecodedInTheBackground();
    void loadedAhead();
};

// The one-pass decoding gives the pixels Qt's own reader gives, for every built-in picture
// (whether it takes the one-pass way or Qt's reader).
void TestPictures::decodedAsQtDecodesThem() {
    for (const char* path : kAll) {
        const QImage expected =
            QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!expected.isNull(), path);
        const QImage decoded = decodeRgb32Bmp(path);
        QCOMPARE(decoded.format(), QImage::Format_RGB32);
        QVERIFY2(decoded == expected, path);
    }
    QVERIFY(decodeRgb32Bmp(":/pictures/none.bmp").isNull());
}

// Once per program: the worker's picture and copies are what the window would make itself.
void TestPictures::mapDecodedInTheBackground() {
    const QList<QSize> sizes{{489, 497}, {978, 995}, {1467, 1493}};
    QVERIFY(!backgroundPictureStarted(kMap));
    QVERIFY(!backgroundPictureHeld());
    QVERIFY(takeBackgroundPicture().isNull());
    reserveBackgroundPicture(kMap, {krum::kMapWidth, krum::kMapHeight}, sizes);
    QVERIFY(backgroundPictureStarted(kMap));
    QVERIFY(backgroundPictureHeld());     // known from the reservation, no worker needed
    startBackgroundPicture(kMap, {}, {}); // the sizes reserved stand
    startBackgroundPicture(kMap, {}, {}); // a second start changes nothing
    QVERIFY(backgroundPictureStarted(kMap));
    QVERIFY(!backgroundPictureStarted(kSplash));
    QVERIFY(backgroundPictureHeld());

    const QImage map = takeBackgroundPicture();
    QCOMPARE(map, decodeRgb32Bmp(kMap));
    QVERIFY(takeBackgroundPicture().isNull()); // taken once
    // Asked out of order: each waits for its own.
    for (const int k : {2, 0, 1}) {
        const QImage copy = takeBackgroundCopy(sizes[k]);
        QCOMPARE(copy, map.scaled(sizes[k], Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QVERIFY(takeBackgroundCopy(sizes[k]).isNull());
    }
    QVERIFY(takeBackgroundCopy({100, 100}).isNull());
}

// Once per program: a picture decoded ahead is the one load() decodes itself, taken once; a path
// the worker cannot read, or one taken already, is left to load().
void TestPictures::loadedAhead() {
    loadAhead({kEmblem64, kSplash, ":/pictures/none.bmp", kNotice});
    loadAhead({kAbout}); // a second call changes nothing
    for (const char* path : {kSplash, kEmblem64, kNotice, kSplash, kAbout}) {
        const QImage picture = load(path);
        QVERIFY2(!picture.isNull(), path);
        QVERIFY2(picture == decodeRgb32Bmp(path), path);
    }
    QCOMPARE(missing(), QStringList());
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
