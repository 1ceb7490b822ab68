// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing.h"

#include "bmp.h"
#include "textcodec.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <QtMath>

#include <charconv>
#include <map>
#include <optional>

namespace krumdata {

namespace {

// Carries one finished error message out of the nested lambdas of readDrawing, which catches it
// itself and hands the text back as its Error.
struct ParseError {
    QString text;
};

// Runs of spaces count as one separator. A trimmed line that is not empty therefore gives at least
// one word, and readDrawing relies on that when it reads w[0].
std::vector<QString> words(const QString& line) {
    std::vector<QString> out;
    for (const QString& w : line.split(' ', Qt::SkipEmptyParts))
        out.push_back(w);
    return out;
}

// Reads "10,20" as the point (10,20). One number, three numbers or a decimal such as "3.5,4" give
// false. A half-good token such as "10,x" still overwrites p, so p means something only after a
// true result.
bool toPoint(const QString& token, QPoint& p) {
    const QStringList xy = token.split(',');
    bool okX = false, okY = false;
    if (xy.size() == 2) p = QPoint(xy[0].toInt(&okX), xy[1].toInt(&okY));
    return okX && okY;
}

} // namespace

namespace {

struct SymbolName {
    const char* word;
    const char* meaning;
};
const SymbolName kSymbolNames[kSymbolKinds] = {
    {"church", "церковь"},    {"school", "школа"},    {"hospital", "больница"},
    {"post", "почта"},        {"hotel", "гостиница"}, {"theatre", "театр"},
    {"cinema", "кинотеатр"},  {"bus", "автостанция"}, {"pier", "пристань"},
    {"monument", "памятник"}, {"cross", "кладбище"}};

} // namespace

const char* symbolWord(Symbol::Kind kind) {
    return kSymbolNames[kind].word;
}

QString symbolMeaning(Symbol::Kind kind) {
    return QString::fromUtf8(kSymbolNames[kind].meaning);
}

Error readDrawing(const QString& dir, Drawing& drawing) {
    const QString path = QDir(dir).filePath(kDrawingSource);
    drawing = {};
    if (!QFile::exists(path))
        return std::nullopt; // sources from a dump: the map shows the streets alone
    QByteArray bytes;
    if (auto e = readFile(path, bytes)) return e;
    const QStringList lines = QString::fromUtf8(bytes).split('\n');
    try {
        for (int i = 0; i < lines.size(); ++i) {
            const int n = i + 1;
            const QString line = lines[i].trimmed();
            if (line.isEmpty() || line.startsWith('#')) continue;
            const auto fail = [&](const QString& field, const QString& what) {
                throw ParseError{path + ":" + QString::number(n) + ": error: field " + field +
                                 ": " + what};
            };
            const auto w = words(line);
            const QString& kind = w[0];
            const auto points = [&](std::size_t from) {
                QPolygon poly;
                for (std::size_t k = from; k < w.size(); ++k) {
                    QPoint p;
                    if (!toPoint(w[k], p)) fail("points", "'" + w[k] + "' is not x,y");
                    poly << p;
                }
                return poly;
            };
            static const std::pair<const char*, Shape::Kind> areas[] = {
                {"land", Shape::Land},         {"residential", Shape::Residential},
                {"green", Shape::Green},       {"water", Shape::Water},
                {"paved", Shape::Paved},       {"rail", Shape::Rail},
                {"building", Shape::Building}, {"bridge", Shape::Bridge},
                {"siding", Shape::Siding},     {"works", Shape::Works},
                {"houses", Shape::Houses}};
            bool done = false;
            for (const auto& [name, k] : areas) {
                if (kind == name) {
                    Shape s{k, 0, points(1)};
                    if (s.points.size() < (k == Shape::Rail || k == Shape::Siding ? 2 : 3))
                        fail("points", "too few points");
                    drawing.shapes.push_back(s);
                    done = true;
                }
            }
            if (done) continue;
            if (kind == "river") {
                bool ok = false;
                const int width = w.size() > 1 ? w[1].toInt(&ok) : 0;
                if (!ok || width <= 0) fail("width", "expected a width in pixels");
                Shape s{Shape::River, width, points(2)};
                if (s.points.size() < 2) fail("points", "too few points");
                drawing.shapes.push_back(s);
            } else if (kind == "symbol") {
                Symbol sym;
                sym.line = n;
                bool known = false;
                for (int k = 0; k < kSymbolKinds && w.size() > 1; ++k)
                    if (w[1] == symbolWord(Symbol::Kind(k))) {
                        sym.kind = Symbol::Kind(k);
                        known = true;
                    }
                if (!known)
                    fail("kind", "unknown symbol '" + (w.size() > 1 ? w[1] : QString()) + "'");
                if (w.size() != 3 || !toPoint(w[2], sym.at)) fail("at", "expected KIND x,y");
                drawing.symbols.push_back(sym);
            } else if (kind == "scalebar") {
                QPoint at;
                if (w.size() != 2 || !toPoint(w[1], at)) fail("at", "expected x,y");
                drawing.scaleBar = at;
            } else if (kind == "text" || kind == "title") {
                // text SIZE FONT ANGLE x,y words... ; title SIZE x,y words...
                Lettering l;
                l.line = n;
                l.title = kind == "title";
                const std::size_t textAt = l.title ? 3 : 5;
                if (w.size() <= textAt)
                    fail("text", "expected " + QString(l.title ? "SIZE x,y TEXT"
                                                               : "SIZE FONT ANGLE x,y TEXT"));
                bool ok = false;
                l.size = w[1].toInt(&ok);
                if (!ok || l.size <= 0) fail("size", "expected a pixel size");
                if (l.title) {
                    l.font = "serif-bold";
                } else {
                    l.font = w[2];
                    l.angle = w[3].toInt(&ok);
                    if (!ok) fail("angle", "expected degrees");
                }
                if (!toPoint(w[textAt - 1], l.at)) fail("at", "expected x,y");
                // The text is the rest of the line as written, spaces and all.
                int pos = 0;
                for (std::size_t k = 0; k < textAt; ++k) {
                    while (line[pos] == ' ')
                        ++pos;
                    pos = line.indexOf(' ', pos);
                }
                l.text = line.mid(pos + 1);
                drawing.letters.push_back(l);
            } else {
                fail("kind", "unknown drawing element '" + kind + "'");
            }
        }
    } catch (const ParseError& e) {
        return e.text;
    }
    return std::nullopt;
}

QByteArray drawingSource(const Drawing& drawing) {
    static const char* kinds[] = {"land", "residential", "green",  "water",  "paved", "river",
                                  "rail", "building",    "bridge", "siding", "works", "houses"};
    QString out =
        "# The drawing of the city under its streets, painted in this order:\n"
        "#   land|residential|green|water|paved|building x,y ...   a filled polygon\n"
        "#   works x,y ...                                    a works' building\n"
        "#   river WIDTH x,y ...                              water along a line\n"
        "#   rail|siding x,y ...                              a railway line\n"
        "#   bridge x,y ...                                   streets over the railway\n"
        "# then, over the streets and their names:\n"
        "#   symbol KIND x,y                                  a black sign, in the legend\n"
        "#   scalebar x,y                                     the scale bar's left end\n"
        "#   text SIZE FONT ANGLE x,y TEXT                    black lettering\n"
        "#   title SIZE x,y TEXT                              red title lettering\n";
    const auto points = [](const QPolygon& p) {
        QString s;
        for (const QPoint& q : p)
            s += QString(" %1,%2").arg(q.x()).arg(q.y());
        return s;
    };
    for (const Shape& s : drawing.shapes) {
        out += kinds[s.kind];
        if (s.kind == Shape::River) out += " " + QString::number(s.width);
        out += points(s.points) + "\n";
    }
    for (const Symbol& sym : drawing.symbols)
        out +=
            QString("symbol %1 %2,%3\n").arg(symbolWord(sym.kind)).arg(sym.at.x()).arg(sym.at.y());
    if (drawing.scaleBar)
        out += QString("scalebar %1,%2\n").arg(drawing.scaleBar->x()).arg(drawing.scaleBar->y());
    for (const Lettering& l : drawing.letters) {
        if (l.title)
            out +=
                QString("title %1 %2,%3 %4\n").arg(l.size).arg(l.at.x()).arg(l.at.y()).arg(l.text);
        else
            out += QString("text %1 %2 %3 %4,%5 %6\n")
                       .arg(l.size)
                       .arg(l.font)
                       .arg(l.angle)
                       .arg(l.at.x())
                       .arg(l.at.y())
                       .arg(l.text);
    }
    return out.toUtf8();
}

// Registers the font files with Qt so that mapFont finds its families by name; it has to run
// before anything is measured or drawn. Qt's font database needs a QGuiApplication to exist by
// then.
Error loadFonts() {
    static const char* files[] = {
        "LiberationSans-Regular.ttf",       "LiberationSans-Bold.ttf",
        "LiberationSans-Italic.ttf",        "LiberationSans-BoldItalic.ttf",
        "LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf",
        "LiberationSerif-Regular.ttf",      "LiberationSerif-Bold.ttf",
        "LiberationSerif-Italic.ttf",       "LiberationSerif-BoldItalic.ttf"};
    static bool loaded = false;
    // The flag is set after the last file has loaded. A failed call can thus be repeated and
    // starts again from the first file, while calls after a success do nothing.
    if (loaded) return std::nullopt;
    for (const char* f : files) {
        const QString path = QString("/usr/share/fonts/truetype/liberation/") + f;
        if (QFontDatabase::addApplicationFont(path) < 0)
            return path + ": cannot load the font (package fonts-liberation)";
    }
    loaded = true;
    return std::nullopt;
}

// Builds a font from a short name: the beginning picks the family, and "bold" or "italic" anywhere
// in it sets the style. "serif-bold" gives bold Liberation Serif. A name with an unknown beginning
// is not an error and falls back to Liberation Sans.
QFont mapFont(const QString& name, int pixelSize) {
    QString family = "Liberation Sans";
    if (name.startsWith("narrow"))
        family = "Liberation Sans Narrow";
    else if (name.startsWith("serif"))
        family = "Liberation Serif";
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(name.contains("bold"));
    font.setItalic(name.contains("italic"));
    // Merging is off, so a character missing from the family is not borrowed from another font
    // whose widths would differ.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias |
                                               QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferFullHinting);
    // glyphsAlong sets characters one by one at their own advance. Kerning would make the width
    // measured for a whole label differ from the sum of those advances.
    font.setKerning(false);
    return font;
}

namespace {

struct TypeWord {
    const char* full;
    const char* shortForm;
    // The endings an adjective takes beside this type word: "Садовая улица",
    // "Мастеровой переулок", "Старобельское шоссе".
    std::initializer_list<const char*> adjective;
};

const TypeWord kTypeWords[] = {{" улица", " ул.", {"ая", "яя", "ья"}},
                               {" набережная", " наб.", {"ая", "яя", "ья"}},
                               {" площадь", " пл.", {"ая", "яя", "ья"}},
                               {" переулок", " пер.", {"ый", "ий", "ой"}},
                               {" проспект", " просп.", {"ый", "ий", "ой"}},
                               {" бульвар", " б-р", {"ый", "ий", "ой"}},
                               {" проезд", " пр.", {"ый", "ий", "ой"}},
                               {" тупик", " туп.", {"ый", "ий", "ой"}},
                               {" шоссе", " ш.", {"ое", "ее"}}};

} // namespace

StreetName splitStreetName(const QString& name) {
    for (const TypeWord& t : kTypeWords) {
        const QString f = QString::fromUtf8(t.full);
        if (!name.endsWith(f)) continue;
        StreetName s;
        s.base = name.left(name.size() - f.size());
        s.typeWord = f.mid(1);
        s.shortType = QString::fromUtf8(t.shortForm).trimmed();
        // A name that does not agree with its type word as an adjective is a
        // genitive ("Терешковой улица", "50 лет Октября улица") and follows it.
        s.adjective = std::any_of(t.adjective.begin(), t.adjective.end(), [&](const char* e) {
            return s.base.endsWith(QString::fromUtf8(e));
        });
        return s;
    }
    return {name, {}, {}, false};
}

QString streetLabel(const std::string& cp1251Name) {
    const StreetName s = splitStreetName(QString::fromStdString(displayText(cp1251Name)));
    if (s.typeWord.isEmpty()) return s.base;
    return s.adjective ? s.base + " " + s.shortType : s.shortType + " " + s.base;
}

namespace {

// The colour of an area painted flat, as one with its neighbours of that colour; none for
// the kinds drawn some other way.
std::optional<QRgb> areaColour(Shape::Kind kind) {
    switch (kind) {
    case Shape::Land:
        return kLand;
    case Shape::Residential:
        return kResidential;
    case Shape::Green:
        return kGreen;
    case Shape::Water:
        return kWater;
    case Shape::Paved:
        return kStreet;
    default:
        return std::nullopt;
    }
}

void paintShape(QPainter& p, const Shape& s) {
    const auto fill = [&](QRgb c) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(c));
        p.drawPolygon(s.points, Qt::OddEvenFill);
    };
    if (const std::optional<QRgb> colour = areaColour(s.kind)) return fill(*colour);
    switch (s.kind) {
    case Shape::Building:
        return fill(kBlack);
    case Shape::Works:
        p.setPen(QPen(QColor(kBlack), 1));
        p.setBrush(QColor(kStreet));
        p.drawPolygon(s.points, Qt::OddEvenFill);
        return;
    case Shape::River:
        p.fillPath(bandOf(QPolygonF(s.points), s.width), QColor(kWater));
        return;
    case Shape::Houses: // once the streets are known, see paintHouses
    case Shape::Rail:   // over the streets, see paintRails
    case Shape::Siding:
    case Shape::Bridge: // marks where the streets pass over the railway, not painted
    case Shape::Land:   // flat areas, filled above
    case Shape::Residential:
    case Shape::Green:
    case Shape::Water:
    case Shape::Paved:
        return;
    }
}

// A black line with cross ties, as printed plans draw a railway; a siding is
// drawn lighter, so that the main line stands out in a yard of tracks.
void paintRail(QPainter& p, const QPolygon& line, bool siding) {
    // Half the length of a tie: it reaches this far to either side of the track, so 4 gives a tie
    // 8 pixels long. Ties stand `step` pixels apart.
    const double tie = siding ? 3 : 4, step = 16;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kBlack), siding ? 1.5 : 2.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPolyline(line);
    p.setPen(QPen(QColor(kBlack), siding ? 1 : 1.5, Qt::SolidLine, Qt::FlatCap));
    double carry = 0;
    for (int i = 1; i < line.size(); ++i) {
        const QLineF seg(line[i - 1], line[i]);
        // normalVector starts at p1, so taking p1 away from the end of its unit vector leaves a
        // plain offset one pixel long, square to the track.
        const QPointF n = seg.normalVector().unitVector().p2() - seg.p1();
        for (double d = carry; d < seg.length(); d += step) {
            const QPointF c = seg.pointAt(d / seg.length());
            p.drawLine(c - n * tie, c + n * tie);
            carry = d + step - seg.length();
        }
    }
}

// The railway test shared by painting and label planning, so that a track drawn on the map also
// keeps names away.
bool isTrack(const Shape& s) {
    return s.kind == Shape::Rail || s.kind == Shape::Siding;
}

void paintRails(QPainter& p, const Drawing& drawing) {
    for (const Shape& s : drawing.shapes)
        if (isTrack(s)) paintRail(p, s.points, s.kind == Shape::Siding);
}

// The point and direction at distance d along a polyline.
struct Station {
    QPointF at;
    double angle; // degrees
};

// Walks along the line and uses up d segment by segment. On the last segment the distance is not
// limited: a d beyond the end gives a point on its extension, and a negative d one before the
// start. A line of fewer than two points gives its first point, or (0,0) when empty. QLineF counts
// angles anticlockwise and QPainter turns clockwise, hence the minus sign.
Station stationAt(const QPolygonF& line, double d) {
    for (int i = 1; i < line.size(); ++i) {
        const QLineF seg(line[i - 1], line[i]);
        if (d <= seg.length() || i == line.size() - 1)
            return {seg.pointAt(seg.length() > 0 ? d / seg.length() : 0), -seg.angle()};
        d -= seg.length();
    }
    return {line.value(0), 0};
}

using Glyph = LabelGlyph;

// Lays text along a line from distance `from`. Each character is centred between the points where
// its advance begins and ends, and turned along the chord between them, so that it follows a bend
// instead of jumping at it. Nothing here checks that the text fits; the callers do.
std::vector<Glyph> glyphsAlong(const QPolygonF& line, double from, const QString& text,
                               const QFontMetricsF& fm) {
    std::vector<Glyph> out;
    double pos = from;
    for (const QChar c : text) {
        const double a = fm.horizontalAdvance(c);
        const Station left = stationAt(line, pos);
        const Station right = stationAt(line, pos + a);
        const double angle =
            qRadiansToDegrees(std::atan2(right.at.y() - left.at.y(), right.at.x() - left.at.x()));
        out.push_back({c, (left.at + right.at) / 2, angle, a});
        pos += a;
    }
    return out;
}

// A square around the character's centre, so the angle does not matter to the collision tests. An
// advance of 6 and a height of 10 give r = 6, a box of 12 by 12 with one pixel of margin on each
// side.
QRectF glyphBox(const Glyph& g, double height) {
    const double r = std::max(g.advance, height) / 2 + 1;
    return QRectF(g.at - QPointF(r, r), QSizeF(2 * r, 2 * r));
}

// Lettering already on the map, so that street names keep clear of it.
class Occupied {
  public:
    // Takes the margin of glyphBox off again before testing, so neighbouring labels may come one
    // pixel closer than the stored boxes. The characters are tested against boxes taken earlier
    // and not against each other, since neighbours within one label overlap by design.
    bool free(const std::vector<Glyph>& glyphs, double height) const {
        for (const Glyph& g : glyphs) {
            const QRectF box = glyphBox(g, height).adjusted(1, 1, -1, -1);
            for (const QRectF& r : boxes_)
                if (r.intersects(box)) return false;
        }
        return true;
    }
    void take(const std::vector<Glyph>& glyphs, double height) {
        for (const Glyph& g : glyphs)
            boxes_.push_back(glyphBox(g, height));
    }
    void take(const QRectF& r) { boxes_.push_back(r); }

  private:
    std::vector<QRectF> boxes_;
};

void paintGlyphs(QPainter& p, const std::vector<Glyph>& glyphs, const QFontMetricsF& fm,
                 bool twice) {
    const double baseline = (fm.ascent() - fm.descent()) / 2;
    for (const Glyph& g : glyphs) {
        p.save();
        p.translate(g.at);
        p.rotate(g.angle);
        // Small letters twice, so that they print as dark as type on paper.
        p.drawText(QPointF(-g.advance / 2, baseline), QString(g.c));
        if (twice) p.drawText(QPointF(-g.advance / 2, baseline), QString(g.c));
        p.restore();
    }
}

// Upright box around lettering that is centred on its point and turned, with two pixels of margin.
// It must use the same font, centre and angle as the drawing code at the end of renderMapColours,
// or street names would keep clear of the wrong place.
QRectF letteringBox(const Lettering& l) {
    const QFontMetricsF fm(mapFont(l.font, l.size));
    const double w = fm.horizontalAdvance(l.text), h = fm.height();
    QTransform t;
    t.translate(l.at.x(), l.at.y());
    t.rotate(l.angle);
    return t.mapRect(QRectF(-w / 2, -h / 2, w, h)).adjusted(-2, -2, 2, 2);
}

// The corner of the sheet that lists the streets written as numbers, in two
// columns, or in one beside the legend.
const QRectF kKeyBox(6, 6, 330, 392);
constexpr int kKeyRows = 32;
constexpr double kKeyColumn = 162;
constexpr int kNarrowKeyRows = 31; // under a heading of two lines
// The legend of the signs, one row a kind, in the corner or beside the key.
constexpr double kLegendWidth = 150, kLegendRow = 17, kLegendHead = 30;

// A sign is drawn within this distance of its centre.
constexpr double kSymbolReach = 7;

void paintSymbol(QPainter& p, Symbol::Kind kind, QPointF c) {
    p.save();
    p.translate(c);
    const QColor black(kBlack);
    p.setPen(QPen(black, 1.3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Symbol::Church: // a dome under a cross
        p.setBrush(black);
        p.drawEllipse(QPointF(0, 2.5), 3.5, 3.5);
        p.drawLine(QPointF(0, -1), QPointF(0, -7));
        p.drawLine(QPointF(-2.5, -4.5), QPointF(2.5, -4.5));
        break;
    case Symbol::School: // an open book
        p.drawPolygon(QPolygonF({{-6, -3}, {0, -1.5}, {0, 5}, {-6, 3.5}}));
        p.drawPolygon(QPolygonF({{6, -3}, {0, -1.5}, {0, 5}, {6, 3.5}}));
        break;
    case Symbol::Hospital: // a cross in a square
        p.drawRect(QRectF(-5, -5, 10, 10));
        p.setPen(QPen(black, 2.2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(0, -3.2), QPointF(0, 3.2));
        p.drawLine(QPointF(-3.2, 0), QPointF(3.2, 0));
        break;
    case Symbol::Post: // an envelope
        p.drawRect(QRectF(-6, -4, 12, 8));
        p.drawPolyline(QPolygonF({{-6, -4}, {0, 1}, {6, -4}}));
        break;
    case Symbol::Hotel: // a bed
        p.drawLine(QPointF(-6, -5), QPointF(-6, 5));
        p.drawLine(QPointF(-6, 2), QPointF(6, 2));
        p.drawLine(QPointF(6, 0), QPointF(6, 5));
        p.setBrush(black);
        p.drawRect(QRectF(-4, -2, 3, 3));
        break;
    case Symbol::Theatre: // a mask
        p.setBrush(black);
        p.drawChord(QRectF(-6, -7, 12, 13), 0, -180 * 16);
        p.drawLine(QPointF(-6, -0.5), QPointF(6, -0.5));
        break;
    case Symbol::Cinema: // a frame of film
        p.drawRect(QRectF(-6, -4.5, 12, 9));
        p.setBrush(black);
        for (double x : {-4.0, 0.0, 4.0}) {
            p.drawRect(QRectF(x - 0.8, -3.5, 1.6, 1.6));
            p.drawRect(QRectF(x - 0.8, 1.9, 1.6, 1.6));
        }
        break;
    case Symbol::BusStation: // a bus
        p.drawRoundedRect(QRectF(-7, -4, 14, 7), 1.5, 1.5);
        p.drawLine(QPointF(-7, -1), QPointF(7, -1));
        p.setBrush(black);
        p.drawEllipse(QPointF(-4, 4), 1.6, 1.6);
        p.drawEllipse(QPointF(4, 4), 1.6, 1.6);
        break;
    case Symbol::Pier: // an anchor
        p.drawEllipse(QPointF(0, -5.5), 1.5, 1.5);
        p.drawLine(QPointF(0, -4), QPointF(0, 5.5));
        p.drawLine(QPointF(-3, -2), QPointF(3, -2));
        p.drawArc(QRectF(-5, -1, 10, 6.5), 180 * 16, 180 * 16);
        break;
    case Symbol::Monument: // an obelisk on its base
        p.setBrush(black);
        p.drawPolygon(QPolygonF({{-1.2, -7}, {1.2, -7}, {2.2, 3}, {-2.2, 3}}));
        p.drawRect(QRectF(-4.5, 3.5, 9, 2.5));
        break;
    case Symbol::Cross: // a grave's cross
        p.setPen(QPen(black, 1.1, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(0, -4), QPointF(0, 4));
        p.drawLine(QPointF(-2.5, -1.5), QPointF(2.5, -1.5));
        break;
    }
    p.restore();
}

// The kinds of sign the drawing uses, in the legend's order.
std::vector<Symbol::Kind> legendKinds(const Drawing& drawing) {
    std::vector<Symbol::Kind> kinds;
    for (int k = 0; k < kSymbolKinds; ++k)
        if (std::any_of(drawing.symbols.begin(), drawing.symbols.end(),
                        [k](const Symbol& s) { return s.kind == k; }))
            kinds.push_back(Symbol::Kind(k));
    return kinds;
}

bool hasWorks(const Drawing& drawing) {
    return std::any_of(drawing.shapes.begin(), drawing.shapes.end(),
                       [](const Shape& s) { return s.kind == Shape::Works; });
}

// The legend's frame: in the corner, or beside the key's one column. Empty when
// the drawing has no signs.
QRectF legendBox(const Drawing& drawing, bool withKey) {
    const auto kinds = legendKinds(drawing);
    if (kinds.empty()) return {};
    const double rows = double(kinds.size()) + (hasWorks(drawing) ? 1 : 0);
    const double left = withKey ? kKeyBox.left() + kKeyColumn + 12 : kKeyBox.left();
    return QRectF(left, kKeyBox.top(), kLegendWidth, kLegendHead + rows * kLegendRow + 6);
}

QRectF keyBox(const Drawing& drawing) {
    return legendBox(drawing, true).isEmpty()
               ? kKeyBox
               : QRectF(kKeyBox.topLeft(), QSizeF(kKeyColumn + 8, kKeyBox.height()));
}

// The numbered streets the key holds: one column beside the legend, two without.
int keyCapacity(const Drawing& drawing) {
    return legendBox(drawing, true).isEmpty() ? 2 * kKeyRows : kNarrowKeyRows;
}

void paintLegend(QPainter& p, const Drawing& drawing, const QRectF& box) {
    p.setPen(QPen(QColor(kBlack), 1));
    p.setBrush(QColor(kLand));
    p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setFont(mapFont("sans-bold", 11));
    p.drawText(QPointF(box.left() + 8, box.top() + 16), QString::fromUtf8("Условные обозначения"));
    p.setFont(mapFont("narrow", 11));
    double y = box.top() + kLegendHead + kLegendRow / 2;
    const auto row = [&](const QString& text) {
        p.drawText(QPointF(box.left() + 34, y + 4), text);
        y += kLegendRow;
    };
    for (const Symbol::Kind k : legendKinds(drawing)) {
        paintSymbol(p, k, QPointF(box.left() + 16, y));
        row(symbolMeaning(k));
    }
    if (hasWorks(drawing)) {
        p.setPen(QPen(QColor(kBlack), 1));
        p.setBrush(QColor(kStreet));
        p.drawRect(QRectF(box.left() + 9, y - 4, 14, 8));
        row(QString::fromUtf8("предприятия"));
    }
}

// 500 metres in steps of 100, the first step split in two, as on printed plans.
void paintScaleBar(QPainter& p, QPointF at) {
    const double step = 100.0 / kMetresPerPixel;
    p.setPen(QPen(QColor(kBlack), 1));
    for (int k = 0; k < 5; ++k) {
        const QRectF r(at.x() + k * step, at.y(), step, 5);
        p.setBrush(k % 2 ? QColor(kLand) : QColor(kBlack));
        p.drawRect(r);
    }
    p.setFont(mapFont("narrow", 11));
    const QFontMetricsF fm(p.font());
    for (int k = 0; k <= 5; ++k) {
        const QString t = QString::number(k * 100);
        p.drawText(QPointF(at.x() + k * step - fm.horizontalAdvance(t) / 2, at.y() + 17), t);
    }
    p.drawText(QPointF(at.x() + 5 * step + 10, at.y() + 17), QString::fromUtf8("м"));
}

QRectF scaleBarBox(QPointF at) {
    return QRectF(at - QPointF(10, 4), QSizeF(5 * 100.0 / kMetresPerPixel + 34, 28));
}

bool isSquare(const krum::TStreetRec& s) {
    return QString::fromStdString(displayText(s.Name.str()))
        .endsWith(QString::fromUtf8(" площадь"));
}

// The stretches of a segment clear of every other street's band, as distances
// from its start: a label there names one street only.
std::vector<std::pair<double, double>> clearStretches(const std::vector<QPolygonF>& lines,
                                                      const std::vector<double>& widths,
                                                      std::size_t self, QLineF seg) {
    const double length = seg.length();
    // One flag for each whole pixel along the segment, both ends included. Take a segment of 100
    // pixels crossed at right angles in its middle by a street 18 wide: r is 10, pixels 41 to 59
    // are blocked, and the result is 0 to 40 and 60 to 100.
    std::vector<char> blocked(static_cast<std::size_t>(length) + 1, 0);
    // A cheap test on bounding boxes, so that the distance to every pixel is worked out only for
    // streets near this segment.
    const QRectF reach = QRectF(seg.p1(), seg.p2()).normalized().adjusted(-30, -30, 30, 30);
    for (std::size_t o = 0; o < lines.size(); ++o) {
        const double r = widths[o] / 2 + 1;
        // A straight street's box has no width or height: grown by its band, it has.
        if (o == self || widths[o] <= 0 ||
            !lines[o].boundingRect().adjusted(-r, -r, r, r).intersects(reach))
            continue;
        for (int i = 1; i < lines[o].size(); ++i) {
            const QLineF other(lines[o][i - 1], lines[o][i]);
            for (std::size_t k = 0; k < blocked.size(); ++k) {
                if (blocked[k]) continue;
                const QPointF q = seg.pointAt(length > 0 ? double(k) / length : 0);
                // Distance from q to the other segment.
                const QPointF d = other.p2() - other.p1();
                const double l2 = QPointF::dotProduct(d, d);
                double t = l2 > 0 ? QPointF::dotProduct(q - other.p1(), d) / l2 : 0;
                // Limits the foot of the perpendicular to the other segment; past its ends the
                // distance is taken to the nearer end point.
                t = std::clamp(t, 0.0, 1.0);
                const QPointF c = other.p1() + d * t;
                if (QLineF(q, c).length() < r) blocked[k] = 1;
            }
        }
    }
    std::vector<std::pair<double, double>> out;
    std::size_t k = 0;
    while (k < blocked.size()) {
        while (k < blocked.size() && blocked[k])
            ++k;
        const std::size_t from = k;
        while (k < blocked.size() && !blocked[k])
            ++k;
        // k stands one past the clear run, so the run ends at k - 1. A single clear pixel gives a
        // stretch of length 0, which the callers drop as too short.
        if (k > from) out.push_back({double(from), double(k - 1)});
    }
    return out;
}

// Whether a character stands on the band of a street wider than the one it names.
bool crossesWider(const std::vector<Glyph>& glyphs, const std::vector<QPolygonF>& lines,
                  const std::vector<double>& widths, std::size_t self) {
    for (const Glyph& g : glyphs)
        for (std::size_t o = 0; o < lines.size(); ++o) {
            if (o == self || widths[o] <= widths[self]) continue;
            if (distanceToLine(g.at, lines[o]) < widths[o] / 2 + 1) return true;
        }
    return false;
}

// A label turns with its street, but not round a corner.
bool bendsOverCorner(const std::vector<Glyph>& glyphs) {
    for (std::size_t k = 1; k < glyphs.size(); ++k) {
        // Angles come from atan2 and jump between 180 and -180. Directions of 170 and -170 differ
        // by 340 here, which the next line turns into the real 20 degrees.
        double turn = std::abs(glyphs[k].angle - glyphs[k - 1].angle);
        if (turn > 180) turn = 360 - turn;
        if (turn > 25) return true;
    }
    return false;
}

// Tests the boxes with their margin, so a label keeps a little off the edge of the picture.
bool insidePicture(const std::vector<Glyph>& glyphs, double height) {
    const QRectF picture(0, 0, krum::kMapWidth, krum::kMapHeight);
    for (const Glyph& g : glyphs)
        if (!picture.contains(glyphBox(g, height))) return false;
    return true;
}

// Text reads left to right; a steep one reads upwards, never downwards.
bool readsBackwards(QPointF direction) {
    // y grows downwards, so 90 is straight down and -90 straight up. The accepted headings, above
    // -110 and up to 70, make exactly half a circle: of a line's two directions one is accepted. A
    // line heading 80 is turned round to -100 and reads upwards.
    const double heading = qRadiansToDegrees(std::atan2(direction.y(), direction.x()));
    return heading > 70 || heading <= -110;
}

// A label written straight along a segment, from `from` on, reading left to
// right or upwards.
std::vector<Glyph> glyphsOnSegment(QLineF seg, double from, double width, const QString& text,
                                   const QFontMetricsF& fm) {
    if (readsBackwards(seg.p2() - seg.p1())) {
        // Turning the segment round moves its origin to the other end. Text of width 30 starting
        // at 10 on a segment of 100 then starts at 60 and covers the same pixels.
        from = seg.length() - from - width;
        seg = QLineF(seg.p2(), seg.p1());
    }
    return glyphsAlong(QPolygonF({seg.p1(), seg.p2()}), from, text, fm);
}

} // namespace

namespace {

LabelPlan planLabels(const DataSet& set, const Drawing& drawing, bool withKey) {
    LabelPlan plan;
    plan.streets.resize(set.streets.size());
    std::vector<QPolygonF> lines;
    std::vector<double> widths;
    for (const auto& s : set.streets) {
        lines.push_back(streetLine(s));
        widths.push_back(s.Attr);
    }
    Occupied taken;
    for (const Lettering& l : drawing.letters)
        taken.take(letteringBox(l));
    if (withKey) taken.take(keyBox(drawing));
    if (const QRectF legend = legendBox(drawing, withKey); !legend.isEmpty()) taken.take(legend);
    if (drawing.scaleBar) taken.take(scaleBarBox(*drawing.scaleBar));
    for (const Symbol& sym : drawing.symbols)
        taken.take(QRectF(sym.at - QPointF(kSymbolReach, kSymbolReach),
                          QSizeF(2 * kSymbolReach, 2 * kSymbolReach)));
    // A name is not written across the railway, which is drawn over the streets.
    for (const Shape& sh : drawing.shapes) {
        if (!isTrack(sh)) continue;
        const QPolygonF track(sh.points);
        for (int k = 1; k < track.size(); ++k) {
            const QLineF seg(track[k - 1], track[k]);
            for (double d = 0; d <= seg.length(); d += 4)
                taken.take(
                    QRectF(seg.pointAt(seg.length() > 0 ? d / seg.length() : 0) - QPointF(5, 5),
                           QSizeF(10, 10)));
        }
    }
    const QFont normal = mapFont("narrow", 12), small = mapFont("narrow", 10);
    const QFontMetricsF fmNormal(normal), fmSmall(small);
    std::map<int, QFontMetricsF> sizes;
    const auto metrics = [&](int size) -> const QFontMetricsF& {
        auto it = sizes.find(size);
        if (it == sizes.end())
            it = sizes.emplace(size, QFontMetricsF(mapFont("narrow", size))).first;
        return it->second;
    };
    // Squares first, then the wider streets: they are the ones a reader looks for.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < set.streets.size(); ++i)
        if (set.streets[i].Attr >= 10 && lines[i].size() >= 2) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const bool sa = isSquare(set.streets[a]), sb = isSquare(set.streets[b]);
        if (sa != sb) return sa;
        return set.streets[a].Attr > set.streets[b].Attr;
    });
    const auto write = [&](std::size_t i, const QString& text, int size,
                           const std::vector<Glyph>& glyphs, double height) {
        taken.take(glyphs, height);
        plan.streets[i].push_back({text, size, glyphs});
    };
    std::vector<std::size_t> unnamed;
    for (const std::size_t i : order) {
        const auto& s = set.streets[i];
        const QString label = streetLabel(s.Name.str());
        if (isSquare(s)) {
            // A square is named across it, horizontally.
            const QPointF middle = lines[i].boundingRect().center();
            for (const auto* fm : {&fmNormal, &fmSmall}) {
                if (!plan.streets[i].empty()) break;
                const double w = fm->horizontalAdvance(label);
                const double h = fm->height() * 0.7;
                for (double dy : {0, -4, 4, -8, 8}) {
                    const QPointF centre = middle + QPointF(0, dy);
                    const auto glyphs = glyphsAlong(
                        QPolygonF({centre - QPointF(w / 2 + 1, 0), centre + QPointF(w / 2 + 1, 0)}),
                        1, label, *fm);
                    if (insidePicture(glyphs, h) && taken.free(glyphs, h) &&
                        !crossesWider(glyphs, lines, widths, i)) {
                        write(i, label, fm == &fmNormal ? 12 : 10, glyphs, h);
                        break;
                    }
                }
            }
            if (plan.streets[i].empty()) unnamed.push_back(i);
            continue;
        }
        // Every straight stretch between junctions where the label fits; long
        // streets carry their name once in about every 350 pixels.
        struct Room {
            int segment;
            double from, to, along; // along: distance of the stretch's middle from the start
        };
        std::vector<Room> rooms;
        double start = 0;
        for (int k = 1; k < lines[i].size(); ++k) {
            const QLineF seg(lines[i][k - 1], lines[i][k]);
            for (const auto& [a, b] : clearStretches(lines, widths, i, seg))
                rooms.push_back({k, a, b, start + (a + b) / 2});
            start += seg.length();
        }
        const int copies = std::max(1, static_cast<int>(start / 350));
        // A long stretch holds a copy in each of its parts.
        if (copies > 1) {
            std::vector<Room> parts;
            for (const Room& r : rooms) {
                const int n = std::max(1, static_cast<int>(std::ceil((r.to - r.from) / 350)));
                const double step = (r.to - r.from) / n;
                for (int k = 0; k < n; ++k)
                    parts.push_back({r.segment, r.from + k * step, r.from + (k + 1) * step,
                                     r.along - (r.to - r.from) / 2 + (k + 0.5) * step});
            }
            rooms = std::move(parts);
        }
        std::sort(rooms.begin(), rooms.end(),
                  [](const Room& a, const Room& b) { return a.to - a.from > b.to - b.from; });
        // Where even the small type does not fit, a street's name goes without its
        // type word, as printed plans write it, and last in the smallest type; a
        // lane keeps "пер.", and a genitive its "ул.": a bare "Карла Маркса" reads
        // as a surname.
        const QString bare =
            label.endsWith(QString::fromUtf8(" ул.")) ? label.chopped(4) : QString();
        // The type goes by the street's rank: prospects and main streets largest,
        // lanes smallest. A main street rather runs its name past junctions than
        // shrinks it below a lane's.
        enum Way { Between, Along };
        struct Try {
            Way way;
            int size;
            QString text;
        };
        std::vector<Try> tries;
        const QString type =
            splitStreetName(QString::fromStdString(displayText(s.Name.str()))).typeWord;
        const bool lane = s.Attr < 16 || type == QString::fromUtf8("переулок") ||
                          type == QString::fromUtf8("тупик") || type == QString::fromUtf8("проезд");
        if (s.Attr >= 26)
            tries = {{Between, 14, label}, {Between, 13, label}, {Along, 14, label},
                     {Along, 13, label},   {Between, 12, label}, {Between, 10, label}};
        else if (s.Attr >= 22)
            tries = {{Between, 13, label},
                     {Between, 12, label},
                     {Along, 13, label},
                     {Along, 12, label},
                     {Between, 10, label},
                     {Between, 10, bare},
                     {Between, 9, bare.isEmpty() ? label : bare}};
        else if (lane)
            tries = {{Between, 11, label},
                     {Between, 10, label},
                     {Between, 9, label},
                     {Along, 11, label},
                     {Along, 10, label}};
        else
            tries = {{Between, 12, label}, {Between, 10, label},
                     {Between, 10, bare},  {Between, 9, bare.isEmpty() ? label : bare},
                     {Along, 12, label},   {Along, 10, label}};
        // A copy that does not fit in its type may still go in the next smaller one.
        std::vector<double> placedAt;
        for (const Try& t : tries) {
            if (t.text.isEmpty() || int(placedAt.size()) >= copies) continue;
            const QFontMetricsF& fm = metrics(t.size);
            const double w = fm.horizontalAdvance(t.text), h = fm.height() * 0.7;
            if (t.way == Between) {
                for (const Room& r : rooms) {
                    if (int(placedAt.size()) >= copies) break;
                    if (r.to - r.from < w + 2) break;
                    if (std::any_of(placedAt.begin(), placedAt.end(),
                                    [&](double a) { return std::abs(a - r.along) < 250; }))
                        continue;
                    const QLineF seg(lines[i][r.segment - 1], lines[i][r.segment]);
                    const double room = (r.to - r.from - w) / 2;
                    for (double shift : {0.0, -0.5, 0.5, -1.0, 1.0}) {
                        const double from = r.from + room + shift * std::max(0.0, room - 1);
                        const auto glyphs = glyphsOnSegment(seg, from, w, t.text, fm);
                        if (!insidePicture(glyphs, h) || !taken.free(glyphs, h)) continue;
                        write(i, t.text, t.size, glyphs, h);
                        placedAt.push_back(r.along);
                        break;
                    }
                }
                continue;
            }
            // No stretch between junctions holds the name: it runs along the street
            // past junctions with streets no wider than its own, never across a wider one.
            QPolygonF line = lines[i];
            if (readsBackwards(line.last() - line.first())) std::reverse(line.begin(), line.end());
            if (w + 6 > start) continue;
            const bool reversed = line.first() != lines[i].first();
            for (double f : {0.5, 0.35, 0.65, 0.2, 0.8, 0.12, 0.88, 0.27, 0.73, 0.43, 0.57}) {
                if (int(placedAt.size()) >= copies) break;
                const double from = start * f - w / 2;
                // placedAt counts from the street's first point.
                const double along = reversed ? start - start * f : start * f;
                if (from < 2 || from + w > start - 2 ||
                    std::any_of(placedAt.begin(), placedAt.end(),
                                [&](double a) { return std::abs(a - along) < 250; }))
                    continue;
                const auto glyphs = glyphsAlong(line, from, t.text, fm);
                if (!insidePicture(glyphs, h) || !taken.free(glyphs, h) ||
                    crossesWider(glyphs, lines, widths, i) || bendsOverCorner(glyphs))
                    continue;
                write(i, t.text, t.size, glyphs, h);
                placedAt.push_back(along);
            }
        }
        if (plan.streets[i].empty()) unnamed.push_back(i);
    }
    // What is left carries a number, keyed to the list on the sheet's margin.
    std::sort(unnamed.begin(), unnamed.end(), [&](std::size_t a, std::size_t b) {
        const QPointF ca = lines[a].boundingRect().center(), cb = lines[b].boundingRect().center();
        return std::make_pair(int(ca.y() / 200), ca.x()) <
               std::make_pair(int(cb.y() / 200), cb.x());
    });
    for (const std::size_t i : unnamed) {
        if (!withKey || int(plan.key.size()) >= keyCapacity(drawing)) break;
        const QString number = QString::number(plan.key.size() + 1);
        const double w = fmSmall.horizontalAdvance(number), h = fmSmall.height() * 0.7;
        bool done = false;
        for (int k = 1; k < lines[i].size() && !done; ++k) {
            const QLineF seg(lines[i][k - 1], lines[i][k]);
            for (const auto& [a, b] : clearStretches(lines, widths, i, seg)) {
                if (b - a < w + 2) continue;
                const QPointF c = seg.pointAt(((a + b) / 2) / seg.length());
                const auto glyphs =
                    glyphsAlong(QPolygonF({c - QPointF(w / 2 + 1, 0), c + QPointF(w / 2 + 1, 0)}),
                                1, number, fmSmall);
                if (!insidePicture(glyphs, h) || !taken.free(glyphs, h)) continue;
                write(i, number, 10, glyphs, h);
                plan.key.push_back({int(i), streetLabel(set.streets[i].Name.str())});
                done = true;
                break;
            }
        }
    }
    return plan;
}

} // namespace

// The corner for the list of numbered streets is kept only when a street needs a number.
LabelPlan planStreetLabels(const DataSet& set, const Drawing& drawing) {
    // Boxes taken early decide where later names go, so a plan made without the reserved corner
    // cannot be patched. It is dropped and the planning starts afresh.
    LabelPlan plan = planLabels(set, drawing, false);
    for (const auto& labels : plan.streets)
        if (labels.empty()) return planLabels(set, drawing, true);
    return plan;
}

namespace {} // namespace

// The points of a record end at the first one with X = 0, or after kStreetPoints. Callers have to
// expect lines of no point or one.
QPolygonF streetLine(const krum::TStreetRec& s) {
    QPolygonF line;
    for (int k = 0; k < krum::kStreetPoints && s.Points[k].X != 0; ++k)
        line << QPointF(s.Points[k].X, s.Points[k].Y);
    return line;
}

// Shortest distance from q to the line, ends included. From (13,4) to the line (0,0)-(10,0), t is
// 1.3, limited to 1, and the distance to (10,0) is 5. An empty line gives 1e9, farther than
// anything on the map.
double distanceToLine(QPointF q, const QPolygonF& line) {
    double best = 1e9;
    for (int i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1], d = line[i] - a;
        const double l2 = QPointF::dotProduct(d, d);
        const double t = l2 > 0 ? std::clamp(QPointF::dotProduct(q - a, d) / l2, 0.0, 1.0) : 0;
        best = std::min(best, QLineF(q, a + d * t).length());
    }
    if (line.size() == 1) best = QLineF(q, line[0]).length();
    return best;
}

// A band along a line as one outline: stroked line by line, the joints of an
// antialiased polyline let a trace of what lies under show through.
QPainterPath bandOf(const QPolygonF& line, double width) {
    QPainterPath centre;
    centre.addPolygon(line);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Merging the outline also matters where renderMapColours draws it with a pen as railings: the
    // inner edges of overlapping joints would show as lines.
    return stroker.createStroke(centre).simplified();
}

namespace {

// Private houses stand in a row of small plots along each street of their block,
// the gardens behind them: a house is residential, a garden open land.
void paintHouses(QPainter& p, const DataSet& set, const Drawing& drawing) {
    constexpr double kDepth = 9, kPlot = 11;
    for (const Shape& s : drawing.shapes) {
        if (s.kind != Shape::Houses) continue;
        QPainterPath region;
        region.addPolygon(QPolygonF(s.points));
        region.closeSubpath();
        QPainterPath bands;
        std::vector<std::pair<QPolygonF, double>> near;
        for (const auto& st : set.streets) {
            const QPolygonF line = streetLine(st);
            if (line.size() < 2 || st.Attr == 0) continue;
            const double r = st.Attr / 2.0 + kDepth + 2;
            if (!line.boundingRect().adjusted(-r, -r, r, r).intersects(region.boundingRect()))
                continue;
            bands.addPath(bandOf(line, st.Attr));
            near.push_back({line, st.Attr / 2.0});
        }
        const QPainterPath blocks = region.subtracted(bands.simplified());
        QPainterPathStroker edge;
        edge.setWidth(2 * kDepth);
        const QPainterPath gardens = blocks.subtracted(edge.createStroke(blocks));
        p.save();
        p.setClipPath(region);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kResidential));
        p.drawPath(blocks);
        p.setBrush(QColor(kLand));
        p.drawPath(gardens);
        // The fences between the plots, square to the street.
        p.setClipPath(blocks);
        p.setPen(QPen(QColor(kLand), 1.5, Qt::SolidLine, Qt::FlatCap));
        for (const auto& [line, half] : near)
            for (int k = 1; k < line.size(); ++k) {
                const QLineF seg(line[k - 1], line[k]);
                if (seg.length() < 1) continue;
                const QPointF n = seg.normalVector().unitVector().p2() - seg.p1();
                for (double d = kPlot / 2; d < seg.length(); d += kPlot) {
                    const QPointF c = seg.pointAt(d / seg.length());
                    for (double side : {-1.0, 1.0})
                        p.drawLine(c + n * side * (half + 0.5), c + n * side * (half + kDepth + 1));
                }
            }
        p.restore();
    }
}

} // namespace

QImage renderMapColours(const DataSet& set, const Drawing& drawing) {
    QImage img(krum::kMapWidth, krum::kMapHeight, QImage::Format_RGB32);
    img.fill(QColor(kLand));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Neighbouring areas of one colour are painted as one, so that where two
    // blocks share an edge the smoothing leaves no seam of the land under them.
    for (std::size_t k = 0; k < drawing.shapes.size();) {
        const Shape& s = drawing.shapes[k];
        const std::optional<QRgb> colour = areaColour(s.kind);
        if (!colour) {
            paintShape(p, s);
            ++k;
            continue;
        }
        QPainterPath area;
        std::size_t end = k;
        for (; end < drawing.shapes.size() && drawing.shapes[end].kind == s.kind; ++end) {
            QPainterPath one;
            one.setFillRule(Qt::OddEvenFill);
            one.addPolygon(QPolygonF(drawing.shapes[end].points));
            one.closeSubpath();
            area = area.united(one);
        }
        p.fillPath(area, QColor(*colour));
        k = end;
    }
    paintHouses(p, set, drawing);
    // The pieces of a river overlap where they join: under the odd-even rule that
    // overlap would count as dry land and break a bridge's railings there.
    QPainterPath water, bridges;
    water.setFillRule(Qt::WindingFill);
    bridges.setFillRule(Qt::WindingFill);
    for (const Shape& s : drawing.shapes) {
        if (s.kind == Shape::River) water.addPath(bandOf(QPolygonF(s.points), s.width));
        if (s.kind == Shape::Water) water.addPolygon(QPolygonF(s.points));
        if (s.kind == Shape::Bridge) bridges.addPolygon(QPolygonF(s.points));
    }
    water = water.simplified();
    bridges = bridges.simplified();
    // On an overpass the railway runs under the street, so there it goes before the bands.
    p.save();
    p.setClipPath(bridges);
    paintRails(p, drawing);
    p.restore();
    // An embankment stands on the water's edge: the water comes up to its band,
    // with no strip of land between.
    if (!water.isEmpty()) {
        QPainterPathStroker shore;
        shore.setWidth(14);
        const QPainterPath nearWater = water.united(shore.createStroke(water));
        QPainterPath edges;
        for (const auto& st : set.streets) {
            const QPolygonF line = streetLine(st);
            if (line.size() < 2 || st.Attr == 0 ||
                splitStreetName(QString::fromStdString(displayText(st.Name.str()))).typeWord !=
                    QString::fromUtf8("набережная"))
                continue;
            edges.addPath(bandOf(line, st.Attr + 12));
        }
        if (!edges.isEmpty()) p.fillPath(edges.simplified().intersected(nearWater), QColor(kWater));
    }
    const QPainterPath underBridges = water.united(bridges);
    for (const auto& s : set.streets) {
        const QPolygonF line = streetLine(s);
        if (line.size() < 2 || s.Attr == 0) continue;
        const QPainterPath band = bandOf(line, s.Attr);
        p.fillPath(band, QColor(kStreet));
        // Where the street itself crosses water or the railway on an overpass it is
        // a bridge: its railings are drawn there. An embankment only touches the
        // water with its edge.
        // The railings run across the water and a little onto either bank, so
        // that a bridge over a narrow stream reads as a bridge, not two ticks.
        QPainterPath span;
        double total = 0;
        for (int k = 1; k < line.size(); ++k)
            total += QLineF(line[k - 1], line[k]).length();
        const auto addSpan = [&](double from, double to) {
            QPolygonF piece;
            for (double d = std::max(0.0, from - 5); d < std::min(total, to + 5); d += 2)
                piece << stationAt(line, d).at;
            piece << stationAt(line, std::min(total, to + 5)).at;
            QPainterPath centre;
            centre.addPolygon(piece);
            QPainterPathStroker stroker;
            stroker.setWidth(s.Attr + 4);
            stroker.setCapStyle(Qt::FlatCap);
            span.addPath(stroker.createStroke(centre));
        };
        double runFrom = -1;
        for (double d = 0; d <= total; d += 2) {
            const bool wet = underBridges.contains(stationAt(line, d).at);
            if (wet && runFrom < 0) runFrom = d;
            if (!wet && runFrom >= 0) {
                addSpan(runFrom, d);
                runFrom = -1;
            }
        }
        if (runFrom >= 0) addSpan(runFrom, total);
        if (!span.isEmpty()) {
            p.save();
            p.setClipPath(span.simplified());
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(kBlack), 2));
            p.drawPath(band);
            p.restore();
        }
    }
    // Elsewhere a street meets the railway on the level, and the track is drawn
    // across its band, as printed plans show a level crossing.
    QPainterPath open;
    open.addRect(0, 0, krum::kMapWidth, krum::kMapHeight);
    p.save();
    p.setClipPath(open.subtracted(bridges));
    paintRails(p, drawing);
    p.restore();
    // Over water the railway is on a bridge of its own, with railings either side
    // reaching a little onto the banks.
    QPainterPathStroker banks;
    banks.setWidth(8);
    p.save();
    p.setClipPath(water.united(banks.createStroke(water)));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kBlack), 2));
    for (const Shape& s : drawing.shapes)
        if (isTrack(s)) p.drawPath(bandOf(QPolygonF(s.points), 12));
    p.restore();
    p.setPen(QColor(kBlack));
    const LabelPlan plan = planStreetLabels(set, drawing);
    for (const auto& labels : plan.streets)
        for (const PlacedLabel& l : labels) {
            const QFont font = mapFont("narrow", l.size);
            p.setFont(font);
            paintGlyphs(p, l.glyphs, QFontMetricsF(font), l.size <= 10);
        }
    for (const Symbol& sym : drawing.symbols)
        paintSymbol(p, sym.kind, sym.at);
    const QRectF key = keyBox(drawing);
    if (!plan.key.empty()) {
        // The list of numbered streets, in a frame on the sheet's corner.
        p.setPen(QPen(QColor(kBlack), 1));
        p.setBrush(QColor(kLand));
        p.drawRect(key.adjusted(0.5, 0.5, -0.5, -0.5));
        const QFont head = mapFont("sans-bold", 11), entry = mapFont("narrow", 10);
        p.setFont(head);
        // A narrow frame takes the heading on two lines.
        const bool narrow = key.width() < kKeyBox.width();
        p.drawText(
            QPointF(key.left() + 8, key.top() + 16),
            QString::fromUtf8(narrow ? "Улицы, обозначенные" : "Улицы, обозначенные номерами"));
        if (narrow)
            p.drawText(QPointF(key.left() + 8, key.top() + 29), QString::fromUtf8("номерами"));
        p.setFont(entry);
        const QFontMetricsF fm(entry);
        const double top = key.top() + (narrow ? 44 : 32);
        const int rows = narrow ? kNarrowKeyRows : kKeyRows;
        for (std::size_t k = 0; k < plan.key.size(); ++k) {
            const double x = key.left() + 8 + double(int(k) / rows) * kKeyColumn;
            const double y = top + double(int(k) % rows) * 11;
            const QString number = QString::number(k + 1);
            p.drawText(QPointF(x + 16 - fm.horizontalAdvance(number), y), number);
            p.drawText(QPointF(x + 22, y), plan.key[k].second);
        }
        p.setBrush(Qt::NoBrush);
    }
    if (const QRectF legend = legendBox(drawing, !plan.key.empty()); !legend.isEmpty())
        paintLegend(p, drawing, legend);
    if (drawing.scaleBar) paintScaleBar(p, *drawing.scaleBar);
    p.setBrush(Qt::NoBrush);
    for (const Lettering& l : drawing.letters) {
        p.setFont(mapFont(l.font, l.size));
        p.setPen(QColor(l.title ? kRed : kBlack));
        p.save();
        p.translate(l.at);
        p.rotate(l.angle);
        const QFontMetricsF fm(p.font());
        const QPointF at(-fm.horizontalAdvance(l.text) / 2, (fm.ascent() - fm.descent()) / 2);
        p.drawText(at, l.text);
        p.drawText(at, l.text);
        p.restore();
    }
    p.end();
    return img;
}

// Smoothed edges leave blended shades between the map's colours, so the reduction to the palette
// comes last, on the finished picture.
QImage renderMap(const DataSet& set, const Drawing& drawing) {
    return reduceToPalette(renderMapColours(set, drawing), mapPalette());
}

} // namespace krumdata
