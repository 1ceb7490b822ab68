// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing of the city (data/city.txt) and the map picture made from it
// and from the streets.

#include "dataset.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygon>
#include <QString>

#include <optional>
#include <vector>

namespace krumdata {

inline constexpr const char* kDrawingSource = "city.txt";

struct Shape {
    enum Kind {
        Land,
        Residential,
        Green,
        Water,
        Paved,
        River,
        Rail,
        Building,
        Bridge,
        Siding,
        Works, // a works' or a depot's building: grey with a black outline, never a block of houses
        Houses // private houses: the blocks in it become plots along their streets round gardens
    } kind = Land;
    int width = 0;   // River only
    QPolygon points; // polygon, or polyline for River, Rail and Siding
    // Bridge: not painted; a street crossing it is carried over the railway there.
};

struct Lettering {
    int size = 12;         // pixel height of the font
    QString font = "sans"; // sans, narrow or serif, with -bold and/or -italic
    int angle = 0;         // degrees, clockwise
    QPoint at;             // centre of the text
    QString text;
    bool title = false; // red title lettering
    int line = 0;       // in the drawing's source, from 1
};

// A black sign of what stands at a place, explained in the sheet's legend.
struct Symbol {
    enum Kind {
        Church,
        School,
        Hospital,
        Post,
        Hotel,
        Theatre,
        Cinema,
        BusStation,
        Pier,
        Monument,
        Cross // a grave in the cemetery
    } kind = Church;
    QPoint at; // centre of the sign
    int line = 0;
};
inline constexpr int kSymbolKinds = Symbol::Cross + 1;
// The word of the drawing's source for each kind, and the legend's text for it.
const char* symbolWord(Symbol::Kind kind);
QString symbolMeaning(Symbol::Kind kind);

struct Drawing {
    std::vector<Shape> shapes;      // painted in order, under the streets
    std::vector<Lettering> letters; // painted in order, over everything
    std::vector<Symbol> symbols;    // painted over the street names, under the lettering
    // The left end of the scale bar, when the sheet has one.
    std::optional<QPoint> scaleBar;
};

// Metres of the town in one pixel of the map, as the scale bar gives it.
inline constexpr int kMetresPerPixel = 4;

Error readDrawing(const QString& dir, Drawing& drawing);
// The source text of a drawing, as readDrawing reads it.
QByteArray drawingSource(const Drawing& drawing);

// Needs a QGuiApplication; the fonts are the ones loadFonts() registered.
Error loadFonts();
QFont mapFont(const QString& name, int pixelSize);

// One character of a street's name where the map writes it.
struct LabelGlyph {
    QChar c;
    QPointF at; // centre of the character cell
    double angle;
    double advance;
};

struct PlacedLabel {
    QString text;  // the name as the map shortens it, or the number keyed to the margin's list
    int size = 12; // pixel size of the narrow font
    std::vector<LabelGlyph> glyphs;
};

struct LabelPlan {
    // For each street of the set, in its order: the copies of its name on the map,
    // none when the name is not drawn.
    std::vector<std::vector<PlacedLabel>> streets;
    // The short streets that carry a number instead, in the number's order: the street's
    // index in the set and its label.
    std::vector<std::pair<int, QString>> key;
};

// Where the street names go: along a straight stretch of their own street between
// junctions, never over another street's band, other lettering or the picture's edge.
LabelPlan planStreetLabels(const DataSet& set, const Drawing& drawing);

// The map in full colour: areas, street bands, railway, street names, lettering.
QImage renderMapColours(const DataSet& set, const Drawing& drawing);
// The same, reduced to the map's colour table.
QImage renderMap(const DataSet& set, const Drawing& drawing);

// The centre line of a street, up to the point with x = 0 that ends it.
QPolygonF streetLine(const krum::TStreetRec& s);

// Distance from q to the nearest point of a polyline.
double distanceToLine(QPointF q, const QPolygonF& line);

// A band along a line as one outline: stroked line by line, the joints of an
// antialiased polyline let a trace of what lies under show through.
QPainterPath bandOf(const QPolygonF& line, double width);

// A street's name taken apart: "Садовая улица" is the adjective "Садовая" before
// "улица"; "Терешковой улица" a genitive, written after it.
struct StreetName {
    QString base;           // the name without its type word
    QString typeWord;       // "улица", empty when the name has none of the known ones
    QString shortType;      // "ул."
    bool adjective = false; // agrees with the type word, so goes before it
};
StreetName splitStreetName(const QString& name);

// The label a street carries on the map: its name with the type word shortened,
// before or after it as the name agrees with the type word or not.
QString streetLabel(const std::string& cp1251Name);

} // namespace krumdata
