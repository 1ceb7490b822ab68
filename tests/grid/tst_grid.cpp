// SPDX-License-Identifier: GPL-3.0-or-later
// The street sort and the street grid.

#include "cp1251.h"
#include "grid.h"

#include <QtTest>

#include <random>
#include <set>

using namespace krum;

namespace {

TStreetRec street(const char* utf8Name, std::initializer_list<TMapPoint> points, int attr = 0) {
    TStreetRec s;
    s.Name.assign(utf8ToCp1251(utf8Name).value());
    s.Attr = static_cast<std::uint8_t>(attr);
    int j = 0;
    for (const TMapPoint& p : points)
        s.Points[j++] = p;
    return s;
}

std::vector<int> items(const TGridCell& cell) {
    return {cell.Items.begin(), cell.Items.begin() + cell.Count};
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT
  private slots:
    void sortOrder();
    void sortIsTheExactExchangeSort();
    void cellOf_data();
    void cellOf();
    void buildRules();
    void fullCellKeepsItsSeventy();
    void buildAgreesWithBruteForce();
};

void TestGrid::sortOrder() {
    // Digits and Latin before Cyrillic, Ё and ё before А, a prefix before the
    // longer name, every upper-case letter before every lower-case one.
    const std::vector<std::string> expected = {"1-я", "Z",           "Ёлочная", "ёлки",
                                               "Аб",  "Абрикосовая", "Мира",    "аллея"};
    StreetTable streets;
    int k = 0;
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
        streets[++k] = street(it->c_str(), {});
    streets.setCount(k);
    sortStreets(streets);
    for (int i = 1; i <= k; ++i)
        QCOMPARE(cp1251ToUtf8(streets[i].Name.view()), expected[i - 1]);

    StreetTable none;
    sortStreets(none); // nothing to do, nothing touched
    QCOMPARE(none.count(), 0);
}

void TestGrid::sortIsTheExactExchangeSort() {
    // Equal names end where the exchanges leave them: Б(1), Б(2), А gives А, Б(2), Б(1).
    StreetTable streets;
    streets[1] = street("Б", {}, 1);
    streets[2] = street("Б", {}, 2);
    streets[3] = street("А", {}, 3);
    streets.setCount(3);
    sortStreets(streets);
    QCOMPARE(int(streets[1].Attr), 3);
    QCOMPARE(int(streets[2].Attr), 2);
    QCOMPARE(int(streets[3].Attr), 1);

    // Only a strictly smaller name is exchanged, so Б, А(1), А(2) keeps А(1) before А(2).
    streets[1] = street("Б", {}, 0);
    streets[2] = street("А", {}, 1);
    streets[3] = street("А", {}, 2);
    sortStreets(streets);
    QCOMPARE(int(streets[1].Attr), 1);
    QCOMPARE(int(streets[2].Attr), 2);
    QCOMPARE(int(streets[3].Attr), 0);
}

void TestGrid::cellOf_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("cell");
    QTest::newRow("origin") << 0 << 0 << 1;
    QTest::newRow("last of cell 1") << 326 << 331 << 1;
    QTest::newRow("next column") << 327 << 0 << 7;
    QTest::newRow("next row") << 0 << 332 << 2;
    QTest::newRow("middle") << 1000 << 1000 << 22;
    QTest::newRow("last pixel") << 1956 << 1990 << 36;
    QTest::newRow("right of the picture") << 6 * 327 << 0 << 37;
    QTest::newRow("below the picture") << 0 << 6 * 332 << 7;
    QTest::newRow("truncation toward zero") << -100 << -100 << 1;
    QTest::newRow("negative column") << -400 << 0 << -5;
}

void TestGrid::cellOf() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, cell);
    QCOMPARE(GridCellOf(x, y), cell);
}

void TestGrid::buildRules() {
    StreetTable streets;
    for (int s = 1; s <= 40; ++s)
        streets[s] = street("s", {});
    // Cells 3, 3, 9, 3: listed once in each.
    streets[1] = street("a", {{10, 700}, {20, 710}, {400, 700}, {30, 720}});
    // First point X = 0: in no cell, whatever follows.
    streets[2] = street("b", {{0, 700}, {40, 700}});
    // Off the picture to the right (cell 37) and negative: skipped, the rest kept.
    streets[3] = street("c", {{2000, 10}, {-400, 10}, {700, 10}});
    streets[12] = street("d", {{700, 700}});
    streets[40] = street("e", {{710, 710}});
    streets.setCount(40);

    int pumps = 0;
    StreetGridIndex grid;
    buildStreetGrid(streets, grid, [&] { ++pumps; });
    QCOMPARE(pumps, 40);
    QCOMPARE(items(grid[3]), (std::vector<int>{1}));
    QCOMPARE(items(grid[9]), (std::vector<int>{1}));
    QCOMPARE(items(grid[13]), (std::vector<int>{3}));
    QCOMPARE(items(grid[15]), (std::vector<int>{12, 40}));
    int listed = 0;
    for (const TGridCell& cell : grid.cells)
        listed += cell.Count;
    QCOMPARE(listed, 5);

    // A cell off the picture offers no street to try.
    QCOMPARE(int(grid.candidates(15).Count), 2);
    for (const int off : {0, -5, 37, 42})
        QCOMPARE(int(grid.candidates(off).Count), 0);

    StreetTable empty;
    buildStreetGrid(empty, grid);
    for (const TGridCell& cell : grid.cells)
        QCOMPARE(int(cell.Count), 0);
}

void TestGrid::fullCellKeepsItsSeventy() {
    StreetTable streets;
    for (int s = 1; s <= 100; ++s)
        streets[s] = street("x", {{1, 1}, {330, 1}});
    streets.setCount(100);
    StreetGridIndex grid;
    buildStreetGrid(streets, grid);
    QCOMPARE(int(grid[1].Count), kCellCapacity);
    QCOMPARE(int(grid[1].Items[69]), 70);
    QCOMPARE(int(grid[7].Count), kCellCapacity); // the cell beside it fills the same way
    QCOMPARE(int(grid[2].Count), 0);
}

void TestGrid::buildAgreesWithBruteForce() {
    std::mt19937 random(1996);
    std::uniform_int_distribution<int> coord(-50, 2100);
    std::uniform_int_distribution<int> length(0, 20);
    StreetTable streets;
    for (int s = 1; s <= 300; ++s) {
        TStreetRec& rec = streets[s];
        const int n = length(random);
        for (int j = 0; j < n; ++j)
            rec.Points[j] = {std::int16_t(coord(random)), std::int16_t(coord(random))};
    }
    streets.setCount(300);
    StreetGridIndex grid;
    buildStreetGrid(streets, grid);

    for (int c = 1; c <= kGridCells; ++c) {
        std::vector<int> expected;
        for (int s = 1; s <= 300 && int(expected.size()) < kCellCapacity; ++s) {
            const TStreetRec& rec = streets[s];
            for (int j = 0; j < polylineLength(rec); ++j)
                if (GridCellOf(rec.Points[j].X, rec.Points[j].Y) == c) {
                    expected.push_back(s);
                    break;
                }
        }
        QCOMPARE(items(grid[c]), expected);
    }
}

QTEST_GUILESS_MAIN(TestGrid)
#include "tst_grid.moc"
