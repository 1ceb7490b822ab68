// SPDX-License-Identifier: GPL-3.0-or-later
// krumcitygen: lays out the city from a seed and writes the editable sources
// of its streets, organisations and drawing (streets.txt, offices.txt,
// firms.txt, city.txt) into a source directory whose texts it keeps. It was
// run once to start the data set; the sources are the originals since.
//
//   krumcitygen SEED SRCDIR

#include "bmp.h"
#include "check.h"
#include "dataset.h"
#include "drawing.h"
#include "layout.h"
#include "organisations.h"
#include "toolenv.h"

#include "cp1251.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QLineF>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

using namespace citygen;

namespace {

// Exit path for every fatal condition found here. It is marked noreturn, so callers can test a
// result and then use it without an else branch.
[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "krumcitygen: %s\n", message.c_str());
    std::exit(1);
}

// Converts to the one-byte encoding the records store, so capacity counts characters as well as
// bytes. A character without a Windows-1251 form, or a text over capacity, ends the run; nothing
// is truncated silently. A text of exactly capacity bytes passes.
std::string cp1251(const std::string& utf8, std::size_t capacity, const char* what) {
    const auto bytes = krum::utf8ToCp1251(utf8);
    if (!bytes) die(std::string(what) + " '" + utf8 + "' has no Windows-1251 form");
    if (bytes->size() > capacity)
        die(std::string(what) + " '" + utf8 + "' is longer than " + std::to_string(capacity));
    return *bytes;
}

QPoint inMap(QPointF p) {
    // Rounds to whole pixels and keeps a two-pixel margin: x ends up in 2 to kMapWidth - 3, so the
    // five-by-five square around the result still lies on the map.
    return {std::clamp(int(std::lround(p.x())), 2, krum::kMapWidth - 3),
            std::clamp(int(std::lround(p.y())), 2, krum::kMapHeight - 3)};
}

// Turns a planned road into the stored form: name in Windows-1251 with at most 30 bytes, width in
// Attr, points rounded and held inside the map. Points past kStreetPoints are not copied.
krum::TStreetRec record(const Road& r) {
    krum::TStreetRec s;
    s.Name.assign(cp1251(r.name, 30, "street name"));
    s.Attr = static_cast<std::uint8_t>(r.width);
    for (int k = 0; k < r.line.size() && k < krum::kStreetPoints; ++k) {
        const QPoint p = inMap(r.line[k]);
        s.Points[k] = {static_cast<std::int16_t>(p.x()), static_cast<std::int16_t>(p.y())};
    }
    return s;
}

krumdata::Drawing drawingOf(const Plan& plan) {
    krumdata::Drawing d;
    const auto poly = [](const QPolygonF& p) {
        QPolygon out;
        for (QPointF q : p) {
            const QPoint r(int(std::lround(q.x())), int(std::lround(q.y())));
            // Rounding can make neighbours coincide: (10.2, 5.1) and (9.8, 4.9) both become (10,
            // 5). Only the first of such a run is kept.
            if (out.isEmpty() || out.last() != r) out << r;
        }
        return out;
    };
    // Areas go in first and in plan order, since that is their painting order; rivers and then
    // rails are appended after them.
    for (const Area& a : plan.areas) {
        using K = krumdata::Shape::Kind;
        const K kind = a.fill == Fill::Land          ? K::Land
                       : a.fill == Fill::Residential ? K::Residential
                       : a.fill == Fill::Green       ? K::Green
                       : a.fill == Fill::Water       ? K::Water
                                                     : K::Paved;
        const QPolygon p = poly(a.polygon);
        // After rounding, a tiny area may have collapsed to one or two points, which enclose
        // nothing, so it is left out.
        if (p.size() >= 3) d.shapes.push_back({kind, 0, p});
    }
    for (const auto& b : plan.rivers)
        d.shapes.push_back({krumdata::Shape::River, b.width, poly(b.line)});
    for (const auto& r : plan.rails)
        d.shapes.push_back({krumdata::Shape::Rail, 0, poly(r)});
    for (const Label& l : plan.labels)
        d.letters.push_back({l.size, l.font, l.angle, inMap(l.at), l.text, l.title});
    return d;
}

// Streets in name order, as the program numbers them.
void sortByName(std::vector<krum::TStreetRec>& streets) {
    // The sort is stable, so streets that compare equal keep their plan order and the same seed
    // gives the same numbering.
    std::stable_sort(streets.begin(), streets.end(), [](const auto& a, const auto& b) {
        return krum::streetNameLess(a.Name.view(), b.Name.view());
    });
}

// Streets a press cannot find get more points; what still fails goes.
void mendPresses(std::vector<krum::TStreetRec>& streets) {
    // Rounds 0 to 2 try to mend a failing street by adding a point; from round 3 on a failing
    // street is dropped. Every round tests the whole table anew, because changing or removing one
    // street can alter what a press finds on its neighbours.
    for (int round = 0; round < 6; ++round) {
        auto table = std::make_unique<krum::StreetTable>();
        // The table counts from 1, the vector from 0. Later steps keep the vector's order, so the
        // table stays sorted by name as unfindableStreets expects.
        for (std::size_t i = 0; i < streets.size(); ++i)
            (*table)[int(i) + 1] = streets[i];
        table->setCount(int(streets.size()));
        const auto misses = krumdata::unfindableStreets(*table);
        if (misses.empty()) return;
        std::set<std::string> failing;
        for (const auto& m : misses) {
            // Failures are remembered by name, not number, so streets sharing a name are treated
            // alike below.
            failing.insert((*table)[m.street].Name.str());
            if (qEnvironmentVariableIsSet("CITYGEN_DEBUG"))
                std::fprintf(stderr, "round %d: %s at %d,%d finds %s\n", round,
                             krum::cp1251ToUtf8((*table)[m.street].Name.view()).c_str(),
                             m.tried.x(), m.tried.y(),
                             m.foundStreet
                                 ? krum::cp1251ToUtf8((*table)[m.foundStreet].Name.view()).c_str()
                                 : "nothing");
        }
        std::vector<krum::TStreetRec> kept;
        // Works on a copy of each street; the vector itself is replaced only at the end of the
        // round.
        for (auto s : streets) {
            if (!failing.count(s.Name.str())) {
                kept.push_back(s);
                continue;
            }
            const int n = krum::polylineLength(s);
            if (round < 3 && n < krum::kStreetPoints) {
                // Split the longest segment: its new middles lie elsewhere.
                int longest = 1;
                double best = 0;
                for (int k = 1; k < n; ++k) {
                    const double l = std::hypot(s.Points[k].X - s.Points[k - 1].X,
                                                s.Points[k].Y - s.Points[k - 1].Y);
                    if (l > best) {
                        best = l;
                        longest = k;
                    }
                }
                if (best >= 40) {
                    // Shifts the tail up by one, from the end so nothing is overwritten before it
                    // is copied. The check n < kStreetPoints guarantees room for the extra point.
                    // The old end of the segment is then at longest + 1.
                    for (int k = n; k > longest; --k)
                        s.Points[k] = s.Points[k - 1];
                    // The cut moves from round to round so that a failed try is not repeated. On a
                    // segment from x = 100 to x = 200 it falls at 150, 135 or 165; the cut at 150
                    // replaces the middle 150 by the middles 125 and 175. The new point lies on
                    // the old line, apart from rounding, so the street keeps its shape.
                    const double t = round == 0 ? 0.5 : round == 1 ? 0.35 : 0.65;
                    const auto& a = s.Points[longest - 1];
                    const auto& b = s.Points[longest + 1];
                    s.Points[longest] = {std::int16_t(std::lround(a.X + (b.X - a.X) * t)),
                                         std::int16_t(std::lround(a.Y + (b.Y - a.Y) * t))};
                    kept.push_back(s);
                    continue;
                }
            }
            // Reached when the street already has all its points, its longest segment is under 40
            // pixels, or the splitting rounds are over.
            std::fprintf(stderr, "krumcitygen: dropped %s: a press cannot find it\n",
                         krum::cp1251ToUtf8(s.Name.view()).c_str());
        }
        streets = kept;
    }
}

// Finds free spots for organisations by reading the colours of the rendered map. It keeps a
// reference to the picture, which must outlive it, and remembers each spot given out. Its own
// generator has a fixed seed, so shuffling segments here does not disturb the caller's random
// sequence.
struct Placer {
    explicit Placer(const QImage& picture) : map(picture) {}

    const QImage& map; // RGB32
    std::vector<QPoint> taken;
    Rng rng{42};

    bool good(QPoint p) const {
        // This margin must be tested first: it keeps the pixel reads of the next loop inside the
        // picture.
        if (!map.rect().adjusted(2, 2, -2, -2).contains(p)) return false;
        // The whole five-by-five square must be residential colour, so a spot touching a street,
        // water or lettering of another colour is refused. The OR sets the alpha byte, leaving
        // only the colour to compare.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if ((map.pixel(p + QPoint(dx, dy)) | 0xFF000000) != krumdata::kResidential)
                    return false;
        for (QPoint q : taken)
            if ((q - p).manhattanLength() < 14) return false;
        // Accepts the spot only if street colour shows within 10 pixels, so it does not end up
        // deep inside a block.
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx)
                if (dx * dx + dy * dy <= 100 && map.rect().contains(p + QPoint(dx, dy)) &&
                    (map.pixel(p + QPoint(dx, dy)) | 0xFF000000) == krumdata::kStreet)
                    return true;
        return false;
    }

    // A point on a block right beside the street, and its house number.
    bool place(const krum::TStreetRec& s, QPoint& at, std::string& house) {
        const int n = krum::polylineLength(s);
        std::vector<int> order;
        for (int k = 1; k < n; ++k)
            order.push_back(k);
        // Shuffles the segments so that organisations on one street do not all gather at its first
        // segment.
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[rng.below(int(i))]);
        for (int k : order) {
            const QPointF a(s.Points[k - 1].X, s.Points[k - 1].Y), b(s.Points[k].X, s.Points[k].Y);
            const QLineF seg(a, b);
            if (seg.length() < 16) continue;
            // A vector one pixel long at right angles to the segment; multiplied by side and d it
            // steps off the centre line to either side.
            const QPointF normal = (seg.normalVector().unitVector().p2() - a);
            // Length of the street up to this segment, so that house numbers grow along the whole
            // street and not from each corner.
            double before = 0;
            for (int q = 1; q < k; ++q)
                before += QLineF(QPointF(s.Points[q - 1].X, s.Points[q - 1].Y),
                                 QPointF(s.Points[q].X, s.Points[q].Y))
                              .length();
            for (double t : {0.5, 0.3, 0.7, 0.2, 0.8}) {
                for (int side : {1, -1}) {
                    // A square's houses stand across the streets around it.
                    const bool square = s.Name.str().ends_with(cp1251("площадь", 30, "type"));
                    const double farthest = s.Attr / 2.0 + (square ? 60 : 7);
                    // Starts 4 pixels beyond the street's edge and moves outwards to the first
                    // good spot. A street 13 wide is tried at 10.5 to 13.5 pixels from its centre
                    // line, a square of that width up to 66.5.
                    for (double d = s.Attr / 2.0 + 4; d <= farthest; d += 1) {
                        const QPointF c = seg.pointAt(t) + normal * (side * d);
                        const QPoint p(int(std::lround(c.x())), int(std::lround(c.y())));
                        if (!good(p)) continue;
                        taken.push_back(p);
                        // One number step for each 16 pixels, even on one side and odd on the
                        // other. With 100 pixels before a 60-pixel segment and t = 0.5, 130 / 16
                        // gives 8: house 18 on side 1, house 17 on side -1.
                        const int number = int((before + t * seg.length()) / 16);
                        house = std::to_string(2 * number + (side > 0 ? 2 : 1));
                        if (rng.chance(0.08)) house += rng.chance(0.5) ? "а" : "б";
                        at = p;
                        return true;
                    }
                }
            }
        }
        return false;
    }
};

// Draws until a number not yet in used comes up and records it there. The pattern allows 4 * 90 *
// 90 = 32400 numbers, and the loop ends only while one of them is free.
std::string phoneNumber(Rng& rng, std::set<std::string>& used) {
    for (;;) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d-%02d-%02d", 2 + rng.below(4), 10 + rng.below(90),
                      10 + rng.below(90));
        if (used.insert(buf).second) return buf;
    }
}

// Builds a record for each wanted organisation, in order, and gives it a street, a house number
// and a spot through the placer. One that finds no street or no spot is reported and skipped, so
// the result may be shorter than the list. The phone numbers drawn for it remain used.
template <class Rec>
std::vector<Rec> organisations(const std::vector<OrgSpec>& wanted,
                               const std::vector<krum::TStreetRec>& streets, Placer& placer,
                               Rng& rng, std::set<std::string>& phones) {
    std::vector<Rec> out;
    const QPointF centre(900, 880);
    for (const OrgSpec& want : wanted) {
        Rec r{};
        r.Name.assign(cp1251(want.name, r.Name.capacity, "organisation name"));
        r.Category = static_cast<decltype(r.Category)>(want.category);
        r.Phone.assign(phoneNumber(rng, phones));
        if (want.fax) r.Fax.assign(phoneNumber(rng, phones));
        if (want.note) r.Note.assign(cp1251(want.note, r.Note.capacity, "note"));
        // Candidate streets: the one named, else streets of the right part of town.
        std::vector<const krum::TStreetRec*> candidates;
        for (const auto& s : streets) {
            if (krum::polylineLength(s) < 2) continue;
            const QPointF mid(s.Points[0].X, s.Points[0].Y);
            // Distance is taken from the street's first point. Central organisations need less
            // than 380 pixels, others more than 250, so streets between the two limits serve both
            // kinds.
            const double fromCentre = QLineF(mid, centre).length();
            if (want.street ? s.Name.str() == cp1251(want.street, 30, "street")
                            : (want.central ? fromCentre < 380 : fromCentre > 250))
                candidates.push_back(&s);
        }
        if (candidates.empty()) {
            std::fprintf(stderr, "krumcitygen: no street for %s\n", want.name);
            continue;
        }
        bool placed = false;
        // A street without a free spot will fail again, as taken has not changed; the repeated
        // tries help by drawing other candidates.
        for (int tries = 0; tries < 60 && !placed; ++tries) {
            const auto* s = candidates[rng.below(int(candidates.size()))];
            QPoint at;
            std::string house;
            if (placer.place(*s, at, house)) {
                r.Street = s->Name;
                // The placer returns the house number in UTF-8, possibly with a Cyrillic letter,
                // so it is converted like the other texts.
                r.House.assign(cp1251(house, r.House.capacity, "house"));
                r.X = at.x();
                r.Y = at.y();
                placed = true;
            }
        }
        if (!placed) {
            std::fprintf(stderr, "krumcitygen: no place for %s\n", want.name);
            continue;
        }
        out.push_back(r);
    }
    return out;
}

QImage mapOf(const krumdata::DataSet& set, const krumdata::Drawing& drawing) {
    return krumdata::renderMap(set, drawing).convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Reads the existing sources, replaces streets, offices and firms with generated ones, and writes
// everything back. The order matters: streets are sorted before they are mended, mended before the
// map is rendered, and the map is rendered before organisations are placed by its colours.
int main(int argc, char** argv) {
    const krumdata::ToolEnvironment environment;
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("krumcitygen");
    QGuiApplication::setApplicationVersion(KRUM_VERSION);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Lays the city out anew from SEED and writes the sources of its streets,\n"
        "organisations and drawing (streets.txt, offices.txt, firms.txt, city.txt)\n"
        "into SRCDIR, keeping the texts already there. The sources in data/ are the\n"
        "originals since the first run: running it again replaces the city.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("SEED", "the layout's seed, a whole number");
    parser.addPositionalArgument("SRCDIR", "the source directory, with its text sources");
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) die("usage: krumcitygen SEED SRCDIR (see --help)");
    bool number = false;
    const std::uint64_t seed = args[0].toULongLong(&number);
    // Rejects input such as "12x" or an empty argument before any file is read.
    if (!number) die("the seed '" + args[0].toStdString() + "' is not a whole number");
    const QString dir = args[1];
    if (auto e = krumdata::loadFonts()) die(e->toStdString());

    krumdata::DataSet set;
    if (auto e = krumdata::readSources(dir, set))
        die(e->toStdString()); // the texts are kept as they are

    const Plan plan = layOutCity(seed);
    set.streets.clear();
    for (const Road& r : plan.roads)
        set.streets.push_back(record(r));
    sortByName(set.streets);
    mendPresses(set.streets);
    const krumdata::Drawing drawing = drawingOf(plan);
    // Emptied before rendering, so the picture used for placing is made from a set without the
    // previous organisations.
    set.offices.clear();
    set.firms.clear();
    const QImage map = mapOf(set, drawing);
    Placer placer(map);
    Rng rng(seed + 7);
    // Shared by both calls below, so an office and a firm never get the same number. The placer is
    // shared too, which keeps firms away from spots the offices took.
    std::set<std::string> phones;
    set.offices = organisations<krum::TOfficeRec>(officeSpecs(), set.streets, placer, rng, phones);
    set.firms = organisations<krum::TFirmRec>(firmSpecs(), set.streets, placer, rng, phones);

    // The first write of the run. Names, notes and house numbers have all been converted by now,
    // so a text that does not fit ends the program with the old sources untouched.
    if (auto e = krumdata::writeSources(dir, set)) die(e->toStdString());
    if (auto e = krumdata::writeFile(QDir(dir).filePath(krumdata::kDrawingSource),
                                     krumdata::drawingSource(drawing)))
        die(e->toStdString());
    std::fprintf(stderr, "krumcitygen: %zu streets, %zu offices, %zu firms\n", set.streets.size(),
                 set.offices.size(), set.firms.size());
    return 0;
}
