#include "check.h"

#include "bmp.h"
#include "datafile.h"
#include "dataset.h"
#include "textcodec.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <cmath>
#include <set>

namespace krumdata {

QString Finding::text() const {
    QString t = QString(error ? "error: " : "warning: ") + file;
    const bool records =
        file == krum::kStreetFile || file == krum::kOfficeFile || file == krum::kFirmFile;
    if (record > 0) t += QString(records ? ": record " : ": line ") + QString::number(record);
    if (!field.isEmpty()) t += ": field " + field;
    return t + ": " + message;
}

PressTester::PressTester(const krum::StreetTable& sorted)
    : streets_(sorted), surface_(krum::kMapWidth, krum::kMapHeight, QImage::Format_RGB32) {
    krum::buildStreetGrid(sorted, grid_);
    surface_.fill(0);
}

QPoint segmentMiddle(const krum::TStreetRec& s, int k) {
    const auto& a = s.Points[k - 2];
    const auto& b = s.Points[k - 1];
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

bool PressTester::covers(const krum::TStreetRec& s, QPoint at) {
    const int n = krum::polylineLength(s);
    QPainter p(&surface_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(QColor(255, 0, 0), 12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 0, 0));
    p.setClipRect(QRect(at - QPoint(16, 16), QSize(33, 33)));
    // Segments farther than the pen reaches cannot change the pixel.
    const QRect reach(at - QPoint(10, 10), QSize(21, 21));
    const auto draw = [&] {
        for (int k = 2; k <= n; ++k) {
            const QPoint pk(s.Points[k - 1].X, s.Points[k - 1].Y);
            const QPoint pj(s.Points[k - 2].X, s.Points[k - 2].Y);
            if (QRect(pk, pj).normalized().intersects(reach)) p.drawLine(pk, pj);
        }
    };
    const QRgb before = surface_.pixel(at);
    draw();
    const QRgb after = surface_.pixel(at);
    draw(); // restores every pixel, as the program does
    return after != before;
}

int PressTester::streetAt(QPoint at) {
    const int c = krum::GridCellOf(at.x(), at.y());
    if (c < 1 || c > krum::kGridCells) return 0;
    const krum::TGridCell& cell = grid_[c];
    for (int i = 0; i < cell.Count; ++i)
        if (covers(streets_[cell.Items[i]], at)) return cell.Items[i];
    return 0;
}

std::vector<PressMiss> unfindableStreets(const krum::StreetTable& sorted) {
    PressTester tester(sorted);
    std::vector<PressMiss> misses;
    for (int s = 1; s <= sorted.count(); ++s) {
        const auto& street = sorted[s];
        const int n = krum::polylineLength(street);
        bool any = false, found = false;
        PressMiss miss{s, {}, 0};
        double longest = 0;
        for (int k = 2; k <= n && !found; ++k) {
            const auto& a = street.Points[k - 2];
            const auto& b = street.Points[k - 1];
            const double length = std::hypot(a.X - b.X, a.Y - b.Y);
            if (length < 20) continue;
            any = true;
            const QPoint m = segmentMiddle(street, k);
            const int hit = tester.streetAt(m);
            found = hit == s;
            if (length > longest) {
                longest = length;
                miss.tried = m;
                miss.foundStreet = hit;
            }
        }
        if (any && !found) misses.push_back(miss);
    }
    return misses;
}

std::array<int, krum::kGridCells> cellCounts(const krum::StreetTable& streets) {
    std::array<int, krum::kGridCells> counts{};
    for (int s = 1; s <= streets.count(); ++s) {
        std::set<int> cells;
        const auto& street = streets[s];
        for (int k = 0; k < krum::polylineLength(street); ++k) {
            const int c = krum::GridCellOf(street.Points[k].X, street.Points[k].Y);
            if (c >= 1 && c <= krum::kGridCells) cells.insert(c);
        }
        for (int c : cells)
            ++counts[c - 1];
    }
    return counts;
}

namespace {

class Checker {
  public:
    explicit Checker(const QString& dir) : dir_(dir) {}
    std::vector<Finding> run();

  private:
    void error(const QString& file, int rec, const QString& field, const QString& msg) {
        findings_.push_back({true, file, rec, field, msg});
    }
    void warning(const QString& file, int rec, const QString& field, const QString& msg) {
        findings_.push_back({false, file, rec, field, msg});
    }
    bool recordFile(const char* name, std::size_t size, int capacity);
    void text(const QString& file, int rec, const QString& field, std::string_view bytes,
              std::size_t capacity, std::size_t storedLength);
    bool inside(int x, int y) const {
        return x >= 0 && y >= 0 && x < krum::kMapWidth && y < krum::kMapHeight;
    }
    void streets();
    template <class Table> void organisations(const char* name, const Table& table, int categories);
    void textFile(const char* name, int minLines, int readLength, int fitLength);
    void picture();
    void placement(const char* name, int rec, QPoint at);

    QString dir_;
    std::vector<Finding> findings_;
    std::unique_ptr<krum::StreetTable> streets_ = std::make_unique<krum::StreetTable>();
    bool streetsLoaded_ = false;
    std::set<std::string> streetNames_;
    QImage map_;
};

bool Checker::recordFile(const char* name, std::size_t size, int capacity) {
    QFile f(QDir(dir_).filePath(name));
    if (!f.exists()) {
        error(name, 0, {}, "the file is missing");
        return false;
    }
    const qint64 bytes = f.size();
    if (bytes % static_cast<qint64>(size) != 0) {
        error(name, static_cast<int>(bytes / size) + 1, {},
              QString("incomplete record: the file is %1 bytes, not a multiple of %2")
                  .arg(bytes)
                  .arg(size));
        return false;
    }
    if (bytes / static_cast<qint64>(size) > capacity) {
        error(name, 0, {},
              QString("%1 records, more than the program's table holds (%2)")
                  .arg(bytes / size)
                  .arg(capacity));
        return false;
    }
    return true;
}

void Checker::text(const QString& file, int rec, const QString& field, std::string_view bytes,
                   std::size_t capacity, std::size_t storedLength) {
    if (storedLength > capacity)
        error(file, rec, field,
              QString("stored length %1 is above the capacity %2").arg(storedLength).arg(capacity));
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 0x98 || b < 0x20) {
            error(file, rec, field,
                  QString("byte 0x%1 is no Windows-1251 character").arg(b, 2, 16, QChar('0')));
            return;
        }
    }
}

void Checker::streets() {
    const char* name = krum::kStreetFile;
    if (!recordFile(name, krum::kStreetFileRecordSize, krum::kStreetCapacity)) return;
    const QString path = QDir(dir_).filePath(name);
    if (auto f = krum::loadStreets(path.toStdString(), *streets_)) {
        error(name, 0, {}, QString::fromStdString(f->message));
        return;
    }
    QByteArray raw;
    readFile(path, raw);
    for (int r = 1; r <= streets_->count(); ++r) {
        const auto& s = (*streets_)[r];
        const auto storedLength =
            static_cast<unsigned char>(raw[(r - 1) * int(krum::kStreetFileRecordSize)]);
        text(name, r, "Name", s.Name.view(), 30, storedLength);
        if (s.Name.size() == 0) warning(name, r, "Name", "empty name");
        if (!streetNames_.insert(s.Name.str()).second)
            warning(name, r, "Name",
                    QString::fromStdString("'" + displayText(s.Name.view()) +
                                           "' is the name of an earlier street too"));
        const int n = krum::polylineLength(s);
        if (n == 0) {
            error(name, r, "Points", "first point X is 0: the street is in no grid cell");
            continue;
        }
        if (n == 1) warning(name, r, "Points", "a single point: nothing to draw or press");
        for (int k = 0; k < n; ++k)
            if (!inside(s.Points[k].X, s.Points[k].Y))
                error(name, r, "Points",
                      QString("point %1 (%2,%3) lies outside the map")
                          .arg(k + 1)
                          .arg(s.Points[k].X)
                          .arg(s.Points[k].Y));
        for (int k = n + 1; k < krum::kStreetPoints; ++k)
            if (!(s.Points[k] == krum::TMapPoint{})) {
                warning(
                    name, r, "Points",
                    QString("point %1 follows the end of the polyline and is ignored").arg(k + 1));
                break;
            }
    }
    streetsLoaded_ = true;
}

template <class Table>
void Checker::organisations(const char* name, const Table& table, int categories) {
    for (int r = 1; r <= table.count(); ++r) {
        const auto& o = table[r];
        text(name, r, "Name", o.Name.view(), o.Name.capacity, o.Name.length);
        text(name, r, "Street", o.Street.view(), o.Street.capacity, o.Street.length);
        text(name, r, "House", o.House.view(), o.House.capacity, o.House.length);
        text(name, r, "Fax", o.Fax.view(), o.Fax.capacity, o.Fax.length);
        text(name, r, "Note", o.Note.view(), o.Note.capacity, o.Note.length);
        text(name, r, "Phone", o.Phone.view(), o.Phone.capacity, o.Phone.length);
        if (o.Name.size() == 0) error(name, r, "Name", "empty name");
        const long long category = o.Category;
        if (category < 0 || category >= categories)
            error(name, r, "Category",
                  QString("code %1 is outside the category list 0..%2")
                      .arg(category)
                      .arg(categories - 1));
        if (!inside(o.X, o.Y))
            error(name, r, "X, Y", QString("(%1,%2) lies outside the map").arg(o.X).arg(o.Y));
        if (streetsLoaded_ && !streetNames_.count(o.Street.str()))
            error(name, r, "Street",
                  QString::fromStdString("'" + displayText(o.Street.view()) +
                                         "' is not a street of the street file"));
        if (!map_.isNull() && inside(o.X, o.Y)) placement(name, r, QPoint(o.X, o.Y));
    }
}

void Checker::textFile(const char* name, int minLines, int readLength, int fitLength) {
    QByteArray bytes;
    if (readFile(QDir(dir_).filePath(name), bytes)) {
        error(name, 0, {}, "the file is missing");
        return;
    }
    const std::string_view all(bytes.constData(), bytes.size());
    const auto lines = krum::splitTextLines(all, std::numeric_limits<int>::max());
    if (static_cast<int>(lines.size()) < minLines)
        error(name, 0, {},
              QString("%1 lines, fewer than the %2 the program picks from")
                  .arg(lines.size())
                  .arg(minLines));
    if (all.find('\x1A') != std::string_view::npos)
        warning(name, static_cast<int>(lines.size()) + 1, {}, "byte 0x1A ends the text here");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const auto& line = lines[i];
        for (const char ch : line) {
            const auto b = static_cast<unsigned char>(ch);
            if (b == 0x98 || (b < 0x20 && b != '\t')) {
                error(name, n, {},
                      QString("byte 0x%1 is no Windows-1251 character").arg(b, 2, 16, QChar('0')));
                break;
            }
        }
        if (static_cast<int>(line.size()) > readLength)
            warning(name, n, {},
                    QString("%1 characters; the program reads only the first %2")
                        .arg(line.size())
                        .arg(readLength));
        else if (fitLength > 0 && static_cast<int>(line.size()) > fitLength)
            warning(name, n, {},
                    QString("%1 characters do not fit the status line (%2)")
                        .arg(line.size())
                        .arg(fitLength));
    }
}

bool isArea(QRgb c) {
    c |= 0xFF000000;
    return c == kGreen || c == kResidential;
}

void Checker::picture() {
    const QString path = QDir(dir_).filePath("pictures/map.bmp");
    if (!QFile::exists(path)) return;
    map_ = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (map_.size() != QSize(krum::kMapWidth, krum::kMapHeight)) {
        error("pictures/map.bmp", 0, {}, "not 1957 x 1991 pixels");
        map_ = {};
    }
}

// An organisation's marker belongs on a block of houses beside its street.
void Checker::placement(const char* name, int rec, QPoint at) {
    const QRgb c = map_.pixel(at) | 0xFF000000;
    if (c == kWater)
        warning(name, rec, "X, Y", "the marker lies on water");
    else if (c != kResidential)
        warning(name, rec, "X, Y", "the marker does not lie on a block of houses");
    const QRect near = QRect(at - QPoint(12, 12), QSize(25, 25)).intersected(map_.rect());
    for (int y = near.top(); y <= near.bottom(); ++y)
        for (int x = near.left(); x <= near.right(); ++x)
            if ((x - at.x()) * (x - at.x()) + (y - at.y()) * (y - at.y()) <= 144 &&
                (map_.pixel(x, y) | 0xFF000000) == kStreet)
                return;
    warning(name, rec, "X, Y", "no street band within 12 pixels of the marker");
}

std::vector<Finding> Checker::run() {
    streets();
    picture();
    if (streetsLoaded_) {
        krum::sortStreets(*streets_);
        const auto counts = cellCounts(*streets_);
        for (int c = 0; c < krum::kGridCells; ++c)
            if (counts[c] > krum::kCellCapacity)
                error(krum::kStreetFile, 0, "Points",
                      QString("grid cell %1 lists %2 streets, more than %3")
                          .arg(c + 1)
                          .arg(counts[c])
                          .arg(krum::kCellCapacity));
        for (const PressMiss& m : unfindableStreets(*streets_)) {
            const auto& s = (*streets_)[m.street];
            QString instead =
                m.foundStreet
                    ? QString::fromStdString(
                          "finds '" + displayText((*streets_)[m.foundStreet].Name.view()) + "'")
                    : QString("finds nothing");
            error(krum::kStreetFile, 0, "Points",
                  QString::fromStdString("'" + displayText(s.Name.view()) + "'") +
                      QString(" cannot be found by a press: at (%1,%2) the hit test %3")
                          .arg(m.tried.x())
                          .arg(m.tried.y())
                          .arg(instead));
        }
        if (!map_.isNull()) {
            for (int r = 1; r <= streets_->count(); ++r) {
                const auto& s = (*streets_)[r];
                for (int k = 2; k <= krum::polylineLength(s); ++k) {
                    const QPoint m = segmentMiddle(s, k);
                    if (inside(m.x(), m.y()) && isArea(map_.pixel(m))) {
                        warning(krum::kStreetFile, 0, "Points",
                                QString::fromStdString("'" + displayText(s.Name.view()) + "'") +
                                    QString(": the middle (%1,%2) of segment %3 lies on an "
                                            "area colour, so a press there names the area")
                                        .arg(m.x())
                                        .arg(m.y())
                                        .arg(k - 1));
                        break;
                    }
                }
            }
        }
    }
    const auto offices = std::make_unique<krum::OfficeTable>();
    if (recordFile(krum::kOfficeFile, krum::kOfficeFileRecordSize, krum::kOfficeCapacity)) {
        if (auto f =
                krum::loadOffices(QDir(dir_).filePath(krum::kOfficeFile).toStdString(), *offices))
            error(krum::kOfficeFile, 0, {}, QString::fromStdString(f->message));
        else
            organisations(krum::kOfficeFile, *offices, int(kOfficeCategories.size()));
    }
    const auto firms = std::make_unique<krum::FirmTable>();
    if (recordFile(krum::kFirmFile, krum::kFirmFileRecordSize, krum::kFirmCapacity)) {
        if (auto f = krum::loadFirms(QDir(dir_).filePath(krum::kFirmFile).toStdString(), *firms))
            error(krum::kFirmFile, 0, {}, QString::fromStdString(f->message));
        else
            organisations(krum::kFirmFile, *firms, int(kFirmCategories.size()));
    }
    textFile(krum::kRedStatusFile, 40, krum::kStatusLineLength, 120);
    textFile(krum::kBlueStatusFile, 14, krum::kStatusLineLength, 120);
    textFile(krum::kHistoryFile, 1, krum::kReferenceLineLength, 0);
    textFile(krum::kPhonesFile, 1, krum::kReferenceLineLength, 0);
    return findings_;
}

} // namespace

std::vector<Finding> checkDataDir(const QString& dir) {
    return Checker(dir).run();
}

} // namespace krumdata
