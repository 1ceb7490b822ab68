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

namespace krumdata {

namespace {

struct ParseError {
    QString text;
};

std::vector<QString> words(const QString& line) {
    std::vector<QString> out;
    for (const QString& w : line.split(' ', Qt::SkipEmptyParts))
        out.push_back(w);
    return out;
}

bool toPoint(const QString& token, QPoint& p) {
    const QStringList xy = token.split(',');
    bool okX = false, okY = false;
    if (xy.size() == 2) p = QPoint(xy[0].toInt(&okX), xy[1].toInt(&okY));
    return okX && okY;
}

} // namespace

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
                {"land", Shape::Land},   {"residential", Shape::Residential},
                {"green", Shape::Green}, {"water", Shape::Water},
                {"paved", Shape::Paved}, {"rail", Shape::Rail}};
            bool done = false;
            for (const auto& [name, k] : areas) {
                if (kind == name) {
                    Shape s{k, 0, points(1)};
                    if (s.points.size() < (k == Shape::Rail ? 2 : 3))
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
            } else if (kind == "text" || kind == "title") {
                // text SIZE FONT ANGLE x,y words... ; title SIZE x,y words...
                Lettering l;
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
    static const char* kinds[] = {"land",  "residential", "green", "water",
                                  "paved", "river",       "rail"};
    QString out = "# The drawing of the city under its streets, painted in this order:\n"
                  "#   land|residential|green|water|paved x,y x,y ...   a filled polygon\n"
                  "#   river WIDTH x,y ...                              water along a line\n"
                  "#   rail x,y ...                                     a railway line\n"
                  "# then, over the streets and their names:\n"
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

Error loadFonts() {
    static const char* files[] = {
        "LiberationSans-Regular.ttf",       "LiberationSans-Bold.ttf",
        "LiberationSans-Italic.ttf",        "LiberationSans-BoldItalic.ttf",
        "LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf",
        "LiberationSerif-Regular.ttf",      "LiberationSerif-Bold.ttf",
        "LiberationSerif-Italic.ttf",       "LiberationSerif-BoldItalic.ttf"};
    static bool loaded = false;
    if (loaded) return std::nullopt;
    for (const char* f : files) {
        const QString path = QString("/usr/share/fonts/truetype/liberation/") + f;
        if (QFontDatabase::addApplicationFont(path) < 0)
            return path + ": cannot load the font (package fonts-liberation)";
    }
    loaded = true;
    return std::nullopt;
}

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
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias |
                                               QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

QString streetLabel(const std::string& cp1251Name) {
    QString name = QString::fromStdString(displayText(cp1251Name));
    static const std::pair<const char*, const char*> types[] = {
        {" улица", " ул."},   {" переулок", " пер."},   {" проспект", " просп."},
        {" площадь", " пл."}, {" набережная", " наб."}, {" бульвар", " б-р"},
        {" проезд", " пр."},  {" шоссе", " ш."},        {" тупик", " туп."}};
    static const char* adjectiveEndings[] = {"ая", "яя", "ья", "ый", "ий", "ой", "ое", "ее", "ье"};
    for (const auto& [full, shortForm] : types) {
        const QString f = QString::fromUtf8(full);
        if (!name.endsWith(f)) continue;
        const QString base = name.left(name.size() - f.size());
        // "Садовая ул.", but "ул. 8 Марта": a name in the genitive follows its type word.
        for (const char* e : adjectiveEndings)
            if (base.endsWith(QString::fromUtf8(e))) return base + QString::fromUtf8(shortForm);
        return QString::fromUtf8(shortForm).trimmed() + " " + base;
    }
    return name;
}

namespace {

QPolygonF polylineOf(const krum::TStreetRec& s) {
    QPolygonF line;
    for (int k = 0; k < krum::kStreetPoints && s.Points[k].X != 0; ++k)
        line << QPointF(s.Points[k].X, s.Points[k].Y);
    return line;
}

void paintShape(QPainter& p, const Shape& s) {
    const auto fill = [&](QRgb c) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(c));
        p.drawPolygon(s.points, Qt::OddEvenFill);
    };
    switch (s.kind) {
    case Shape::Land:
        return fill(kLand);
    case Shape::Residential:
        return fill(kResidential);
    case Shape::Green:
        return fill(kGreen);
    case Shape::Water:
        return fill(kWater);
    case Shape::Paved:
        return fill(kStreet);
    case Shape::River:
        p.fillPath(bandOf(QPolygonF(s.points), s.width), QColor(kWater));
        return;
    case Shape::Rail: {
        // A black line with cross ties, as printed plans draw a railway.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(kBlack), 3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.drawPolyline(s.points);
        p.setPen(QPen(QColor(kBlack), 2, Qt::SolidLine, Qt::FlatCap));
        double carry = 0;
        for (int i = 1; i < s.points.size(); ++i) {
            const QLineF seg(s.points[i - 1], s.points[i]);
            const QPointF n = seg.normalVector().unitVector().p2() - seg.p1();
            for (double d = carry; d < seg.length(); d += 12) {
                const QPointF c = seg.pointAt(d / seg.length());
                p.drawLine(c - n * 4, c + n * 4);
                carry = d + 12 - seg.length();
            }
        }
        return;
    }
    }
}

// The point and direction at distance d along a polyline.
struct Station {
    QPointF at;
    double angle; // degrees
};

Station stationAt(const QPolygonF& line, double d) {
    for (int i = 1; i < line.size(); ++i) {
        const QLineF seg(line[i - 1], line[i]);
        if (d <= seg.length() || i == line.size() - 1)
            return {seg.pointAt(seg.length() > 0 ? d / seg.length() : 0), -seg.angle()};
        d -= seg.length();
    }
    return {line.value(0), 0};
}

double lengthOf(const QPolygonF& line) {
    double l = 0;
    for (int i = 1; i < line.size(); ++i)
        l += QLineF(line[i - 1], line[i]).length();
    return l;
}

// Where each character of a label goes when it is written along a line.
struct Glyph {
    QChar c;
    QPointF at; // centre of the character cell
    double angle;
    double advance;
};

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

QRectF glyphBox(const Glyph& g, double height) {
    const double r = std::max(g.advance, height) / 2 + 1;
    return QRectF(g.at - QPointF(r, r), QSizeF(2 * r, 2 * r));
}

// Lettering already on the map, so that street names keep clear of it.
class Occupied {
  public:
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

void paintGlyphs(QPainter& p, const std::vector<Glyph>& glyphs, const QFontMetricsF& fm) {
    const double baseline = (fm.ascent() - fm.descent()) / 2;
    for (const Glyph& g : glyphs) {
        p.save();
        p.translate(g.at);
        p.rotate(g.angle);
        // Twice, so that the small letters print as dark as type on paper.
        p.drawText(QPointF(-g.advance / 2, baseline), QString(g.c));
        p.drawText(QPointF(-g.advance / 2, baseline), QString(g.c));
        p.restore();
    }
}

void letterStreet(QPainter& p, const krum::TStreetRec& s, const QFont& font, Occupied& taken) {
    QPolygonF line = polylineOf(s);
    if (line.size() < 2) return;
    // Text reads left to right, and upwards on a street that runs up and down.
    const QPointF d = line.last() - line.first();
    const double heading = qRadiansToDegrees(std::atan2(d.y(), d.x()));
    if (heading > 85 || heading <= -95) std::reverse(line.begin(), line.end());
    const QFontMetricsF fm(font);
    const QString label = streetLabel(s.Name.str());
    const double width = fm.horizontalAdvance(label);
    const double length = lengthOf(line);
    if (width + 12 > length) return;
    // Long streets carry their name more than once; each copy takes the
    // first free place near its share of the street.
    const int copies = std::max(1, static_cast<int>(length / (width + 200)));
    for (int i = 0; i < copies; ++i) {
        const double centre = length * (2 * i + 1) / (2 * copies);
        const double room = length / (2 * copies) - width / 2 - 4;
        for (double shift : {0.0, -0.2, 0.2, -0.4, 0.4, -0.6, 0.6, -0.8, 0.8, -1.0, 1.0}) {
            const double from = centre + shift * std::max(0.0, room) - width / 2;
            if (from < 3 || from + width > length - 3) continue;
            const auto glyphs = glyphsAlong(line, from, label, fm);
            if (!taken.free(glyphs, fm.height() * 0.7)) continue;
            paintGlyphs(p, glyphs, fm);
            taken.take(glyphs, fm.height() * 0.7);
            break;
        }
    }
}

QRectF letteringBox(const Lettering& l) {
    const QFontMetricsF fm(mapFont(l.font, l.size));
    const double w = fm.horizontalAdvance(l.text), h = fm.height();
    QTransform t;
    t.translate(l.at.x(), l.at.y());
    t.rotate(l.angle);
    return t.mapRect(QRectF(-w / 2, -h / 2, w, h)).adjusted(-2, -2, 2, 2);
}

} // namespace

// A band along a line as one outline: stroked line by line, the joints of an
// antialiased polyline let a trace of what lies under show through.
QPainterPath bandOf(const QPolygonF& line, double width) {
    QPainterPath centre;
    centre.addPolygon(line);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(centre).simplified();
}

QImage renderMapColours(const DataSet& set, const Drawing& drawing) {
    QImage img(krum::kMapWidth, krum::kMapHeight, QImage::Format_RGB32);
    img.fill(QColor(kLand));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Shape& s : drawing.shapes)
        paintShape(p, s);
    for (const auto& s : set.streets) {
        const QPolygonF line = polylineOf(s);
        if (line.size() < 2 || s.Attr == 0) continue;
        p.fillPath(bandOf(line, s.Attr), QColor(kStreet));
    }
    const QFont streetFont = mapFont("narrow", 12);
    p.setFont(streetFont);
    p.setPen(QColor(kBlack));
    Occupied taken;
    for (const Lettering& l : drawing.letters)
        taken.take(letteringBox(l));
    // Wider streets first: they are the ones a reader looks for.
    std::vector<const krum::TStreetRec*> order;
    for (const auto& s : set.streets)
        if (s.Attr >= 10) order.push_back(&s);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->Attr > b->Attr; });
    for (const auto* s : order)
        letterStreet(p, *s, streetFont, taken);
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

QImage renderMap(const DataSet& set, const Drawing& drawing) {
    return reduceToPalette(renderMapColours(set, drawing), mapPalette());
}

} // namespace krumdata
