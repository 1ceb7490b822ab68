// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapcheck.h"

#include "textcodec.h"

#include "datafile.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <map>

namespace krumdata {

namespace {

// How far a marker may stand from its street's band, and a name family from
// itself, in pixels of the map.
constexpr double kMarkerReach = 12;
constexpr double kFamilySpread = 600;
constexpr double kAlongWater = 80;
// Two bands meet when their edges come this close, as a street ending at another's edge.
constexpr double kBandsTouch = 3;
// A street this long carries its name more than once; a reader follows it
// across the sheet.
constexpr double kNamedAgain = 800;
// Numbers of one exchange lie in one part of the town: markers of it farther
// apart than this, with another exchange between, lie in two.
constexpr double kExchangeGap = 400;
// Two district names side by side within this gap, on baselines closer than
// their type's height, read as one name ("КИРПИЧНЫЙ ВОКЗАЛЬНЫЙ").
constexpr double kDistrictGap = 300;

const QString kYo = QString::fromUtf8("ё");

QString nameOf(const krum::TStreetRec& s) {
    return QString::fromStdString(displayText(s.Name.view()));
}

// The word a name family shares: "Садов" for Садовая улица and 2-й Садовый
// переулок; a name in the genitive is its own word ("Гагарина").
QString familyOf(const QString& name) {
    // Traced for "2-й Садовый переулок": the type word goes, then the number, and "Садовый" loses
    // "ый" to give "Садов". A name of one word has no type word to drop and is its own family.
    QStringList words = name.split(' ', Qt::SkipEmptyParts);
    if (words.size() < 2) return name;
    words.removeLast(); // the type word
    static const QRegularExpression number("^\\d+-[йя]$");
    if (number.match(words.first()).hasMatch()) words.removeFirst();
    // A name that still has several words is kept whole, with no ending cut.
    if (words.size() != 1) return words.join(' ');
    QString w = words.first();
    w.replace(QString::fromUtf8("ё"), QString::fromUtf8("е"));
    for (const char* ending : {"ая", "яя", "ья", "ый", "ий", "ой", "ое", "ее", "ье"}) {
        const QString e = QString::fromUtf8(ending);
        // At least three letters must remain, so a four-letter word keeps its ending. The first
        // ending that fits is cut, and no second one.
        if (w.endsWith(e) && w.size() > e.size() + 2) return w.chopped(e.size());
    }
    return w;
}

// The least distance between two polylines: zero where they cross, else that of a
// vertex of one from the other.
double distanceBetween(const QPolygonF& a, const QPolygonF& b) {
    // Crossings need their own test, because the vertices may be far from the point where the
    // lines cross: two 100 pixel segments crossing in the middle have their ends up to 50 pixels
    // away. Without a crossing the least distance always involves a vertex, so the two loops below
    // find it. Overlapping parallel segments count as no intersection here, but a vertex then lies
    // on the other line and gives 0.
    for (int i = 1; i < a.size(); ++i)
        for (int k = 1; k < b.size(); ++k)
            if (QLineF(a[i - 1], a[i]).intersects(QLineF(b[k - 1], b[k])) ==
                QLineF::BoundedIntersection)
                return 0;
    double d = std::numeric_limits<double>::max();
    for (const QPointF& p : a)
        d = std::min(d, distanceToLine(p, b));
    for (const QPointF& p : b)
        d = std::min(d, distanceToLine(p, a));
    return d;
}

class MapChecker {
  public:
    MapChecker(const DataSet& set, const Drawing* drawing) : set_(set), drawing_(drawing) {
        for (const auto& s : set.streets) {
            lines_.push_back(streetLine(s));
            names_.push_back(nameOf(s));
        }
    }
    std::vector<Finding> run() {
        deadEnds();
        families();
        sameNames();
        organisations(krum::kOfficeFile, set_.offices);
        organisations(krum::kFirmFile, set_.firms);
        agreement();
        exchanges();
        if (drawing_) {
            labels();
            alongWater();
            works();
            districts();
        }
        return findings_;
    }

  private:
    void warn(const QString& file, int record, const QString& field, const QString& subject,
              const QString& message) {
        Finding f;
        f.severity = Severity::Warning;
        f.file = file;
        f.record = record;
        f.field = field;
        f.subject = subject;
        f.message = message;
        findings_.push_back(f);
    }
    void street(std::size_t i, const QString& field, const QString& message) {
        warn(krum::kStreetFile, int(i) + 1, field, names_[i], message);
    }
    // An end of street i touches another street's band.
    bool joined(std::size_t i, QPointF end) const {
        for (std::size_t o = 0; o < lines_.size(); ++o)
            if (o != i && set_.streets[o].Attr > 0 &&
                distanceToLine(end, lines_[o]) <= set_.streets[o].Attr / 2.0 + 3)
                return true;
        return false;
    }
    void deadEnds();
    void families();
    void sameNames();
    template <class Rec> void organisations(const char* file, const std::vector<Rec>& records);
    void labels();
    void named(const LabelPlan& plan);
    void alongWater();
    void agreement();
    void exchanges();
    void works();
    void districts();

    const DataSet& set_;
    const Drawing* drawing_;
    std::vector<QPolygonF> lines_;
    std::vector<QString> names_;
    std::vector<Finding> findings_;
};

void MapChecker::deadEnds() {
    // The leading space makes the type word match as a whole last word.
    const QString deadEnd = QString::fromUtf8(" тупик");
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!names_[i].endsWith(deadEnd) || lines_[i].size() < 2) continue;
        if (joined(i, lines_[i].first()) && joined(i, lines_[i].last()))
            street(i, "Points", "a тупик open at both ends: both ends meet other streets");
    }
}

void MapChecker::families() {
    std::map<QString, std::vector<std::size_t>> members;
    // A street without points has no position to compare, so it stays out of its family.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (!lines_[i].isEmpty()) members[familyOf(names_[i])].push_back(i);
    for (const auto& [family, list] : members) {
        double worst = 0;
        std::size_t a = 0, b = 0;
        for (std::size_t x = 0; x < list.size(); ++x)
            for (std::size_t y = x + 1; y < list.size(); ++y) {
                if (names_[list[x]] == names_[list[y]])
                    continue; // a name twice is an error of its own
                const double d = QLineF(lines_[list[x]].boundingRect().center(),
                                        lines_[list[y]].boundingRect().center())
                                     .length();
                // Only the widest pair of a family is kept, so a family gives one warning at most.
                // It is filed under the later street of the pair and names the earlier.
                if (d > worst) {
                    worst = d;
                    a = list[x];
                    b = list[y];
                }
            }
        if (worst > kFamilySpread)
            street(std::max(a, b), "Name",
                   QString("stands %1 pixels from '%2' of its name family (at most %3)")
                       .arg(int(worst))
                       .arg(names_[std::min(a, b)])
                       .arg(int(kFamilySpread)));
    }
}

// Мира улица and Мира проспект are one street to a reader unless they meet, as a
// square does on the street that leads into it.
void MapChecker::sameNames() {
    std::map<QString, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Cuts the type word at the last space: "Мира улица" and "Мира проспект" both go under
        // "Мира". A name without a space gives -1 and is left out.
        const qsizetype type = names_[i].lastIndexOf(' ');
        if (type > 0 && !lines_[i].isEmpty()) byName[names_[i].left(type)].push_back(i);
    }
    for (const auto& [name, list] : byName)
        for (std::size_t x = 0; x < list.size(); ++x)
            for (std::size_t y = x + 1; y < list.size(); ++y) {
                const std::size_t a = list[x], b = list[y];
                if (names_[a] == names_[b]) continue; // a name twice is an error of its own
                // Centre lines are compared, so both half widths are added: bands 20 and 12 wide
                // meet when the lines are at most 16 + 3 = 19 pixels apart. Unlike in families(),
                // each pair that fails is reported.
                const double reach =
                    (set_.streets[a].Attr + set_.streets[b].Attr) / 2.0 + kBandsTouch;
                if (distanceBetween(lines_[a], lines_[b]) > reach)
                    street(std::max(a, b), "Name",
                           QString("shares its name with '%1', but the two do not meet")
                               .arg(names_[std::min(a, b)]));
            }
}

template <class Rec>
void MapChecker::organisations(const char* file, const std::vector<Rec>& records) {
    // "Name, what — 2-10-01" lines of the telephone list, by the name they begin with.
    static const QRegularExpression entry("^(.*) — (\\d-\\d\\d-\\d\\d)$");
    for (std::size_t r = 0; r < records.size(); ++r) {
        const Rec& o = records[r];
        const QString name = QString::fromStdString(displayText(o.Name.view()));
        const QString phone = QString::fromStdString(displayText(o.Phone.view()));
        if (name.contains(kYo, Qt::CaseInsensitive))
            warn(file, int(r) + 1, "Name", name, "writes ё: the names are written with е");
        QStringList listed;
        for (const std::string& l : set_.phones) {
            const auto m = entry.match(QString::fromStdString(displayText(l)));
            if (!m.hasMatch()) continue;
            const QString who = m.captured(1);
            if (who == name || who.startsWith(name + ",") || who.startsWith(name + " ("))
                listed << m.captured(2);
        }
        if (!listed.isEmpty() && !listed.contains(phone))
            warn(file, int(r) + 1, "Phone", name,
                 QString("%1 on the card, but the telephone list gives %2")
                     .arg(phone, listed.join(", ")));
        const QString streetName = QString::fromStdString(displayText(o.Street.view()));
        const auto it = std::find(names_.begin(), names_.end(), streetName);
        // The data check reports a street that is no street, and a marker off the map.
        if (it == names_.end() || o.X < 0 || o.Y < 0 || o.X >= krum::kMapWidth ||
            o.Y >= krum::kMapHeight)
            continue;
        const auto s = std::size_t(it - names_.begin());
        const double gap =
            distanceToLine(QPointF(o.X, o.Y), lines_[s]) - set_.streets[s].Attr / 2.0;
        if (gap > kMarkerReach)
            warn(file, int(r) + 1, "X, Y", name,
                 QString("the marker stands %1 pixels from the band of its street '%2' "
                         "(at most %3)")
                     .arg(int(gap))
                     .arg(streetName)
                     .arg(int(kMarkerReach)));
    }
}

void MapChecker::labels() {
    const LabelPlan plan = planStreetLabels(set_, *drawing_);
    const QRectF picture(0, 0, krum::kMapWidth, krum::kMapHeight);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (set_.streets[i].Attr < 10 || lines_[i].size() < 2) continue;
        if (plan.streets[i].empty()) street(i, "Name", "the name is not drawn on the map");
    }
    // What is written along a street must stay on the picture and off the band of
    // any street wider than the one it names.
    const auto written = [&](std::size_t self, const QString& text, const QPolygonF& centres,
                             const QString& file, int record) {
        const QString who = file == krum::kStreetFile ? names_[self] : QString();
        for (const QPointF& c : centres)
            if (!picture.contains(c + QPointF(4, 4)) || !picture.contains(c - QPointF(4, 4))) {
                warn(file, record, {}, who,
                     "the label '" + text + "' is cut by the picture's edge");
                break;
            }
        for (std::size_t o = 0; o < lines_.size(); ++o) {
            if (o == self || set_.streets[o].Attr <= set_.streets[self].Attr) continue;
            for (const QPointF& c : centres)
                if (distanceToLine(c, lines_[o]) < set_.streets[o].Attr / 2.0) {
                    warn(file, record, {}, who,
                         "the label '" + text + "' crosses the band of '" + names_[o] + "'");
                    return;
                }
        }
    };
    for (std::size_t i = 0; i < plan.streets.size(); ++i)
        for (const PlacedLabel& l : plan.streets[i]) {
            QPolygonF centres;
            for (const LabelGlyph& g : l.glyphs)
                centres << g.at;
            written(i, l.text, centres, krum::kStreetFile, int(i) + 1);
        }
    // A street's name lettered by hand in the drawing, as for a square.
    std::map<QString, std::size_t> byLabel;
    for (std::size_t i = 0; i < set_.streets.size(); ++i)
        byLabel[streetLabel(set_.streets[i].Name.str())] = i;
    // What a hand-lettered name says wrong: the type word on the wrong side, a
    // genitive without it.
    std::map<QString, std::pair<std::size_t, QString>> misread;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const StreetName n = splitStreetName(names_[i]);
        if (n.typeWord.isEmpty()) continue;
        const QString right = streetLabel(set_.streets[i].Name.str());
        misread[n.adjective ? n.shortType + " " + n.base : n.base + " " + n.shortType] = {
            i, "puts the type word on the wrong side of the name: '" + right + "'"};
        if (!n.adjective)
            misread[n.base] = {i, "has no type word, so the genitive reads as a surname: '" +
                                      right + "'"};
    }
    for (const Lettering& l : drawing_->letters) {
        if (l.text.contains(kYo, Qt::CaseInsensitive))
            warn(kDrawingSource, l.line, {}, {},
                 "the lettering '" + l.text + "' writes ё: the names are written with е");
        if (const auto m = misread.find(l.text); m != misread.end() && !byLabel.count(l.text))
            warn(kDrawingSource, l.line, {}, names_[m->second.first],
                 "the label '" + l.text + "' " + m->second.second);
    }
    for (std::size_t i = 0; i < plan.streets.size(); ++i)
        for (const PlacedLabel& l : plan.streets[i])
            if (const auto m = misread.find(l.text); m != misread.end() && m->second.first == i)
                street(i, "Name", "the label '" + l.text + "' " + m->second.second);
    named(plan);
    for (const Lettering& l : drawing_->letters) {
        const auto it = byLabel.find(l.text);
        if (it == byLabel.end()) continue;
        const QFontMetricsF fm(mapFont(l.font, l.size));
        const double w = fm.horizontalAdvance(l.text);
        const QLineF along = QLineF::fromPolar(w / 2, -l.angle);
        QPolygonF centres;
        for (double t = -1; t <= 1.001; t += 0.1)
            centres << QPointF(l.at) + (along.p2() - along.p1()) * t;
        written(it->second, l.text, centres, kDrawingSource, l.line);
    }
}

void MapChecker::alongWater() {
    QPainterPath water;
    for (const Shape& s : drawing_->shapes) {
        // A river is stored as a line and has to be widened to its band before it can contain a
        // point; a water area is a closed polygon already.
        if (s.kind == Shape::River) water.addPath(bandOf(QPolygonF(s.points), s.width));
        if (s.kind == Shape::Water) water.addPolygon(QPolygonF(s.points));
    }
    if (water.isEmpty()) return;
    water = water.simplified();
    const QRectF wet = water.boundingRect();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const QRectF reach =
            lines_[i].boundingRect().adjusted(-1, -1, 1, 1); // a straight one has no area
        // A cheap test by bounding boxes, which spares streets far from water the sampling below.
        // Streets of width 0 are not judged.
        if (set_.streets[i].Attr == 0 || !reach.intersects(wet)) continue;
        // Declared outside the loop over segments, so a stretch on water goes on counting round a
        // bend.
        double run = 0, longest = 0;
        for (int k = 1; k < lines_[i].size(); ++k) {
            const QLineF seg(lines_[i][k - 1], lines_[i][k]);
            // Samples every 2 pixels; a dry sample sets the run back to 0. Forty wet samples in a
            // row make 80 and pass, one more makes 82 and is reported. A segment of length 0 skips
            // the loop, so the division below is never by zero.
            for (double d = 0; d < seg.length(); d += 2) {
                run = water.contains(seg.pointAt(d / seg.length())) ? run + 2 : 0;
                longest = std::max(longest, run);
            }
        }
        if (longest > kAlongWater)
            street(i, "Points",
                   QString("runs on water for %1 pixels: a street crosses water on a bridge, "
                           "it does not run along it")
                       .arg(int(longest)));
    }
}

// A name agrees with its type word or is a genitive; "Садовый улица" is neither.
// The ending -ой is left alone: it is a masculine adjective and a feminine genitive
// ("Мастеровой переулок", "Терешковой улица").
void MapChecker::agreement() {
    static const char* endings[] = {"ая", "яя", "ья", "ый", "ий", "ое", "ее"};
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i].contains(kYo, Qt::CaseInsensitive))
            street(i, "Name", "writes ё: the names are written with е");
        const StreetName n = splitStreetName(names_[i]);
        if (n.typeWord.isEmpty() || n.adjective) continue;
        const QString last = n.base.section(' ', -1);
        for (const char* e : endings)
            if (last.endsWith(QString::fromUtf8(e)) && last.size() > 3) {
                street(i, "Name",
                       "'" + last + "' does not agree with '" + n.typeWord +
                           "': the label would put the type word before an adjective");
                break;
            }
    }
}

// The first digit of a local number "2-14-37" is its exchange, and an exchange
// serves one part of the town: its numbers do not lie on two sides of another's.
void MapChecker::exchanges() {
    struct Card {
        const char* file;
        int record;
        QString name;
        QPointF at;
    };
    std::map<QChar, std::vector<Card>> byExchange;
    const auto gather = [&](const char* file, const auto& records) {
        static const QRegularExpression local("^(\\d)-\\d\\d-\\d\\d$");
        for (std::size_t r = 0; r < records.size(); ++r) {
            const auto m =
                local.match(QString::fromStdString(displayText(records[r].Phone.view())));
            if (m.hasMatch())
                byExchange[m.captured(1).front()].push_back(
                    {file, int(r) + 1, QString::fromStdString(displayText(records[r].Name.view())),
                     QPointF(records[r].X, records[r].Y)});
        }
    };
    gather(krum::kOfficeFile, set_.offices);
    gather(krum::kFirmFile, set_.firms);
    for (const auto& [exchange, cards] : byExchange) {
        if (cards.size() == 1) {
            warn(cards[0].file, cards[0].record, "Phone", cards[0].name,
                 QString("the only number of exchange %1-: an exchange serves a part of the "
                         "town")
                     .arg(exchange));
            continue;
        }
        // Parts joined by markers closer than the gap; the first part grows from card 0.
        std::vector<char> reached(cards.size(), 0);
        reached[0] = 1;
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t a = 0; a < cards.size(); ++a)
                for (std::size_t b = 0; b < cards.size(); ++b)
                    if (reached[a] && !reached[b] &&
                        QLineF(cards[a].at, cards[b].at).length() <= kExchangeGap)
                        reached[b] = grew = true;
        }
        // The closest pair across the gap; another exchange between them splits this one.
        double best = std::numeric_limits<double>::max();
        std::size_t near = 0, far = 0;
        for (std::size_t a = 0; a < cards.size(); ++a)
            for (std::size_t b = 0; b < cards.size(); ++b)
                if (reached[a] && !reached[b] && QLineF(cards[a].at, cards[b].at).length() < best) {
                    best = QLineF(cards[a].at, cards[b].at).length();
                    near = a;
                    far = b;
                }
        if (best == std::numeric_limits<double>::max()) continue;
        const QPointF middle = (cards[near].at + cards[far].at) / 2;
        QString between;
        for (const auto& [other, others] : byExchange)
            for (const Card& o : others)
                if (other != exchange && QLineF(o.at, middle).length() < best / 2)
                    between = QString(other) + "-";
        if (between.isEmpty()) continue;
        const Card& c = cards[far];
        warn(c.file, c.record, "Phone", c.name,
             QString("exchange %1- serves two parts of the town with %2 between: the marker "
                     "stands %3 pixels from '%4'")
                 .arg(exchange)
                 .arg(between)
                 .arg(int(best))
                 .arg(cards[near].name));
    }
}

// A long street is named again along its length, and a main street in type no
// smaller than the lanes that meet it.
void MapChecker::named(const LabelPlan& plan) {
    std::vector<int> size(lines_.size(), 0);
    for (std::size_t i = 0; i < plan.streets.size(); ++i)
        for (const PlacedLabel& l : plan.streets[i])
            size[i] = std::max(size[i], l.size);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (plan.streets[i].size() == 1) {
            double length = 0;
            for (int k = 1; k < lines_[i].size(); ++k)
                length += QLineF(lines_[i][k - 1], lines_[i][k]).length();
            if (length >= kNamedAgain)
                street(i, "Name",
                       QString("named once along %1 pixels: a street this long carries its "
                               "name again every 350 pixels or so")
                           .arg(int(length)));
        }
        if (size[i] == 0 || set_.streets[i].Attr < 22 || plan.streets[i].empty()) continue;
        for (std::size_t o = 0; o < lines_.size(); ++o)
            if (set_.streets[o].Attr < set_.streets[i].Attr && size[o] > size[i] &&
                distanceBetween(lines_[i], lines_[o]) <= set_.streets[i].Attr / 2.0 + kBandsTouch) {
                street(i, "Name",
                       QString("a main street lettered in %1 pixel type beside '%2' in %3")
                           .arg(size[i])
                           .arg(names_[o])
                           .arg(size[o]));
                break;
            }
    }
}

// A works, a mill or a depot is open land with its buildings, never a block of
// houses: a press there must not say "Жилой массив".
void MapChecker::works() {
    static const QRegularExpression yard(
        QString::fromUtf8("завод|комбинат|фабрик|депо|мельниц|элеватор|склад|нефтебаз|лесобаз"),
        QRegularExpression::CaseInsensitiveOption);
    const auto& shapes = drawing_->shapes;
    const auto isArea = [](const Shape& s) {
        return s.kind == Shape::Land || s.kind == Shape::Residential || s.kind == Shape::Green ||
               s.kind == Shape::Paved || s.kind == Shape::Water;
    };
    for (const Lettering& l : drawing_->letters) {
        if (!yard.match(l.text).hasMatch()) continue;
        // The area the name stands on is the last one painted there.
        std::size_t under = shapes.size();
        for (std::size_t k = 0; k < shapes.size(); ++k)
            if (isArea(shapes[k]) && shapes[k].points.containsPoint(l.at, Qt::OddEvenFill))
                under = k;
        if (under == shapes.size()) continue;
        const QPolygon& area = shapes[under].points;
        bool housed = shapes[under].kind == Shape::Residential;
        for (std::size_t k = under + 1; k < shapes.size() && !housed; ++k)
            housed = shapes[k].kind == Shape::Residential &&
                     area.containsPoint(shapes[k].points.boundingRect().center(), Qt::OddEvenFill);
        if (housed)
            warn(kDrawingSource, l.line, {}, {},
                 "the yard of '" + l.text +
                     "' is drawn in the residential colour, so a press "
                     "there says \"Жилой массив\"");
    }
}

// "С Т А Р Ы Й   Г О Р О Д" as a reader says it: "СТАРЫЙ ГОРОД".
QString unspaced(const QString& spaced) {
    QStringList words = spaced.split("   ", Qt::SkipEmptyParts);
    for (QString& w : words)
        w.remove(' ');
    return words.join(' ');
}

void MapChecker::districts() {
    // A district's name is lettered in spaced capitals: "С Л О Б О Д А".
    static const QRegularExpression spaced("^\\p{Lu}( +\\p{Lu})+$");
    std::vector<std::pair<const Lettering*, QRectF>> names;
    for (const Lettering& l : drawing_->letters) {
        if (l.title || l.angle != 0 || !spaced.match(l.text).hasMatch()) continue;
        const double w = QFontMetricsF(mapFont(l.font, l.size)).horizontalAdvance(l.text);
        names.push_back({&l, QRectF(l.at.x() - w / 2, l.at.y(), w, 0)});
    }
    for (std::size_t a = 0; a < names.size(); ++a)
        for (std::size_t b = a + 1; b < names.size(); ++b) {
            const auto& [la, ra] = names[a];
            const auto& [lb, rb] = names[b];
            const double gap = std::max(ra.left(), rb.left()) - std::min(ra.right(), rb.right());
            if (std::abs(ra.top() - rb.top()) >= std::min(la->size, lb->size) || gap > kDistrictGap)
                continue;
            const Lettering* later = la->line > lb->line ? la : lb;
            const Lettering* other = later == la ? lb : la;
            warn(kDrawingSource, later->line, {}, {},
                 "the district name '" + unspaced(later->text) + "' stands on the baseline of '" +
                     unspaced(other->text) + "': the two read as one name");
        }
}

} // namespace

// A null drawing is allowed and leaves out the checks of labels and water. The checker lives just
// for this call, so the references it holds stay valid, and the findings are returned as a copy.
std::vector<Finding> checkMap(const DataSet& set, const Drawing* drawing) {
    return MapChecker(set, drawing).run();
}

} // namespace krumdata
