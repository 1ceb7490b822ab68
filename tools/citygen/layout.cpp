// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

namespace citygen {

namespace {

constexpr double kW = 1957, kH = 1991;
constexpr double kRiverWidth = 52;
// Half the river is 26 and half an embankment street 9.5, so 4.5 pixels remain between water and
// street. regions() cuts the banks off at this same distance, so district ground starts at the
// street's centre line.
constexpr double kEmbankment = 40; // centre of the embankment streets from the river's
constexpr double kMargin = 23;     // lattice corners keep this far from a district's edge

// The districts: where their grids are centred and how they run.
struct DistrictSpec {
    const char* label; // lettered on the map at `seed`; nullptr for none
    QPointF seed;
    double angle; // degrees
    // Mean spacing of the grid lines along the angle and across it; latticeOf varies each step by
    // up to 14 percent.
    double du, dv;
    // Largest shift of a grid corner in x and in y, in pixels.
    double jitter;
    int width;
    int side;          // 0 north bank, 1 south bank, 2 a village on its own
    double breakShare; // share of grid edges left out, for larger blocks
};

// A district's position in this list is its number d, which seeds its lattice, corner jitter and
// left-out edges. Inserting a row in the middle therefore redraws the districts after it; a new
// one at the end still changes the shares of its neighbours on the same bank.
const std::vector<DistrictSpec>& districts() {
    static const std::vector<DistrictSpec> list = {
        {"СТАРЫЙ ГОРОД", {840, 870}, -6, 61, 43, 2.5, 16, 0, 0.05},
        {nullptr, {1090, 860}, 4, 63, 45, 2, 16, 0, 0.04},
        {"КИРПИЧНЫЙ", {430, 840}, -22, 65, 47, 1, 16, 0, 0.06},
        {"ВОКЗАЛЬНЫЙ", {660, 620}, 3, 67, 47, 1, 16, 0, 0.05},
        {"СЕВЕРНЫЙ", {800, 320}, -2, 68, 49, 0, 16, 0, 0.05},
        {"НОВОСТРОЙКИ", {1240, 350}, 8, 84, 60, 0, 18, 0, 0.0},
        {"СЛОБОДА", {1560, 860}, 24, 63, 45, 2, 16, 0, 0.05},
        {"ПОДГОРЬЕ", {1520, 1160}, 34, 63, 45, 2, 16, 0, 0.06},
        {nullptr, {1130, 620}, -4, 65, 47, 1, 16, 0, 0.05},
        {"ЗАРЕЧЬЕ", {720, 1450}, 10, 68, 49, 1, 16, 1, 0.05},
        {nullptr, {1060, 1560}, 0, 67, 47, 1, 16, 1, 0.05},
        {"ПЕСКИ", {440, 1350}, 32, 63, 45, 2, 16, 1, 0.07},
        {"ЛУГОВАЯ", {1440, 1570}, -12, 65, 47, 1, 16, 1, 0.06},
    };
    return list;
}

enum class ZoneKind { Park, Cemetery, Industry, Square, Stadium };

struct ZoneSpec {
    // Wanted spot on the map. grid() starts from the cell there and takes the nearest place where
    // the zone fits, so the final position can be some cells away.
    QPointF at;
    // Size in grid cells along the district's u and v axes, not in pixels.
    int ni, nj;
    ZoneKind kind;
    const char* label; // lettered in the middle, or the square's name
};

// Order is priority: zones are placed in this order within a piece, and a later one has to keep
// clear of those already there.
const std::vector<ZoneSpec>& zones() {
    static const std::vector<ZoneSpec> list = {
        {{690, 1040}, 3, 2, ZoneKind::Park, "Городской сад"},
        {{880, 880}, 1, 1, ZoneKind::Square, "Соборная площадь"},
        {{1090, 940}, 1, 1, ZoneKind::Square, "Базарная площадь"},
        {{1620, 640}, 2, 2, ZoneKind::Cemetery, "Кладбище"},
        {{760, 1560}, 2, 2, ZoneKind::Stadium, "Стадион"},
        {{380, 720}, 2, 2, ZoneKind::Industry, "Кирпичный завод"},
        {{1190, 1330}, 2, 2, ZoneKind::Industry, "Льнокомбинат"},
        {{1300, 330}, 1, 1, ZoneKind::Park, "Парк Победы"},
        {{1500, 1660}, 2, 2, ZoneKind::Park, "Роща"},
        {{940, 500}, 2, 1, ZoneKind::Square, "Вокзальная площадь"},
        {{560, 1300}, 2, 1, ZoneKind::Park, "Парк Дружбы"},
        {{1480, 1000}, 2, 1, ZoneKind::Industry, "Маслозавод"},
        {{640, 420}, 2, 1, ZoneKind::Industry, "Депо"},
    };
    return list;
}

// Runs from left to right and starts and ends off the map. Both matter: regions() closes the bank
// polygons assuming this direction, and embankments() picks the side of an offset by it.
QPolygonF riverLine() {
    return smoothCurve({{-30, 930},
                        {120, 960},
                        {260, 1030},
                        {380, 1120},
                        {520, 1170},
                        {680, 1160},
                        {820, 1110},
                        {960, 1090},
                        {1090, 1120},
                        {1200, 1190},
                        {1300, 1280},
                        {1420, 1330},
                        {1560, 1340},
                        {1700, 1380},
                        {1820, 1470},
                        {1990, 1520}},
                       18);
}

// Runs from the top edge down to the river, ending beside the river's control point (1200, 1190).
QPolygonF streamLine() {
    return smoothCurve({{1630, -20},
                        {1560, 160},
                        {1500, 330},
                        {1440, 520},
                        {1390, 700},
                        {1330, 880},
                        {1270, 1030},
                        {1220, 1170},
                        {1205, 1200}},
                       18);
}

// Also left to right, so that a positive offset in mainRoadPaths() lies below the track.
QPolygonF railLine() {
    return smoothCurve({{-20, 545},
                        {250, 500},
                        {500, 456},
                        {800, 432},
                        {1100, 432},
                        {1350, 456},
                        {1600, 520},
                        {1980, 604}},
                       24);
}

// The first corner is repeated at the end because smoothCurve treats its input as an open line.
// The shrinking pulls each corner a tenth of the way towards (990, 1030): (240, 760) becomes (315,
// 787).
QPolygonF outlineShape() {
    QPolygonF c = {{240, 760},   {290, 560},   {420, 380},   {600, 270},   {850, 225},
                   {1100, 232},  {1330, 262},  {1470, 330},  {1590, 460},  {1670, 650},
                   {1720, 880},  {1740, 1100}, {1770, 1300}, {1750, 1500}, {1670, 1660},
                   {1520, 1760}, {1300, 1815}, {1050, 1830}, {800, 1790},  {600, 1710},
                   {470, 1600},  {370, 1450},  {300, 1250},  {250, 1050},  {240, 760}};
    // The town as drawn first was too large for its fields; it keeps its shape.
    for (QPointF& p : c)
        p = QPointF(990, 1030) + (p - QPointF(990, 1030)) * 0.9;
    return smoothCurve(c, 20);
}

// A convex cell whose edges remember which neighbour they border. poly and label must stay the
// same length and in step.
struct VCell {
    QPolygonF poly;
    std::vector<int> label; // edge k runs from poly[k] to poly[k + 1]; neighbour or -1
};

// Cuts a convex cell with the line through p and keeps the part that n points away from. The new
// edge along the cut gets the label lab, while shortened edges keep their old one.
VCell clipHalf(const VCell& c, QPointF p, QPointF n, int lab) {
    VCell out;
    const int m = c.poly.size();
    const auto side = [&](QPointF a) { return QPointF::dotProduct(a - p, n); };
    for (int k = 0; k < m; ++k) {
        const QPointF a = c.poly[k], b = c.poly[(k + 1) % m];
        const double da = side(a), db = side(b);
        // Called only when a and b lie on different sides, so da - db cannot be zero. With da = -3
        // and db = 1 the cut is at 3/4 of the way from a to b.
        const auto cut = [&] { return a + (b - a) * (da / (da - db)); };
        if (da <= 0) {
            out.poly << a;
            out.label.push_back(c.label[k]);
            // The outline leaves the kept side here. The edge starting at the cut runs along the
            // cutting line, so it borders the new neighbour.
            if (db > 0) {
                out.poly << cut();
                out.label.push_back(lab);
            }
        } else if (db <= 0) {
            out.poly << cut();
            // The outline comes back in: what follows the cut is the rest of edge k, so its label
            // carries over.
            out.label.push_back(c.label[k]);
        }
    }
    return out;
}

// Starts each cell as a frame 200 pixels larger than the map and cuts it once per other seed, at
// the perpendicular bisector. Labels are positions in seeds; frame edges keep -1.
std::vector<VCell> voronoi(const std::vector<QPointF>& seeds) {
    std::vector<VCell> cells;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        VCell c{QPolygonF({{-200, -200}, {kW + 200, -200}, {kW + 200, kH + 200}, {-200, kH + 200}}),
                {-1, -1, -1, -1}};
        for (std::size_t j = 0; j < seeds.size(); ++j)
            if (j != i) c = clipHalf(c, (seeds[i] + seeds[j]) / 2, seeds[j] - seeds[i], int(j));
        cells.push_back(c);
    }
    return cells;
}

// The districts of one bank share it out by nearness to their centres.
struct BankCells {
    std::vector<VCell> cells;
    std::vector<int> index; // the district of each cell
};

// Labels inside the cells count only the districts of this bank. index translates a cell's
// position into the district number that grid() needs.
BankCells bankCells(int side) {
    std::vector<QPointF> seeds;
    BankCells out;
    for (std::size_t d = 0; d < districts().size(); ++d)
        if (districts()[d].side == side) {
            seeds.push_back(districts()[d].seed);
            out.index.push_back(int(d));
        }
    out.cells = voronoi(seeds);
    return out;
}

// Joins segments into streets where they continue nearly straight.
std::vector<QPolygonF> chainSegments(std::vector<QLineF> segs) {
    // Clipping finds the end of a shared edge separately for each segment, so ends that belong
    // together may differ by a fraction of a pixel.
    const auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 2; };
    std::vector<bool> used(segs.size(), false);
    std::vector<QPolygonF> chains;
    for (std::size_t s = 0; s < segs.size(); ++s) {
        if (used[s]) continue;
        used[s] = true;
        QPolygonF chain({segs[s].p1(), segs[s].p2()});
        // The chain grows only at its last point. Reversing it after the first round lets the
        // second round extend the other end, and the second reversal restores the direction.
        for (int dir = 0; dir < 2; ++dir) {
            for (;;) {
                const QPointF end = chain.last();
                const QLineF last(chain[chain.size() - 2], end);
                int best = -1;
                // Of the unused segments starting at the end, the one with the smallest turn wins;
                // a turn of 40 degrees or more ends the street.
                double bestTurn = 40;
                bool flip = false;
                for (std::size_t t = 0; t < segs.size(); ++t) {
                    if (used[t]) continue;
                    for (int f = 0; f < 2; ++f) {
                        const QLineF cand = f ? QLineF(segs[t].p2(), segs[t].p1()) : segs[t];
                        if (!near(cand.p1(), end)) continue;
                        double turn = std::abs(last.angleTo(cand));
                        // angleTo gives 0 to 360, so 350 is really a turn of 10.
                        turn = std::min(turn, 360 - turn);
                        if (turn < bestTurn) {
                            bestTurn = turn;
                            best = int(t);
                            flip = f;
                        }
                    }
                }
                if (best < 0) break;
                used[best] = true;
                chain << (flip ? segs[best].p1() : segs[best].p2());
            }
            std::reverse(chain.begin(), chain.end());
        }
        chains.push_back(chain);
    }
    return chains;
}

// Splits a line into pieces of at most 19 segments.
std::vector<QPolygonF> splitPoints(const QPolygonF& line, int most = 19) {
    std::vector<QPolygonF> out;
    // Neighbouring pieces share a point, so the line stays connected: 40 segments become 0-19,
    // 19-38 and 38-40.
    for (int start = 0; start + 1 < line.size(); start += most) {
        const int end = std::min<int>(line.size() - 1, start + most);
        out.push_back(line.mid(start, end - start + 1));
    }
    return out;
}

struct PieceMap;

// Builds one Plan in steps that pass results on through the members. Each step relies on what
// earlier ones left there, so the methods are to be called once each, in the order of build().
class Builder {
  public:
    explicit Builder(std::uint64_t seed) : rng_(seed) {}
    Plan build();

  private:
    void water();
    void regions();
    void arterials();
    void embankments();
    void bridges();
    void ringRoads();
    void highways();
    void mainRoadPaths();

    void districtGrids();
    void grid(int d, const PieceMap& pieces, int piece);
    void countryside();
    void lettering();
    // Resampling limits the length of a segment and splitPoints their number, so a long line
    // becomes several Road entries that touch at their ends. Parts shorter than 24 pixels are
    // dropped, so a call can add no road at all.
    void addRoad(QPolygonF line, int width, Role role, int district = -1, double step = 130) {
        line = resample(line, step);
        for (const QPolygonF& part : splitPoints(line)) {
            if (lengthOf(part) < 24) continue;
            Road r;
            r.line = part;
            r.width = width;
            r.role = role;
            r.district = district;
            plan_.roads.push_back(r);
        }
    }

    // Drawn from only where grid() cuts runs into streets. Lattices, blobs and jitter use fixed
    // seeds, so within this class another seed changes how grid streets are divided but not where
    // they run.
    Rng rng_;
    Plan plan_;
    QPolygonF river_, stream_, rail_, outline_;
    // banks_[0] is the north bank and banks_[1] the south, matching DistrictSpec::side. The
    // keep-out bands are strokes round the centre lines, subtracted from ground meant for houses.
    QPainterPath outlinePath_, banks_[2], riverKeepOut_, streamKeepOut_, railKeepOut_;
    std::vector<QPolygonF> mainLines_; // streets that grid streets may end against
    // Both ends of each chained main street, collected by arterials() for highways() to start
    // from.
    std::vector<QPointF> arterialEnds_;
    // Two neighbouring points on a highway: the first is the village's centre, and the second
    // gives the direction of its road.
    std::vector<std::pair<QPointF, QPointF>> villageSites_;
    // A copy, because districtGrids() appends the villages. Road::district and the d of grid() are
    // indices into this list, so entries must keep their place.
    std::vector<DistrictSpec> specs_ = districts();
};

void Builder::water() {
    river_ = riverLine();
    stream_ = streamLine();
    rail_ = railLine();
    outline_ = outlineShape();
    outlinePath_ = pathOf(outline_);
    // The stroke reaches kEmbankment to either side of the river's centre.
    riverKeepOut_ = strokeOf(river_, 2 * kEmbankment);
    streamKeepOut_ = strokeOf(stream_, 80);
    railKeepOut_ = strokeOf(rail_, 50);
}

void Builder::regions() {
    // The two banks: the city's outline on either side of the river.
    QPolygonF north = river_;
    // The river ends at the right, so the polygon must go on to the right corner first and then to
    // the left; the other order would make it cross itself.
    north << QPointF(kW + 100, -100) << QPointF(-100, -100);
    QPolygonF south = river_;
    south << QPointF(kW + 100, kH + 100) << QPointF(-100, kH + 100);
    banks_[0] = outlinePath_.intersected(pathOf(north)).subtracted(riverKeepOut_);
    banks_[1] = outlinePath_.intersected(pathOf(south)).subtracted(riverKeepOut_);
}

// Main streets follow the borders between districts. Edges of the Voronoi cells are clipped to
// their bank, scraps up to 30 pixels are dropped, and the rest are joined where they run on nearly
// straight.
void Builder::arterials() {
    std::vector<QLineF> segs;
    for (int side = 0; side < 2; ++side) {
        const auto [cells, index] = bankCells(side);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const VCell& c = cells[i];
            for (int k = 0; k < c.poly.size(); ++k) {
                if (c.label[k] <= int(i)) continue; // each shared edge once, and not the frame
                const QPolygonF edge({c.poly[k], c.poly[(k + 1) % c.poly.size()]});
                for (const QPolygonF& part : clipLine(edge, banks_[side]))
                    if (lengthOf(part) > 30) segs.emplace_back(part.first(), part.last());
            }
        }
    }
    auto chains = chainSegments(segs);
    // Longest first, since the first three chains become the wide avenues.
    std::sort(chains.begin(), chains.end(),
              [](const QPolygonF& a, const QPolygonF& b) { return lengthOf(a) > lengthOf(b); });
    for (std::size_t i = 0; i < chains.size(); ++i) {
        // Taken from the whole chain, because addRoad may split it into several roads.
        arterialEnds_.push_back(chains[i].first());
        arterialEnds_.push_back(chains[i].last());
        addRoad(chains[i], i < 3 ? 26 : 22, i < 3 ? Role::Avenue : Role::Arterial);
    }
}

void Builder::embankments() {
    for (int side = 0; side < 2; ++side) {
        // The river runs left to right and a positive offset is to its right, so the south bank
        // takes +40 and the north bank -40.
        const QPolygonF bank = offsetLine(river_, side == 0 ? -kEmbankment : kEmbankment);
        for (const QPolygonF& part : clipLine(bank, outlinePath_))
            for (const QPolygonF& piece : splitPoints(decimate(part, 60), side == 0 ? 5 : 6))
                addRoad(piece, 19, Role::Embankment, -1, 70);
    }
}

// Streets round the edge of the town, on either bank.
void Builder::ringRoads() {
    QPolygonF ring = offsetLine(outline_, 9);
    // Which side of the outline is the inner one depends on the direction it is drawn in. One
    // sample point a third of the way round decides, and the offset is turned over if that point
    // lies outside.
    if (!outlinePath_.contains(ring[ring.size() / 3])) ring = offsetLine(outline_, -9);
    // A thin band round the ring itself joins the allowed region, so the street is not broken
    // where the offset line slips out of the outline at a bend. Only the river then interrupts it.
    for (const QPolygonF& part :
         clipLine(ring, outlinePath_.united(strokeOf(ring, 4)).subtracted(riverKeepOut_))) {
        if (lengthOf(part) < 60) continue;
        for (const QPolygonF& piece : splitPoints(decimate(part, 75), 5))
            addRoad(piece, 17, Role::Ring, -1, 80);
    }
}

void Builder::bridges() {
    for (double x : {600.0, 1000.0, 1460.0}) {
        int best = 0;
        // Takes the river point whose x is closest. The three values lie well inside the river's
        // span, which the indices best - 2 and best + 2 below depend on.
        for (int i = 0; i < river_.size(); ++i)
            if (std::abs(river_[i].x() - x) < std::abs(river_[best].x() - x)) best = i;
        const QPointF c = river_[best];
        const QLineF along(river_[std::max(0, best - 2)], river_[best + 2]);
        // The unit normal starts at the same point as along, so the difference is a pure direction
        // across the river.
        const QPointF n = along.normalVector().unitVector().p2() - along.p1();
        // Reaches 140 pixels to either side, with points where it crosses the embankment streets.
        // The segments of 100, 80 and 100 stay below the step of 200, so addRoad does not divide
        // them.
        addRoad(QPolygonF({c - n * 140, c - n * kEmbankment, c + n * kEmbankment, c + n * 140}), 22,
                Role::Bridge, -1, 200);
    }
}

void Builder::highways() {
    // Out of town from the nearest end of a main street to the edge of the map.
    struct Plan {
        QPointF from;
        std::vector<QPointF> way;
    };
    const Plan plans[] = {
        {{250, 900}, {{130, 880}, {2, 860}}},
        {{760, 240}, {{730, 120}, {700, 2}}},
        {{1740, 1050}, {{1850, 1020}, {1955, 990}}},
        {{1050, 1830}, {{1080, 1910}, {1100, 1989}}},
        {{1650, 1680}, {{1800, 1740}, {1955, 1790}}},
        {{480, 1610}, {{300, 1760}, {120, 1880}, {2, 1930}}},
    };
    for (const Plan& s : plans) {
        QPointF start = s.from;
        // Moves the start to the nearest end of a main street, so that the highway joins the
        // network. The listed point only serves as a target, or as the start if there are no ends.
        double best = 1e9;
        for (QPointF e : arterialEnds_)
            if (QLineF(e, s.from).length() < best) {
                best = QLineF(e, s.from).length();
                start = e;
            }
        QPolygonF control({start});
        for (QPointF p : s.way)
            control << p;
        const QPolygonF line = decimate(smoothCurve(control, 20), 70);
        addRoad(line, 18, Role::Highway, -1, 110);
        // The village sits just past the middle of the highway. The second index exists only for
        // lines of at least five points, so shorter routes or a larger decimation step need care
        // here.
        villageSites_.emplace_back(line[line.size() / 2 + 1], line[line.size() / 2 + 2]);
    }
}

// Collects the roads laid so far as the lines that cut districts into pieces and that grid streets
// may end against. It has to run after the other main roads and before the grids; a road added
// later would have grid streets running across it.
void Builder::mainRoadPaths() {
    for (const Road& r : plan_.roads)
        mainLines_.push_back(r.line);
    // Streets along the railway: in front of the station, and behind it.
    for (const auto& [offset, from, to] :
         {std::tuple{30.0, 620.0, 1420.0}, std::tuple{-30.0, 420.0, 1470.0}}) {
        // With the rail running left to right, +30 is the street below the track and -30 the one
        // above. Both lie just outside the 25 pixels that railKeepOut_ takes on each side.
        QPolygonF side;
        for (QPointF p : offsetLine(rail_, offset))
            if (p.x() > from && p.x() < to && outlinePath_.contains(p)) side << p;
        if (side.size() < 2) continue;
        addRoad(decimate(side, 70), 17, Role::Railside, -1, 90);
        // back() is the whole street: points about 75 pixels apart make some 14 segments over 1050
        // pixels, fewer than the 19 at which addRoad would split it.
        mainLines_.push_back(plan_.roads.back().line);
    }
}

// The parts a region falls into when the main streets cut it, found on a
// raster: a boolean subtraction of many thin strokes from a path is not
// reliable enough.
struct PieceMap {
    QRect box;
    std::vector<int> label;  // per pixel of box: 0 outside, else the piece
    std::vector<float> dist; // to the nearest pixel of another piece or outside
    std::vector<int> sizes;  // pixels of each piece, index = label
    // Takes map coordinates. Points outside the box get 0, the same as ground outside the region,
    // so callers need no range check of their own. floor keeps points just left of or above the
    // box from rounding into it.
    int at(QPointF p) const {
        const int x = int(std::floor(p.x())) - box.x(), y = int(std::floor(p.y())) - box.y();
        if (x < 0 || y < 0 || x >= box.width() || y >= box.height()) return 0;
        return label[std::size_t(y) * box.width() + x];
    }
    // 0 outside the region and 1 on a piece's border pixels, growing inwards; grid() compares it
    // with kMargin.
    float distance(QPointF p) const {
        const int x = int(std::floor(p.x())) - box.x(), y = int(std::floor(p.y())) - box.y();
        if (x < 0 || y < 0 || x >= box.width() || y >= box.height()) return 0;
        return dist[std::size_t(y) * box.width() + x];
    }
};

PieceMap piecesOf(const QPainterPath& region, const std::vector<QPolygonF>& cuts) {
    PieceMap m;
    // Two spare pixels on each side keep the region off the edge of the image.
    m.box = region.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    const int w = m.box.width(), h = m.box.height();
    QImage mask(w, h, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.translate(-m.box.topLeft());
        p.fillPath(region, Qt::white);
        // The cuts are drawn in black over the white region. At 3 pixels wide they stop the fill
        // below, which moves only to the four direct neighbours, and a piece therefore ends a
        // pixel or two short of a street's centre line.
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QPolygonF& c : cuts)
            if (c.boundingRect().intersects(QRectF(m.box))) p.drawPolyline(c);
    }
    m.label.assign(std::size_t(w) * h, 0);
    // Entry 0 stands for the outside, so the first piece gets label 1 and sizes can be indexed by
    // label.
    m.sizes.assign(1, 0);
    std::vector<int> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (mask.constScanLine(y)[x] < 128 || m.label[std::size_t(y) * w + x]) continue;
            const int id = int(m.sizes.size());
            int count = 0;
            stack.push_back(y * w + x);
            // Labelled when pushed, not when popped, so that no pixel enters the stack twice. An
            // explicit stack also avoids deep recursion on large pieces.
            m.label[std::size_t(y) * w + x] = id;
            while (!stack.empty()) {
                const int q = stack.back();
                stack.pop_back();
                ++count;
                const int qx = q % w, qy = q / w;
                const int nx[] = {qx - 1, qx + 1, qx, qx}, ny[] = {qy, qy, qy - 1, qy + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                    const std::size_t n = std::size_t(ny[k]) * w + nx[k];
                    if (!m.label[n] && mask.constScanLine(ny[k])[nx[k]] >= 128) {
                        m.label[n] = id;
                        stack.push_back(int(n));
                    }
                }
            }
            m.sizes.push_back(count);
        }
    // Chamfer distance (3-4) to the nearest pixel not of the same piece.
    const float big = 1e9f;
    m.dist.assign(std::size_t(w) * h, big);
    const auto idx = [w](int x, int y) { return std::size_t(y) * w + x; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int l = m.label[idx(x, y)];
            if (!l) {
                m.dist[idx(x, y)] = 0;
                continue;
            }
            // Pixels at the image edge count as border at once, which also keeps the neighbour
            // test below from reading outside the image.
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            for (int k = 0; k < 4 && !edge; ++k) {
                const int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
                edge = m.label[idx(nx, ny)] != l;
            }
            if (edge) m.dist[idx(x, y)] = 1;
        }
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass carries distances down and to the right, the second back up and to the
        // left. Each looks only at neighbours it has already visited, at a cost of 1 straight and
        // 1.4142 diagonally, so two passes are enough for an approximate distance.
        const int dy = pass ? -1 : 1, dx = pass ? -1 : 1;
        for (int y = pass ? h - 1 : 0; y >= 0 && y < h; y += dy)
            for (int x = pass ? w - 1 : 0; x >= 0 && x < w; x += dx) {
                float& d = m.dist[idx(x, y)];
                const auto from = [&](int nx, int ny, float step) {
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h)
                        d = std::min(d, m.dist[idx(nx, ny)] + step);
                };
                from(x - dx, y, 1);
                from(x, y - dy, 1);
                from(x - dx, y - dy, 1.4142f);
                from(x + dx, y - dy, 1.4142f);
            }
    }
    return m;
}

struct Lattice {
    std::vector<double> u, v; // grid line positions, index 0 at the most negative
};

Lattice latticeOf(const DistrictSpec& s, int d) {
    // Seeded by the district alone. grid() runs once for each piece and must get the same lattice
    // each time, or streets on two sides of a main road would not line up.
    Rng r(1000 + d);
    Lattice l;
    for (auto [list, step] : {std::pair{&l.u, s.du}, std::pair{&l.v, s.dv}}) {
        // The random start keeps a line from always passing through the centre. Lines cover about
        // 1600 pixels either way, and steps vary round the mean: for 61 they lie between 52.5 and
        // 69.5.
        double pos = -1600 - r.range(0, step);
        while (pos < 1600) {
            list->push_back(pos);
            pos += step * r.range(0.86, 1.14);
        }
    }
    return l;
}

// Lays the streets and zones of one district within one piece. Zones are placed first, since they
// remove edges; then the remaining edges are joined into runs along both axes and cut into
// streets; last come the fills. Positions are pairs (i, j) of lattice lines until at() turns them
// into map points.
void Builder::grid(int d, const PieceMap& pieces, int piece) {
    const DistrictSpec& s = specs_[d];
    const Lattice lat = latticeOf(s, d);
    const double a = qDegreesToRadians(s.angle);
    const QPointF eu(std::cos(a), std::sin(a)), ev(-std::sin(a), std::cos(a));
    const int nu = int(lat.u.size()), nv = int(lat.v.size());
    const auto at = [&](int i, int j) {
        // Shifts by -jitter to +jitter: a hash of 0.9 with jitter 2.5 gives +2. Being a hash of
        // the corner, the shift is the same for each street, zone and garden that uses it, so they
        // meet exactly.
        const double jx = (hashUnit(d, i, j) - 0.5) * 2 * s.jitter;
        const double jy = (hashUnit(d, j, i + 7777) - 0.5) * 2 * s.jitter;
        return s.seed + eu * lat.u[i] + ev * lat.v[j] + QPointF(jx, jy);
    };
    // Index of the last line at or before x, or 0 when x lies before the first.
    const auto indexOf = [](const std::vector<double>& list, double x) {
        int k = 0;
        while (k + 1 < int(list.size()) && list[k + 1] <= x)
            ++k;
        return k;
    };
    // Zones of this piece, in grid cells.
    struct Zone {
        int i0, j0, ni, nj;
        const ZoneSpec* kindOf;
    };
    std::vector<Zone> zs;
    const auto onGrid = [&](int i, int j) {
        // The range tests must come first, as at() indexes the lattice without checking. The
        // margin keeps corners from crowding the main streets.
        return i >= 0 && j >= 0 && i < nu && j < nv && pieces.at(at(i, j)) == piece &&
               pieces.distance(at(i, j)) >= kMargin;
    };
    for (const ZoneSpec& z : zones()) {
        if (pieces.at(z.at) != piece) continue;
        const QPointF rel = z.at - s.seed;
        const int ci = indexOf(lat.u, QPointF::dotProduct(rel, eu));
        const int cj = indexOf(lat.v, QPointF::dotProduct(rel, ev));
        // The nearest cells round the wanted spot where the whole zone fits.
        const auto fits = [&](int i0, int j0) {
            // A zone of ni by nj cells has (ni + 1) by (nj + 1) corners, and each must be usable.
            for (int i = i0; i <= i0 + z.ni; ++i)
                for (int j = j0; j <= j0 + z.nj; ++j)
                    if (!onGrid(i, j)) return false;
            for (const Zone& other : zs)
                if (i0 <= other.i0 + other.ni && other.i0 <= i0 + z.ni &&
                    j0 <= other.j0 + other.nj && other.j0 <= j0 + z.nj)
                    return false;
            return true;
        };
        bool placed = false;
        // Searches square rings of growing radius round the wanted cell, each ring only once. If
        // nothing fits within 4 cells, the zone is left out.
        for (int r = 0; r <= 4 && !placed; ++r)
            for (int di = -r; di <= r && !placed; ++di)
                for (int dj = -r; dj <= r && !placed; ++dj)
                    if (std::max(std::abs(di), std::abs(dj)) == r && fits(ci + di, cj + dj)) {
                        zs.push_back({ci + di, cj + dj, z.ni, z.nj, &z});
                        placed = true;
                    }
    }
    // Strictly inside: corners on the border stay usable for the streets round the zone. A zone
    // one cell wide has no such corners.
    const auto zoneInterior = [&](int i, int j) {
        for (const Zone& z : zs)
            if (i > z.i0 && i < z.i0 + z.ni && j > z.j0 && j < z.j0 + z.nj) return true;
        return false;
    };
    const auto inside = [&](int i, int j) { return onGrid(i, j) && !zoneInterior(i, j); };
    // An edge inside a zone is no street; an edge on its border is.
    const auto edgeInZone = [&](int i, int j, bool alongU) {
        // Testing corners is not enough: in a zone of 2 by 1 cells the middle cross edge has both
        // ends on the border and would otherwise cut the zone in two.
        for (const Zone& z : zs) {
            if (alongU && j > z.j0 && j < z.j0 + z.nj && i >= z.i0 && i < z.i0 + z.ni) return true;
            if (!alongU && i > z.i0 && i < z.i0 + z.ni && j >= z.j0 && j < z.j0 + z.nj) return true;
        }
        return false;
    };
    const auto edge = [&](int i, int j, bool alongU) {
        const int i2 = alongU ? i + 1 : i, j2 = alongU ? j : j + 1;
        if (!inside(i, j) || !inside(i2, j2) || edgeInZone(i, j, alongU)) return false;
        // Left out by hash, not by the generator, so the gaps do not depend on the order of the
        // calls. Adding alongU gives the two edges that start at one corner separate values.
        return hashUnit(d * 3 + alongU, i, j) >= s.breakShare;
    };
    // Where a grid line leaves the piece: a T-junction when a main street is there.
    const auto extend = [&](QPointF from, QPointF towards, QPointF& end) {
        QPointF dir = towards - from;
        dir /= std::hypot(dir.x(), dir.y());
        // Walks pixel by pixel until the piece ends, for at most three blocks plus the margin: 206
        // pixels for du = 61.
        for (double t = 1; t < s.du * 3 + kMargin; t += 1) {
            const QPointF p = from + dir * t;
            if (pieces.at(p) != piece) {
                end = p;
                // The piece stops a pixel or two before the street's centre line, so 5 pixels are
                // enough to recognise it. If no main street is near, the ground ended at water,
                // rail or the town's edge, and the caller marks a dead end.
                for (const QPolygonF& m : mainLines_)
                    if (distanceToLine(end, m) < 5) {
                        end = end + dir * 1.0;
                        return true;
                    }
                return false;
            }
        }
        return false;
    };
    const auto runs = [&](bool alongU) {
        // One routine serves both directions: o picks the grid line, k and e move along it, and ij
        // puts the two back in (i, j) order.
        const int outer = alongU ? nv : nu, inner = alongU ? nu : nv;
        for (int o = 0; o < outer; ++o) {
            int k = 0;
            while (k < inner - 1) {
                const auto ij = [&](int q) { return alongU ? std::pair{q, o} : std::pair{o, q}; };
                const auto has = [&](int q) {
                    const auto [i, j] = ij(q);
                    return edge(i, j, alongU);
                };
                if (!has(k)) {
                    ++k;
                    continue;
                }
                // Grows the run while the next edge exists, so it covers the edges k to e - 1.
                int e = k;
                while (e < inner - 1 && has(e))
                    ++e;
                // grid points k..e
                QPolygonF pts;
                for (int q = k; q <= e; ++q) {
                    const auto [i, j] = ij(q);
                    pts << at(i, j);
                }
                bool deadStart = false, deadEnd = false;
                QPointF x;
                {
                    const auto [i, j] = ij(k - 1 >= 0 ? k - 1 : k);
                    const auto [i0, j0] = ij(k);
                    // Only a run that stops because the next corner is off the piece is extended.
                    // One that stops at a zone or a left-out edge already ends at a crossing.
                    if (k > 0 && !onGrid(i, j)) {
                        if (extend(at(i0, j0), at(i, j), x))
                            pts.prepend(x);
                        else
                            deadStart = true;
                    }
                }
                {
                    const auto [i, j] = ij(std::min(e + 1, inner - 1));
                    const auto [i0, j0] = ij(e);
                    if (e + 1 < inner && !onGrid(i, j)) {
                        if (extend(at(i0, j0), at(i, j), x))
                            pts << x;
                        else
                            deadEnd = true;
                    }
                }
                // Cut the run into streets of a few blocks each.
                int start = 0;
                const int edges = pts.size() - 1;
                while (start < edges) {
                    static const int sizes[] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 4};
                    // Picks 2.3 blocks on average. The draws come from the shared generator, so
                    // the order of runs, pieces and districts affects all later picks.
                    int n = sizes[rng_.below(10)];
                    n = std::min(n, edges - start);
                    // A single block left over is joined to a street of three or more: with 4
                    // blocks remaining, a pick of 3 becomes 4.
                    if (edges - start - n == 1 && n >= 3) ++n;
                    Road r;
                    r.line = pts.mid(start, n + 1);
                    r.width = s.width;
                    r.district = d;
                    r.role = n <= 2 && lengthOf(r.line) < 140 ? Role::Lane : Role::Lattice;
                    // Only the first street of a run can inherit the dead start, and only the last
                    // the dead end.
                    r.deadEnd = (start == 0 && deadStart) || (start + n == edges && deadEnd);
                    if (s.side == 2) r.role = Role::Village;
                    if (lengthOf(r.line) >= 24) plan_.roads.push_back(r);
                    start += n;
                }
                // Edge e is missing or past the end, so the search goes on from there. e is
                // greater than k here, so the loop advances.
                k = e;
            }
        }
    };
    runs(true);
    runs(false);

    // Fills: zones and a few single blocks are no houses.
    for (const Zone& z : zs) {
        // Walks round the zone through each border corner once, so that the fill follows the
        // jittered streets; a zone of 2 by 2 cells gets 8 points.
        QPolygonF ring;
        for (int i = z.i0; i < z.i0 + z.ni; ++i)
            ring << at(i, z.j0);
        for (int j = z.j0; j < z.j0 + z.nj; ++j)
            ring << at(z.i0 + z.ni, j);
        for (int i = z.i0 + z.ni; i > z.i0; --i)
            ring << at(i, z.j0 + z.nj);
        for (int j = z.j0 + z.nj; j > z.j0; --j)
            ring << at(z.i0, j);
        const ZoneKind k = z.kindOf->kind;
        const Fill f = k == ZoneKind::Industry ? Fill::Land
                       : k == ZoneKind::Square ? Fill::Paved
                                               : Fill::Green;
        plan_.areas.push_back({f, ring});
        const QPointF c = (at(z.i0, z.j0) + at(z.i0 + z.ni, z.j0 + z.nj)) / 2;
        if (k == ZoneKind::Stadium) {
            QTransform t;
            t.translate(c.x(), c.y());
            t.rotate(s.angle);
            // Half the zone's size less 16 pixels to keep clear of the streets. Two blocks of 68
            // give a half axis of 52.
            const double rx = (lat.u[z.i0 + z.ni] - lat.u[z.i0]) / 2 - 16;
            const double ry = (lat.v[z.j0 + z.nj] - lat.v[z.j0]) / 2 - 16;
            QPolygonF outer, inner;
            for (int q = 0; q < 48; ++q) {
                const double an = 2 * M_PI * q / 48;
                outer << t.map(QPointF(std::cos(an) * rx, std::sin(an) * ry));
                inner << t.map(QPointF(std::cos(an) * (rx - 7), std::sin(an) * (ry - 7)));
            }
            // The inner oval is 7 pixels smaller and comes second; painted in this order, a paved
            // track remains round the green.
            plan_.areas.push_back({Fill::Paved, outer});
            plan_.areas.push_back({Fill::Green, inner});
        }
        if (k == ZoneKind::Square) {
            // The square's own street crosses it along its longer side.
            const QPointF a0 = (at(z.i0, z.j0) + at(z.i0, z.j0 + z.nj)) / 2;
            const QPointF a1 = (at(z.i0 + z.ni, z.j0) + at(z.i0 + z.ni, z.j0 + z.nj)) / 2;
            const QLineF across(a0, a1);
            Road r;
            // pointAt takes a fraction, so 16 pixels are converted by the length. A square 61 long
            // keeps 0.26 to 0.74 of the line, a street of 29 pixels that stops short of the
            // streets round it.
            r.line = QPolygonF(
                {across.pointAt(16 / across.length()), across.pointAt(1 - 16 / across.length())});
            r.width = 14;
            r.role = Role::Square;
            r.district = d;
            // A square's name goes to its street here, whereas the other zones get a label on the
            // map.
            r.name = z.kindOf->label;
            plan_.roads.push_back(r);
        } else {
            plan_.labels.push_back({k == ZoneKind::Industry ? 11 : 12,
                                    k == ZoneKind::Industry ? "sans" : "serif-italic", 0, c,
                                    QString::fromUtf8(z.kindOf->label)});
        }
    }
    // Public gardens on single blocks here and there.
    for (int i = 0; i + 1 < nu; ++i)
        for (int j = 0; j + 1 < nv; ++j) {
            // All four corners must be in use; the edges between them may still be missing.
            if (!(inside(i, j) && inside(i + 1, j) && inside(i, j + 1) && inside(i + 1, j + 1)))
                continue;
            bool inZone = false;
            for (const Zone& z : zs)
                inZone = inZone || (i >= z.i0 && i < z.i0 + z.ni && j >= z.j0 && j < z.j0 + z.nj);
            // About one block in 29 becomes a garden. The offset of 50 keeps these values apart
            // from those used for the jitter of this district.
            if (!inZone && hashUnit(d + 50, i, j) < 0.035)
                plan_.areas.push_back({Fill::Green, QPolygonF({at(i, j), at(i + 1, j),
                                                               at(i + 1, j + 1), at(i, j + 1)})});
        }
}

void Builder::districtGrids() {
    for (int side = 0; side < 2; ++side) {
        const auto [cells, index] = bankCells(side);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Rail and stream are taken out of the ground itself, so they separate pieces just as
            // the main streets do.
            const QPainterPath area = pathOf(cells[i].poly)
                                          .intersected(banks_[side])
                                          .subtracted(railKeepOut_)
                                          .subtracted(streamKeepOut_);
            // Added before grid() appends its zones, so that the zone fills follow the ground they
            // lie on.
            for (const QPolygonF& p : polygonsOf(area))
                plan_.areas.push_back({Fill::Residential, p});
            const PieceMap pieces = piecesOf(area, mainLines_);
            // Label 0 is the outside. Pieces below 3000 pixels, about 55 by 55, are too small for
            // a grid.
            for (int l = 1; l < int(pieces.sizes.size()); ++l)
                if (pieces.sizes[l] >= 3000) grid(index[i], pieces, l);
        }
    }
    // Villages along the highways.
    int v = 0;
    for (const auto& [p, q] : villageSites_) {
        // v counts the highways in the order of the table in highways(), and names below is
        // indexed by it, so the three must be changed together.
        if (v == 1 || v == 3) { // not where the town's woods stand
            ++v;
            continue;
        }
        const double angle = qRadiansToDegrees(std::atan2(q.y() - p.y(), q.x() - p.x()));
        Rng r(77 + v);
        // Houses along the road: a village is longer than it is wide.
        QPolygonF shape = blob(r, {0, 0}, 200, 95, 0.12);
        // The rotation is applied first and the shift second, so the blob turns about its own
        // centre before moving to the road.
        QTransform along;
        along.translate(p.x(), p.y());
        along.rotate(angle);
        shape = along.map(shape);
        // A village is a district of its own, laid along its road.
        specs_.push_back({nullptr, p, angle, 64, 50, 2, 13, 2, 0.08});
        static const char* const names[] = {"д. Горелово", nullptr,      "пос. Старобельский",
                                            nullptr,       "д. Луговое", "д. Белогорье"};
        if (names[v]) {
            QTransform t;
            t.rotate(angle);
            // Set 118 pixels across the road from the centre, beyond the blob's half width of
            // about 95.
            plan_.labels.push_back(
                {12, "sans-bold", 0, p + t.map(QPointF(0, 118)), QString::fromUtf8(names[v])});
        }
        plan_.areas.push_back({Fill::Residential, shape});
        // The highway is among the main lines, so it cuts the village in two, and each half gets
        // streets that end against it.
        const PieceMap pieces = piecesOf(pathOf(shape), mainLines_);
        for (int l = 1; l < int(pieces.sizes.size()); ++l)
            if (pieces.sizes[l] >= 3000) grid(int(specs_.size()) - 1, pieces, l);
        ++v;
    }
}

void Builder::countryside() {
    std::vector<Area> green;
    // A fixed seed shared by the blobs below, ponds included. Inserting a wood or garden changes
    // the shape of those drawn after it.
    Rng r(5);
    struct Wood {
        QPointF c;
        double rx, ry;
        const char* name;
    };
    const Wood woods[] = {
        {{170, 190}, 270, 210, "Сосновый бор"}, {{1800, 470}, 190, 170, "Ольшанский лес"},
        {{210, 1620}, 230, 250, "Березняк"},    {{1840, 1880}, 190, 130, "Дубрава"},
        {{1250, 90}, 140, 70, nullptr},         {{60, 1170}, 90, 120, nullptr},
    };
    // The outline widened by 30 pixels, so that woods and allotments keep a gap from the town.
    const QPainterPath town = outlinePath_.united(strokeOf(outline_, 60));
    for (const Wood& w : woods) {
        const QPainterPath shape = pathOf(blob(r, w.c, w.rx, w.ry, 0.22)).subtracted(town);
        for (const QPolygonF& p : polygonsOf(shape))
            green.push_back({Fill::Green, p});
        if (w.name) plan_.labels.push_back({15, "serif-italic", 0, w.c, QString::fromUtf8(w.name)});
    }
    // Allotment gardens outside the town.
    const QPointF gardens[] = {{500, 130}, {360, 1800}, {1700, 1260}, {130, 660}};
    for (QPointF g : gardens) {
        const QPainterPath shape = pathOf(blob(r, g, 70, 45, 0.12)).subtracted(town);
        for (const QPolygonF& p : polygonsOf(shape))
            green.push_back({Fill::Green, p});
        plan_.labels.push_back({10, "sans", 0, g, QString::fromUtf8("сады")});
    }
    // The stream runs in a green strip through the town.
    for (const QPolygonF& p : polygonsOf(streamKeepOut_.intersected(outlinePath_)))
        green.push_back({Fill::Green, p});
    // Put in front of the areas collected so far, so that district ground and zones come after the
    // countryside.
    plan_.areas.insert(plan_.areas.begin(), green.begin(), green.end());
    // Water last among the areas: an old arm of the river and a pond.
    plan_.areas.push_back({Fill::Water, blob(r, {1880, 1330}, 55, 22, 0.1)});
    plan_.areas.push_back({Fill::Water, blob(r, {700, 1045}, 22, 13, 0.1)});
    plan_.rivers.push_back({int(kRiverWidth), river_});
    plan_.rivers.push_back({12, stream_});
    plan_.rails.push_back(rail_);
}

void Builder::lettering() {
    for (const DistrictSpec& d : districts()) {
        if (!d.label) continue;
        // Puts a space between letters, so "ПЕСКИ" becomes "П Е С К И". Village names are not
        // handled here, because this reads districts() and not specs_.
        QString spaced;
        for (const QChar c : QString::fromUtf8(d.label))
            spaced += spaced.isEmpty() ? QString(c) : QString(" ") + c;
        plan_.labels.push_back({20, "serif-bold", 0, d.seed, spaced});
    }
    // The river's name along it, where it runs through open land and town.
    for (double x : {180.0, 860.0, 1640.0}) {
        int best = 0;
        for (int i = 0; i < river_.size(); ++i)
            if (std::abs(river_[i].x() - x) < std::abs(river_[best].x() - x)) best = i;
        // Two points either way smooth out the direction. The chosen x values are far enough from
        // the river's ends for both indices to exist.
        const QLineF along(river_[best - 2], river_[best + 2]);
        // QLineF measures angles counterclockwise; the minus sign makes them clockwise.
        plan_.labels.push_back({17, "serif-bold-italic", int(std::lround(-along.angle())),
                                river_[best], QString::fromUtf8("р. Крума")});
    }
    {
        const int i = stream_.size() / 5;
        const QLineF along(stream_[i - 2], stream_[i + 2]);
        // The stream runs downwards and to the left, so text along it would stand on its head;
        // half a turn makes it read upwards.
        plan_.labels.push_back({12, "serif-italic", int(std::lround(-along.angle())) + 180,
                                stream_[i] + QPointF(22, 0), QString::fromUtf8("р. Ольшанка")});
    }
    plan_.labels.push_back({12, "sans-bold", 0, {960, 412}, QString::fromUtf8("ВОКЗАЛ")});
    plan_.labels.push_back({80, "serif-bold", 0, {1715, 105}, QString::fromUtf8("КРУМЬ"), true});
    plan_.labels.push_back(
        {26, "serif-bold", 0, {1715, 170}, QString::fromUtf8("ПЛАН ГОРОДА"), true});
}

// The order is binding: water() supplies the lines for the rest, arterials() the ends for
// highways(), and mainRoadPaths() must see the finished main roads before districtGrids() uses
// them. countryside() then puts its green in front of the areas already collected.
Plan Builder::build() {
    water();
    regions();
    arterials();
    embankments();
    ringRoads();
    bridges();
    highways();
    mainRoadPaths();
    districtGrids();
    countryside();
    lettering();
    return plan_;
}

} // namespace

void nameRoads(Plan& plan, std::uint64_t seed); // names.cpp-side logic in naming.cpp

// Naming comes last because it works on the finished plan, in which the squares already carry
// their names.
Plan layOutCity(std::uint64_t seed) {
    Plan plan = Builder(seed).build();
    nameRoads(plan, seed);
    return plan;
}

} // namespace citygen
