// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include "bmp.h"
#include "drawing.h"
#include "picturefiles.h"
#include "textcodec.h"

#include <QPainter>
#include <QPainterPath>

namespace krumdata {

namespace {

// Names of the release; all invented.
const char* const kSponsor = "КРУМТОРГ";
const char* const kMakers = "ТОО «Крумьгеоинформ»";
const char* const kYear = "1996";
const char* const kVersion = "Версия 1.0";

// The literals in this file are UTF-8 bytes, so Cyrillic text has to pass through here before Qt
// can measure or draw it.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// "Садовая ул., 12" and "тел. 2-31-40" from the sponsor's record, if it has one.
struct SponsorAddress {
    // The phone already carries its "тел. " prefix and the street its house number, so the
    // pictures only join the two strings.
    QString street, phone;
};

// The first firm whose displayed name equals kSponsorFirm wins, and later ones with the same name
// are ignored. With no match both strings stay empty, and the sponsor and splash pictures are
// still drawn, just without an address.
SponsorAddress sponsorAddress(const DataSet& set) {
    for (const auto& f : set.firms)
        if (displayText(f.Name.view()) == kSponsorFirm)
            return {streetLabel(f.Street.str()) + ", " +
                        QString::fromStdString(displayText(f.House.view())),
                    "тел. " + QString::fromStdString(displayText(f.Phone.view()))};
    return {};
}

// RGB32 has no transparency, so the fill colour shows wherever nothing is painted later.
QImage canvas(int w, int h, QColor fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// The city's arms: a tower on red above a river on blue, on a shield. One
// description serves the program's pictures and the desktop icons, PNG and SVG.
struct Arms {
    QPainterPath shield;
    QRectF red, blue;      // the fields, clipped by the shield
    QPainterPath waves[2]; // the river
    double waveWidth = 1;
    QRectF tower, merlons[3], gate;
    double outlineWidth = 1;
};

// Pure geometry: positions and sizes are fractions of r, so the arms fit any size and also a
// rectangle that is not square, such as the 150 by 190 one on the splash. Only the two line widths
// have a floor, of 1. Painting is left to paintArms() and iconSvg(), which both read the result.
Arms armsIn(const QRectF& r, bool icon = false) {
    Arms a;
    a.shield.moveTo(r.left(), r.top());
    a.shield.lineTo(r.right(), r.top());
    a.shield.lineTo(r.right(), r.top() + r.height() * 0.55);
    // The sides run straight down to 55% of the height. From there two mirrored curves, each
    // pulled towards its own side at 90% of the height, meet in the point at the bottom centre.
    a.shield.quadTo(r.right(), r.bottom() - r.height() * 0.1, r.center().x(), r.bottom());
    a.shield.quadTo(r.left(), r.bottom() - r.height() * 0.1, r.left(), r.top() + r.height() * 0.55);
    a.shield.closeSubpath();
    a.red = r;
    // The height is that of the whole of r, so this field runs well past the bottom edge. It must
    // only be painted under the shield's clip.
    a.blue = QRectF(r.left(), r.top() + r.height() * 0.58, r.width(), r.height());
    a.waveWidth = std::max(1.0, r.height() / 16);
    for (int k = 0; k < 2; ++k) {
        QPainterPath& wave = a.waves[k];
        // The two waves lie at 70% and 82% of the height, both inside the blue field that starts
        // at 58%.
        const double y = r.top() + r.height() * (0.70 + 0.12 * k);
        wave.moveTo(r.left(), y);
        // Four equal periods, each a crest and then a trough, as y grows downwards. A quadratic
        // curve rises only half way to its control point, so the swing is a fortieth of the height
        // to either side. Each period ends where the next begins, which keeps the line unbroken.
        for (int i = 0; i < 4; ++i) {
            const double x0 = r.left() + r.width() * i / 4;
            wave.quadTo(x0 + r.width() / 16, y - r.height() / 20, x0 + r.width() / 8, y);
            wave.quadTo(x0 + 3 * r.width() / 16, y + r.height() / 20, x0 + r.width() / 4, y);
        }
    }
    // three merlons and a gate
    const double tw = r.width() * 0.36, th = r.height() * 0.38;
    // The tower stands from 16% to 54% of the height, so its foot stays on the red, just above the
    // blue at 58%.
    a.tower = QRectF(r.center().x() - tw / 2, r.top() + r.height() * 0.16, tw, th);
    // A fifth of the tower's width serves as one unit: merlon, gap, merlon, gap, merlon. The
    // merlons start at 0, 2 and 4 units, and the last one ends flush with the tower's right side
    // at 5.
    const double m = tw / 5;
    for (int i = 0; i < 3; ++i)
        // An icon's merlons reach into the tower, so that no seam shows between
        // them when antialiased; the program's pictures keep theirs as they are.
        a.merlons[i] = QRectF(a.tower.left() + 2 * i * m, a.tower.top() - m, m, icon ? 1.5 * m : m);
    a.gate = QRectF(a.tower.center().x() - m / 2, a.tower.bottom() - th * 0.4, m, th * 0.4);
    a.outlineWidth = std::max(1.0, r.width() / 32);
    return a;
}

struct ArmsColours {
    QColor red, blue, gold, white, outline;
};

// The fields name roles, not the colours returned. Without colour both fields turn white while the
// tower and waves turn black, and the gate, painted in "red", becomes a white opening in a black
// tower.
ArmsColours armsColours(bool colour) {
    if (colour)
        return {QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 255, 0), Qt::white, Qt::black};
    return {Qt::white, Qt::white, Qt::black, Qt::black, Qt::black};
}

// Later shapes cover earlier ones, so the order matters: fields, waves, tower with merlons, then
// the gate on top of the tower. The painter comes back with its pen and brush changed, so callers
// set their own before drawing more.
void paintArms(QPainter& p, const QRectF& r, bool colour, bool icon = false) {
    const Arms a = armsIn(r, icon);
    const ArmsColours c = armsColours(colour);
    p.save();
    p.setClipPath(a.shield);
    p.fillRect(a.red, c.red);
    p.fillRect(a.blue, c.blue);
    p.setPen(QPen(c.white, a.waveWidth));
    for (const QPainterPath& wave : a.waves)
        p.drawPath(wave);
    p.setPen(Qt::NoPen);
    p.setBrush(c.gold);
    p.drawRect(a.tower);
    for (const QRectF& merlon : a.merlons)
        p.drawRect(merlon);
    p.setBrush(c.red);
    p.drawRect(a.gate);
    // This lifts the clip before the outline is drawn. The pen is centred on the shield's edge,
    // and under the clip the outer half of the line would be lost.
    p.restore();
    p.setPen(QPen(c.outline, a.outlineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(a.shield);
}

// Rounds to hundredths, and the 'g' format drops trailing zeros: 16.128 becomes "16.13" and 224
// stays "224". QString::number() ignores the locale, so the decimal separator is a point, as SVG
// needs.
QString svgNumber(double v) {
    return QString::number(std::round(v * 100) / 100, 'g', 8);
}

// QPainterPath stores a quadratic curve as a cubic one: a CurveToElement followed by two
// CurveToDataElements. That gives "C x1 y1, x2 y2, x y", which is why quadTo() needs no case of
// its own. The edge added by closeSubpath() arrives as an ordinary line.
QString svgPath(const QPainterPath& path) {
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = svgNumber(e.x) + ' ' + svgNumber(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d += " M " + point;
            break;
        case QPainterPath::LineToElement:
            d += " L " + point;
            break;
        case QPainterPath::CurveToElement:
            d += " C " + point;
            break;
        case QPainterPath::CurveToDataElement:
            d += ", " + point;
            break;
        }
    }
    return d.trimmed();
}

// The extra text goes in directly after the fill attribute, so it must bring its own leading
// space.
QString svgRect(const QRectF& r, const QColor& fill, const QString& extra = {}) {
    return QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"%6/>\n")
        .arg(svgNumber(r.x()), svgNumber(r.y()), svgNumber(r.width()), svgNumber(r.height()),
             fill.name(), extra);
}

} // namespace

// Pixels outside the shield stay transparent. The size must be above zero, as QPainter cannot
// paint on a null image.
QImage iconPicture(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin of a sixteenth leaves room for the half of the outline that falls outside the
    // shield. At size 256 the margin is 16, the shield 224 wide and the outline 7, of which 3.5
    // lies outside.
    const double m = size / 16.0;
    paintArms(p, QRectF(m, m, size - 2 * m, size - 2 * m), true, true);
    return img;
}

// Writes the same shapes in the same order as paintArms(). A change to the painting order there
// has to be repeated here by hand, while changes to the geometry or colours reach both through
// armsIn() and armsColours().
QByteArray iconSvg() {
    const int size = 256;
    const double m = size / 16.0;
    const Arms a = armsIn(QRectF(m, m, size - 2 * m, size - 2 * m), true);
    const ArmsColours c = armsColours(true);
    // The first arg() fills every %1 with the size, and the second puts the shield's path into the
    // clip.
    QString svg = QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                          "viewBox=\"0 0 %1 %1\">\n"
                          "  <title>Krum</title>\n"
                          "  <defs>\n"
                          "    <clipPath id=\"shield\"><path d=\"%2\"/></clipPath>\n"
                          "  </defs>\n"
                          "  <g clip-path=\"url(#shield)\">\n")
                      .arg(size)
                      .arg(svgPath(a.shield));
    svg += "  " + svgRect(a.red, c.red) + "  " + svgRect(a.blue, c.blue);
    for (const QPainterPath& wave : a.waves)
        svg += QString("    <path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\"/>\n")
                   .arg(svgPath(wave), c.white.name(), svgNumber(a.waveWidth));
    svg += "  " + svgRect(a.tower, c.gold);
    for (const QRectF& merlon : a.merlons)
        svg += "  " + svgRect(merlon, c.gold);
    svg += "  " + svgRect(a.gate, c.red);
    // The clipped group ends before the outline, so that the outline keeps its full width.
    svg += "  </g>\n";
    svg += QString("  <path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\"/>\n")
               .arg(svgPath(a.shield), c.outline.name(), svgNumber(a.outlineWidth));
    svg += "</svg>\n";
    return svg.toUtf8();
}

namespace {

// Antialiasing is left off on purpose of flat colour: the shapes bring no blended shades into the
// reduction to a 4-bit picture.
QImage emblem(int size, bool colour) {
    QImage img = canvas(size, size, colour ? QColor(0, 128, 128) : QColor(255, 255, 255));
    QPainter p(&img);
    const double m = size / 16.0;
    paintArms(p, QRectF(m, m, size - 2 * m, size - 2 * m), colour);
    return img;
}

QImage arrow(int direction) { // 0 left, 1 up, 2 right, 3 down
    QImage img = canvas(16, 16, QColor(0, 0, 255));
    QPainter p(&img);
    // Moving the origin to the middle of the 16 by 16 canvas first makes the turn go around the
    // centre. Positive angles turn clockwise on screen, so direction 1 takes the tip from (-7, 0)
    // to (0, -7), which is up.
    p.translate(8, 8);
    p.rotate(90 * direction);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 0));
    // pointing left before the turn
    const QPolygonF shape({{-7, 0}, {-1, -6}, {-1, -3}, {6, -3}, {6, 3}, {-1, 3}, {-1, 6}});
    p.drawPolygon(shape);
    return img;
}

// Long text wraps at words and "\n" starts a new line. Whatever still does not fit in r is cut
// off, so a longer text or larger font may need a larger rectangle.
void centredText(QPainter& p, const QRectF& r, const QString& text, const QFont& font,
                 QColor colour) {
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void outlinedText(QPainter& p, QPointF centre, const QString& text, const QFont& font, QColor fill,
                  QColor outline, double width) {
    QPainterPath path;
    const QFontMetricsF fm(font);
    // addText() wants the left end of the baseline, not a centre. With an ascent of 30, a descent
    // of 10 and a centre at 100, the baseline falls at 110 and the line spans 80 to 120.
    path.addText(centre.x() - fm.horizontalAdvance(text) / 2,
                 centre.y() + (fm.ascent() - fm.descent()) / 2, font, text);
    // The outline is stroked first and the fill laid over it, hiding its inner half. A width of 3
    // therefore shows as about 1.5 around the letters, which keep their full shape.
    p.setPen(QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

QImage sponsor(const SponsorAddress& a) {
    QImage img = canvas(129, 176, QColor(0, 0, 128));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(4, 4, 121, 40), QColor(255, 255, 0));
    centredText(p, QRectF(4, 4, 121, 40), u(kSponsor), mapFont("sans-bold", 18), QColor(128, 0, 0));
    const char* goods[] = {"продукты питания", "бытовая химия", "посуда и хозтовары",
                           "оптом и в розницу"};
    // The rows start at 52, 74, 96 and 118, and the last ends at 138, just above the address at
    // 140. A fifth row would run into it.
    for (int i = 0; i < 4; ++i)
        centredText(p, QRectF(2, 52 + 22 * i, 125, 20), u(goods[i]), mapFont("sans", 11),
                    QColor(255, 255, 255));
    centredText(p, QRectF(2, 140, 125, 34), a.street + "\n" + a.phone, mapFont("sans-bold", 11),
                QColor(255, 255, 0));
    return img;
}

QImage splash(const SponsorAddress& a) {
    QImage img = canvas(768, 576, QColor(0, 0, 128));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(24, 24, 720, 300), QColor(0, 132, 132));
    paintArms(p, QRectF(48, 60, 150, 190), true);
    // The titles are centred on x = 470, which is also the middle of the 500-wide rectangles
    // starting at 220 that hold the lines below.
    outlinedText(p, {470, 110}, u("ЭЛЕКТРОННАЯ КАРТА"), mapFont("serif-bold", 40),
                 QColor(255, 255, 0), QColor(128, 0, 0), 3);
    outlinedText(p, {470, 175}, u("города КРУМИ"), mapFont("serif-bold", 52), QColor(255, 255, 0),
                 QColor(128, 0, 0), 3);
    centredText(p, QRectF(220, 220, 500, 40), u(kYear), mapFont("serif-bold", 30),
                QColor(255, 255, 255));
    centredText(p, QRectF(220, 270, 500, 40), u(kMakers), mapFont("sans", 18),
                QColor(255, 255, 255));
    p.fillRect(QRect(24, 344, 720, 208), QColor(255, 255, 0));
    centredText(p, QRectF(24, 350, 720, 60), u("Спонсор выпуска — ") + u(kSponsor),
                mapFont("sans-bold", 30), QColor(128, 0, 0));
    centredText(p, QRectF(24, 420, 720, 120),
                u("продукты питания, бытовая химия, посуда и хозяйственные товары\n"
                  "оптом и в розницу\n") +
                    a.street + "   " + a.phone,
                mapFont("sans", 20), QColor(0, 0, 128));
    return img;
}

QImage about() {
    QImage img = canvas(356, 256, QColor(198, 198, 198));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paintArms(p, QRectF(16, 20, 90, 112), true);
    centredText(p, QRectF(112, 16, 236, 60), u("Электронная карта\nгорода КРУМИ"),
                mapFont("serif-bold", 22), QColor(255, 0, 0));
    centredText(p, QRectF(112, 84, 236, 30), u(kYear), mapFont("serif-bold", 20), QColor(0, 0, 0));
    centredText(p, QRectF(112, 116, 236, 20), u(kVersion), mapFont("sans", 13), QColor(0, 0, 0));
    centredText(p, QRectF(8, 150, 340, 96),
                u("Разработка: ") + u(kMakers) +
                    u("\nКартографическая основа —\nотдел "
                      "архитектуры г. Крумь\n© 1996"),
                mapFont("sans", 13), QColor(0, 0, 255));
    return img;
}

QImage credits() {
    QImage img = canvas(346, 246, QColor(0, 0, 128));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    centredText(p, QRectF(0, 8, 346, 30), u("Авторы программы"), mapFont("serif-bold", 22),
                QColor(255, 255, 0));
    centredText(p, QRectF(0, 44, 346, 160),
                u("Сергей Ветлугин — программа\nОльга Речкина — карта\nМихаил Сабуров — "
                  "данные\nНина Горобец — оформление"),
                mapFont("sans", 15), QColor(255, 255, 255));
    centredText(p, QRectF(0, 208, 346, 30), u("Крумь, 1996"), mapFont("serif-bold", 18),
                QColor(255, 255, 0));
    return img;
}

QImage notice() {
    QImage img = canvas(270, 150, QColor(0, 0, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const char* lines[] = {"Фирмы, желающие разместить", "сведения о себе в следующей",
                           "версии карты, звоните", "по телефону 2-47-15"};
    // The line centres fall at 27, 59, 91 and 123, leaving 27 above the first and below the last
    // in a height of 150.
    for (int i = 0; i < 4; ++i)
        outlinedText(p, {135, 27.0 + 32 * i}, u(lines[i]), mapFont("sans-bold", 17),
                     QColor(255, 255, 0), QColor(255, 0, 0), 2.5);
    return img;
}

// A string_view need not end in a zero byte, so the length is passed along with the data.
QString fileOf(const char* path) {
    const std::string_view name = krum::pictures::fileName(path);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// A table given by the caller is used as it is. Otherwise 4 bits select the sixteen-colour
// palette, and other depths a palette of up to 256 colours drawn from the picture itself.
Picture reduced(const QString& file, const QImage& rgb, int bits,
                const std::vector<QRgb>* table = nullptr) {
    // Declared outside the branch because table may point to it until the return.
    std::vector<QRgb> own;
    if (!table) {
        own = bits == 4 ? sixteenColourPalette() : frequentPalette(rgb, 256);
        table = &own;
    }
    return {file, reduceToPalette(rgb, *table), bits};
}

} // namespace

std::vector<Picture> renderPictures(const QImage& map, const DataSet& set) {
    namespace pictures = krum::pictures;
    const SponsorAddress address = sponsorAddress(set);
    const std::vector<QRgb> mapTable = mapPalette();
    std::vector<Picture> out;
    // The map is passed on without reduction, so the caller must supply it ready for 8 bits.
    out.push_back({fileOf(pictures::kMap), map, 8});
    out.push_back(reduced(fileOf(pictures::kEmblem64), emblem(64, true), 4));
    out.push_back(reduced(fileOf(pictures::kEmblem32), emblem(32, true), 4));
    out.push_back(reduced(fileOf(pictures::kPrintEmblem), emblem(32, false), 4));
    out.push_back(reduced(fileOf(pictures::kSponsor), sponsor(address), 8));
    // The order must match the direction numbers of arrow(), since the loop uses one index for
    // both the file and the turn.
    const char* arrows[] = {pictures::kArrowLeft, pictures::kArrowUp, pictures::kArrowRight,
                            pictures::kArrowDown};
    for (int d = 0; d < 4; ++d)
        out.push_back(reduced(fileOf(arrows[d]), arrow(d), 4));
    out.push_back(reduced(fileOf(pictures::kSplash), splash(address), 8));
    out.push_back(reduced(fileOf(pictures::kAbout), about(), 8, &mapTable));
    out.push_back(reduced(fileOf(pictures::kCredits), credits(), 8));
    out.push_back(reduced(fileOf(pictures::kNotice), notice(), 8));
    // A plain field of kLand, reduced with the same table as the about picture instead of one made
    // from its own colours.
    out.push_back(
        reduced(fileOf(pictures::kMagnifier), canvas(346, 346, QColor(kLand)), 8, &mapTable));
    return out;
}

} // namespace krumdata
