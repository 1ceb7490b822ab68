// SPDX-License-Identifier: GPL-3.0-or-later
// The city as shipped: the built-in pictures, the map's colours and legend,
// and the agreement of the data files with the map.

#include "bmp.h"
#include "check.h"
#include "dataset.h"
#include "picturefiles.h"
#include "textcodec.h"

#include "grid.h"

#include <QFile>
#include <QImage>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <map>
#include <set>

// Defined in pictures_user.cpp. Counts the paths for which load() gives a picture that is not
// null.
int picturesKnown();

namespace {

// Converts on the first call and then hands out the same image. The copy returned shares its
// pixels, so a call per test costs little.
QImage mapRgb() {
    static const QImage map = QImage(krum::pictures::kMap).convertToFormat(QImage::Format_RGB32);
    return map;
}

// Sets the alpha byte to 255, so that the result compares equal to an opaque qRgb() value. The
// position must lie inside the image.
QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y) | 0xFF000000;
}

bool onBandOrLettering(QRgb c) {
    // the band's grey, or its lettering: black and the (near) greys between
    const int hi = std::max({qRed(c), qGreen(c), qBlue(c)});
    const int lo = std::min({qRed(c), qGreen(c), qBlue(c)});
    // Grey means that the channels differ by 12 at most: (198,198,198) and (0,0,0) pass,
    // (255,255,255) is too bright, and (120,140,120) fails with a spread of 20.
    return hi <= 198 && hi - lo <= 12;
}

// Reads the data files on the first call only; later calls return a reference to the same set.
const krumdata::DataSet& shipped() {
    static krumdata::DataSet set = [] {
        krumdata::DataSet s;
        const auto e = krumdata::readDataFiles(KRUM_CITY_DIR, s);
        Q_ASSERT(!e); // the build made them
        return s;
    }();
    return set;
}

} // namespace

// Qt Test calls each private slot as a test, and one with a matching _data slot once per row of
// its table. What the tests share is the map and the data set above, both made on first use, so a
// test can also be run alone.
class TestDataset : public QObject {
    Q_OBJECT
  private slots:
    void pictureIsBuiltIn_data();
    void pictureIsBuiltIn();
    void mapFileLayout();
    void mapColourTable();
    void legendShares_data();
    void legendShares();
    void areasAreExactInside();
    void smallPictures();
    void checkPasses();
    void streetsLieOnTheirBands();
    void organisationsStandBesideTheirStreets();
    void cityHasItsParts();
};

// The path doubles as the row's name, so a failure says which picture it was. The depth is the one
// written in the file, not that of the loaded QImage.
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

// Linking a library that links the pictures is enough: no call comes first.
void TestDataset::pictureIsBuiltIn() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(int, bits);
    // load() is called there without a fallback size, so a missing picture comes back null and
    // lowers the count. The 14 must agree with the rows above; a new picture changes both.
    QCOMPARE(picturesKnown(), 14);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    // In a BMP the 14-byte file header comes first, then the info header, whose depth field lies
    // 14 bytes in, hence 28; the compression field follows at 30. The fields are little-endian
    // whatever the host.
    QCOMPARE(int(qFromLittleEndian<quint16>(p + 28)), bits);
    QCOMPARE(qFromLittleEndian<quint32>(p + 30), 0u); // uncompressed
    const QImage image(path);
    QCOMPARE(image.size(), size);
    // QImage has no 4-bit format, so the 4-bit files load as Indexed8 too. Only the size of the
    // colour table still tells them apart: at most 16 entries against 256.
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QVERIFY(image.colorCount() <= (1 << bits));
}

// Bottom row first, rows padded to 1960 bytes, a table of 256 entries.
void TestDataset::mapFileLayout() {
    QFile file(krum::pictures::kMap);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    // Byte 10 of the file header holds the position of the first pixel row. Here it is 1078: both
    // headers and 256 table entries of four bytes, with no gap after them.
    const quint32 offset = qFromLittleEndian<quint32>(p + 10);
    QCOMPARE(offset, 14u + 40u + 256u * 4u);
    QCOMPARE(qFromLittleEndian<qint32>(p + 18), 1957);
    QCOMPARE(qFromLittleEndian<qint32>(p + 22), 1991); // positive: bottom-up
    // Rows are padded to a multiple of four bytes, so 1957 becomes 1960. With 1991 rows the whole
    // file has 1078 + 3902360 = 3903438 bytes and nothing after the pixels.
    QCOMPARE(bytes.size(), int(offset) + 1960 * 1991);
    // The last stored row is the map's top row.
    const QImage map(krum::pictures::kMap);
    // Map row y starts at offset + 1960 * (1990 - y), so row 0 is the last one stored.
    const uchar* top = p + offset + 1960 * 1990;
    // Samples 21 columns, 0 to 1940, and compares table indices rather than colours, so a
    // reordered table would show as well.
    for (int x = 0; x < 1957; x += 97)
        QCOMPARE(int(top[x]), map.pixelIndex(x, 0));
}

void TestDataset::mapColourTable() {
    const QImage map(krum::pictures::kMap);
    const QList<QRgb> table = map.colorTable();
    QCOMPARE(table.size(), 256);
    std::set<QRgb> distinct;
    std::map<QRgb, int> count;
    for (QRgb c : table) {
        distinct.insert(c | 0xFF000000);
        // Alpha is set here as in at(), so that the entries match the opaque colour constants.
        ++count[c | 0xFF000000];
    }
    QCOMPARE(int(distinct.size()), 256);
    // No two entries are alike, so a colour stands for exactly one index. A colour absent from the
    // table would count 0 here and fail too.
    QCOMPARE(count[krumdata::kGreen], 1);
    QCOMPARE(count[krumdata::kResidential], 1);
    // The about and magnifier pictures share the map's table.
    QCOMPARE(QImage(krum::pictures::kAbout).colorTable(), table);
    QCOMPARE(QImage(krum::pictures::kMagnifier).colorTable(), table);
}

// Shares are percentages of all the map's pixels. The rows add up to 93.58, which leaves room for
// blended edges and other shades.
void TestDataset::legendShares_data() {
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<double>("share");
    QTest::newRow("open land") << krumdata::kLand << 39.40;
    QTest::newRow("residential") << krumdata::kResidential << 17.96;
    QTest::newRow("streets") << krumdata::kStreet << 17.80;
    QTest::newRow("green") << krumdata::kGreen << 14.25;
    QTest::newRow("water") << krumdata::kWater << 3.42;
    QTest::newRow("black") << krumdata::kBlack << 0.59;
    QTest::newRow("red") << krumdata::kRed << 0.16;
}

void TestDataset::legendShares() {
    QFETCH(QRgb, colour);
    QFETCH(double, share);
    const QImage map = mapRgb();
    long n = 0;
    // Only exact matches count; a shade one step off belongs to no row.
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            n += at(map, x, y) == colour;
    const double measured = 100.0 * n / (1957.0 * 1991.0);
    qInfo("share %.2f %% (aim %.2f %%)", measured, share);
    // The tolerance is 30 % of the share itself, not 30 points: red may lie between 0.112 and
    // 0.208, open land between 27.58 and 51.22.
    QVERIFY(measured >= share * 0.7 && measured <= share * 1.3);
}

// Shades next to an area colour are only edges: nowhere does a 3 x 3 patch
// of them stand inside an area.
void TestDataset::areasAreExactInside() {
    const QImage map = mapRgb();
    // True for a colour close to an area colour but not equal to it. The distance is the sum of
    // the three channel differences: 10 off in each gives 30 and counts, 14 off in each gives 42
    // and does not.
    const auto nearArea = [](QRgb c) {
        for (QRgb area : {krumdata::kGreen, krumdata::kResidential}) {
            const int d = std::abs(qRed(c) - qRed(area)) + std::abs(qGreen(c) - qGreen(area)) +
                          std::abs(qBlue(c) - qBlue(area));
            if (d > 0 && d < 40) return true;
        }
        return false;
    };
    int patches = 0;
    // The centre stays one pixel away from the border, so that all nine pixels of the patch lie
    // inside the map.
    for (int y = 1; y + 1 < map.height(); ++y)
        for (int x = 1; x + 1 < map.width(); ++x) {
            bool all = true;
            // Both loops stop at the first pixel that is no such shade, which keeps the pass over
            // nearly four million centres short.
            for (int dy = -1; dy <= 1 && all; ++dy)
                for (int dx = -1; dx <= 1 && all; ++dx)
                    all = nearArea(at(map, x + dx, y + dy));
            patches += all;
        }
    QCOMPARE(patches, 0);
}

void TestDataset::smallPictures() {
    namespace p = krum::pictures;
    for (const char* path : {p::kArrowLeft, p::kArrowUp, p::kArrowRight, p::kArrowDown}) {
        const QImage arrow = QImage(path).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(at(arrow, 0, 15), qRgb(0, 0, 255)); // the transparent blue
        // Yellow must cover at least 40 of the 256 pixels. This also guarantees that weight()
        // below never divides by zero.
        int yellow = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                yellow += at(arrow, x, y) == qRgb(255, 255, 0);
        QVERIFY2(yellow >= 40, path);
    }
    // The arrows point the way their names say: most yellow on that side.
    const auto weight = [](const char* path) {
        const QImage a = QImage(path).convertToFormat(QImage::Format_RGB32);
        QPointF sum;
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (at(a, x, y) == qRgb(255, 255, 0)) {
                    sum += QPointF(x, y);
                    ++n;
                }
        return sum / n;
    };
    const QPointF left = weight(p::kArrowLeft), right = weight(p::kArrowRight);
    const QPointF up = weight(p::kArrowUp), down = weight(p::kArrowDown);
    QVERIFY(std::abs(left.x() + right.x() - 15) < 1.5 && std::abs(up.y() + down.y() - 15) < 1.5);
    QVERIFY(QImage(p::kEmblem64).colorCount() == 16 && QImage(p::kEmblem32).colorCount() == 16);
}

// Collects the text of every finding before failing, so that one run shows them all. It checks the
// directory itself, not the set kept by shipped().
void TestDataset::checkPasses() {
    QStringList problems;
    for (const auto& f : krumdata::checkDataDir(KRUM_CITY_DIR))
        problems << f.text();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

// Every point of a polyline and the middle of every segment lie on the band.
void TestDataset::streetsLieOnTheirBands() {
    const QImage map = mapRgb();
    // Misses are gathered over all streets and reported together, each with its colour.
    QStringList off;
    for (const auto& s : shipped().streets) {
        const int n = krum::polylineLength(s);
        QVERIFY(n >= 2);
        // Points are numbered from 1 here, though the array starts at 0. Segment k ends at point
        // k, so the first segment is number 2: a street of three points gets three point checks
        // and two middle checks.
        for (int k = 1; k <= n; ++k) {
            const QPoint p(s.Points[k - 1].X, s.Points[k - 1].Y);
            const QString name = QString::fromStdString(krumdata::displayText(s.Name.view()));
            const auto colour = [&](QPoint q) {
                const QRgb c = at(map, q.x(), q.y());
                return QString("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
            };
            if (!onBandOrLettering(at(map, p.x(), p.y())))
                off << QString("%1 point %2 %3").arg(name).arg(k).arg(colour(p));
            if (k >= 2) {
                const QPoint m = krumdata::segmentMiddle(s, k);
                if (!onBandOrLettering(at(map, m.x(), m.y())))
                    off << QString("%1 middle of %2 %3").arg(name).arg(k).arg(colour(m));
            }
        }
    }
    QVERIFY2(off.isEmpty(), qPrintable(off.join(", ")));
}

// Inside the picture, not on water, on a block within 12 pixels of a band.
void TestDataset::organisationsStandBesideTheirStreets() {
    const QImage map = mapRgb();
    std::vector<QPoint> markers;
    for (const auto& o : shipped().offices)
        markers.emplace_back(o.X, o.Y);
    for (const auto& f : shipped().firms)
        markers.emplace_back(f.X, f.Y);
    for (QPoint m : markers) {
        // Must come first, as the pixel reads below need a position inside the picture.
        QVERIFY(map.rect().contains(m));
        QVERIFY(at(map, m.x(), m.y()) != krumdata::kWater);
        QCOMPARE(at(map, m.x(), m.y()), krumdata::kResidential);
        // Searches a disc, not the whole square: an offset of (8,8) gives 128 and is within 144,
        // (9,9) gives 162 and is not. The bounds test stands before at() because a marker near the
        // border has neighbours outside the map.
        bool near = false;
        for (int dy = -12; dy <= 12 && !near; ++dy)
            for (int dx = -12; dx <= 12 && !near; ++dx)
                near = dx * dx + dy * dy <= 144 && map.rect().contains(m + QPoint(dx, dy)) &&
                       at(map, m.x() + dx, m.y() + dy) == krumdata::kStreet;
        QVERIFY2(near, qPrintable(QString("%1,%2").arg(m.x()).arg(m.y())));
    }
}

// The size of the city and the variety a resident expects of it.
void TestDataset::cityHasItsParts() {
    const auto& set = shipped();
    QVERIFY(set.streets.size() >= 300 && set.streets.size() <= 480);
    QVERIFY(set.firms.size() >= 60 && set.firms.size() <= 100);
    QVERIFY(set.offices.size() >= 20 && set.offices.size() <= 60);
    std::map<int, int> firmsIn, officesIn;
    for (const auto& f : set.firms)
        ++firmsIn[f.Category];
    for (const auto& o : set.offices)
        ++officesIn[o.Category];
    // A category that no firm uses reads as 0 from the map and so fails, instead of being passed
    // over.
    for (int c = 0; c < 12; ++c)
        QVERIFY2(firmsIn[c] >= 3, qPrintable(QString::number(c)));
    for (int c = 0; c < 3; ++c)
        QVERIFY2(officesIn[c] >= 4, qPrintable(QString::number(c)));
    std::set<std::string> types;
    int digits = 0, yo = 0;
    for (const auto& s : set.streets) {
        const std::string name = s.Name.str();
        // The type is the last word of the name. Without a space rfind() gives npos, npos + 1
        // wraps to 0, and the whole name counts as a type.
        types.insert(name.substr(name.rfind(' ') + 1));
        digits += name[0] >= '0' && name[0] <= '9';
        // Names are held as Windows-1251 bytes, in which these two are the capital and the small
        // Ё.
        yo += name.find('\xA8') != std::string::npos || name.find('\xB8') != std::string::npos;
    }
    QCOMPARE(int(types.size()), 9);
    QVERIFY(digits >= 3);
    // Street names are written with Е, as the lists of the time wrote them: a name with Ё
    // sorts before А in the program's byte order and is not found by typing Е.
    QCOMPARE(yo, 0);
    QCOMPARE(int(set.redStatus.size()), 40);
    QCOMPARE(int(set.blueStatus.size()), 14);
    QVERIFY(set.history.size() >= 60 && set.history.size() <= 200);
    QVERIFY(set.phones.size() >= 40 && set.phones.size() <= 120);
    const auto counts = krumdata::cellCounts([&] {
        // Static because only a reference leaves the lambda; a local table would be gone before
        // cellCounts() reads it. Streets go in from index 1, and the count is set once they are
        // all in.
        static krum::StreetTable t;
        for (std::size_t i = 0; i < set.streets.size(); ++i)
            t[int(i) + 1] = set.streets[i];
        t.setCount(int(set.streets.size()));
        return std::cref(t);
    }());
    // Printed for information; no limit is checked.
    qInfo("busiest grid cell: %d streets", *std::max_element(counts.begin(), counts.end()));
}

// QImage works without a QGuiApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
