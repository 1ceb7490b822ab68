#pragma once
// The drawing of the city (data/city.txt) and the map picture made from it
// and from the streets.

#include "dataset.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygon>
#include <QString>

#include <vector>

namespace krumdata {

inline constexpr const char* kDrawingSource = "city.txt";

struct Shape {
    enum Kind { Land, Residential, Green, Water, Paved, River, Rail } kind = Land;
    int width = 0;   // River only
    QPolygon points; // polygon, or polyline for River and Rail
};

struct Lettering {
    int size = 12;         // pixel height of the font
    QString font = "sans"; // sans, narrow or serif, with -bold and/or -italic
    int angle = 0;         // degrees, clockwise
    QPoint at;             // centre of the text
    QString text;
    bool title = false; // red title lettering
};

struct Drawing {
    std::vector<Shape> shapes;      // painted in order, under the streets
    std::vector<Lettering> letters; // painted in order, over everything
};

Error readDrawing(const QString& dir, Drawing& drawing);
// The source text of a drawing, as readDrawing reads it.
QByteArray drawingSource(const Drawing& drawing);

// Needs a QGuiApplication; the fonts are the ones loadFonts() registered.
Error loadFonts();
QFont mapFont(const QString& name, int pixelSize);

// The map in full colour: areas, street bands, railway, street names, lettering.
QImage renderMapColours(const DataSet& set, const Drawing& drawing);
// The same, reduced to the map's colour table.
QImage renderMap(const DataSet& set, const Drawing& drawing);

// A band along a line as one outline: stroked line by line, the joints of an
// antialiased polyline let a trace of what lies under show through.
QPainterPath bandOf(const QPolygonF& line, double width);

// The label a street carries on the map: its name with the type word shortened.
QString streetLabel(const std::string& cp1251Name);

} // namespace krumdata
