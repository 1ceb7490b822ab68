// SPDX-License-Identifier: GPL-3.0-or-later
#include "check.h"

#include "bmp.h"
#include "datafile.h"
#include "dataset.h"
#include "picturefiles.h"
#include "streethit.h"
#include "textcodec.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <set>

namespace krumdata {

namespace {

// In these files a finding's number counts records; in the text files it counts lines.
// Finding::text() words the place accordingly.
bool isRecordFile(const QString& file) {
    return file == krum::kStreetFile || file == krum::kOfficeFile || file == krum::kFirmFile;
}

// The names of the record fields in the sources.
QString sourceKey(const QString& field) {
    // The record's two coordinates are written under a single key in the sources; any other
    // field's key is its name in lower case.
    if (field == "X, Y") return "at";
    return field.toLower();
}

} // namespace

// Only exactly 1 takes the singular, so zero reads as "0" with the plural word.
QString counted(long long n, const char* one, const char* many) {
    return QString::number(n) + ' ' + (n == 1 ? one : many);
}

QString Finding::text() const {
    // A place in the sources wins over one in the data file. Without a source, a record file gives
    // "file, record 3", a text file "file:3", and a finding with record 0 names the file alone.
    QString where;
    if (!source.isEmpty())
        where = sourceLine > 0 ? source + ':' + QString::number(sourceLine) : source;
    else if (record > 0 && isRecordFile(file))
        where = file + ", record " + QString::number(record);
    else if (record > 0)
        where = file + ':' + QString::number(record);
    else
        where = file;
    // Indexed by the enum's value, so the order here must follow the order of Severity.
    static const char* const kSeverity[] = {"error", "warning", "note"};
    QString t = where + ": " + kSeverity[int(severity)] + ": ";
    if (!subject.isEmpty()) t += "'" + subject + "': ";
    if (!field.isEmpty()) t += "field " + (source.isEmpty() ? field : sourceKey(field)) + ": ";
    return t + message;
}

// Fills in source and sourceLine in place. The file and record of a finding stay as they were,
// since the lookup starts from them.
void locateInSources(std::vector<Finding>& findings, const SourceLines& lines) {
    static const std::pair<const char*, const char*> kSources[] = {
        {krum::kStreetFile, kStreetSource},
        {krum::kOfficeFile, kOfficeSource},
        {krum::kFirmFile, kFirmSource},
        {krum::kRedStatusFile, kRedStatusSource},
        {krum::kBlueStatusFile, kBlueStatusSource},
        {krum::kHistoryFile, kHistorySource},
        {krum::kPhonesFile, kPhonesSource},
    };
    for (Finding& f : findings) {
        const auto it = std::find_if(std::begin(kSources), std::end(kSources),
                                     [&](const auto& s) { return f.file == s.first; });
        if (it == std::end(kSources)) continue; // a picture: drawn, not written in a source
        f.source = QDir(lines.dir).filePath(it->second);
        // Zero means that no line is known, and text() then names the source alone. It stays so
        // for findings about a whole file and for records beyond those the sources list.
        f.sourceLine = 0;
        if (f.record <= 0) continue;
        // Findings count records from 1, the source lists from 0.
        const auto r = static_cast<std::size_t>(f.record - 1);
        // Points at the line of the field's own key, or at the block's first line when the block
        // does not have that key. An empty name can be reported this way even if its key was left
        // out.
        const auto block = [&](const std::vector<SourceLines::Block>& blocks) {
            if (r >= blocks.size()) return;
            const auto key = blocks[r].key.find(sourceKey(f.field).toStdString());
            f.sourceLine = key != blocks[r].key.end() ? key->second : blocks[r].line;
        };
        // A street has one line in these lists, so its findings share that line whatever the
        // field.
        if (f.file == krum::kStreetFile) {
            if (r < lines.streets.size()) f.sourceLine = lines.streets[r];
        } else if (f.file == krum::kOfficeFile) {
            block(lines.offices);
        } else if (f.file == krum::kFirmFile) {
            block(lines.firms);
        } else {
            f.sourceLine = f.record; // one source line is one line of a text
        }
    }
}

PressTester::PressTester(const krum::StreetTable& sorted)
    : streets_(sorted), surface_(krum::kMapWidth, krum::kMapHeight, QImage::Format_RGB32) {
    // The grid is built from the same sorted table that the hit test gets, so the street numbers
    // in both agree. Sort before constructing a tester.
    krum::buildStreetGrid(sorted, grid_);
    surface_.fill(0);
}

// k is the number, from 1, of the segment's end point, so it runs from 2 to the polyline's length:
// k = 2 is the middle between Points[0] and Points[1]. The halves are cut to whole pixels, so X
// values 10 and 13 give 11.
QPoint segmentMiddle(const krum::TStreetRec& s, int k) {
    const auto& a = s.Points[k - 2];
    const auto& b = s.Points[k - 1];
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

// Draws the street in XOR mode and tells whether the pixel under the point changed. Each segment
// is drawn by itself, so a pixel covered by two of them flips twice and counts as not covered. The
// result is therefore whether an odd number of segments cover the point, which is why a press
// where a street overlaps itself can miss it.
bool PressTester::covers(const krum::TStreetRec& s, QPoint at) {
    const int n = krum::polylineLength(s);
    QPainter p(&surface_);
    // Without smoothing, a pixel is either flipped in full or left alone, which the comparison and
    // the second drawing both count on.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(QColor(255, 0, 0), krum::kHitPenWidth, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 0, 0));
    // Only the pixel under the point is read; segments beyond the pen's reach cannot change it.
    const QPoint reach(krum::kHitReach, krum::kHitReach);
    p.setClipRect(QRect(at - reach, at + reach));
    const auto draw = [&] {
        for (int k = 2; k <= n; ++k) {
            const QPoint pk(s.Points[k - 1].X, s.Points[k - 1].Y);
            const QPoint pj(s.Points[k - 2].X, s.Points[k - 2].Y);
            // The end points come in any order. The rectangle has to be normalized first, or the
            // adjustment would shrink it where it should widen it by the pen's reach.
            if (QRect(pk, pj)
                    .normalized()
                    .adjusted(-reach.x(), -reach.y(), reach.x(), reach.y())
                    .contains(at))
                p.drawLine(pk, pj);
        }
    };
    const QRgb before = surface_.pixel(at);
    draw();
    const QRgb after = surface_.pixel(at);
    draw(); // restores every pixel, as the program does
    return after != before;
}

int PressTester::streetAt(QPoint at) {
    // The hit test takes 16-bit coordinates, so the point must fit that range. It asks covers()
    // about a street by its number in the sorted table, and its answer is such a number, or 0 for
    // no street.
    const krum::TMapPoint p{std::int16_t(at.x()), std::int16_t(at.y())};
    return krum::streetHitAt(streets_, grid_, p, [&](int s) { return covers(streets_[s], at); });
}

// A street counts as findable once a press on the middle of one of its longer segments returns
// that very street. Streets whose segments are all shorter than 20 pixels are never tried and so
// never reported.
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
            // Keeps the press on the longest segment tried, with what it found, for the message.
            // With lengths 30, 15 and 50 that all fail, the 15 is skipped and the middle of the 50
            // is reported.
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
        // A set, so that a street is counted once per cell however many of its points lie there.
        // Points in cells 7, 7 and 8 add one to counts[6] and one to counts[7].
        std::set<int> cells;
        const auto& street = streets[s];
        for (int k = 0; k < krum::polylineLength(street); ++k) {
            const int c = krum::GridCellOf(street.Points[k].X, street.Points[k].Y);
            // Cells are numbered from 1; a point whose cell number is out of range is left out of
            // the counts.
            if (c >= 1 && c <= krum::kGridCells) cells.insert(c);
        }
        for (int c : cells)
            ++counts[c - 1];
    }
    return counts;
}

namespace {

// Runs the checks over one data directory and gathers the findings. The record checks lean on what
// earlier steps leave behind: the street names, the loaded tables and the map picture. Findings
// carry record numbers of the file, not of the sorted table. Meant for a single run() per object,
// since findings and street names pile up in the members.
class Checker {
  public:
    explicit Checker(const QString& dir) : dir_(dir) {}
    std::vector<Finding> run();
    CheckSummary summary() const { return summary_; }

  private:
    // Record 0 stands for the file as a whole. The subject is filled in by nameSubjects() at the
    // end of the run, and the source place by locateInSources().
    void error(const QString& file, int rec, const QString& field, const QString& msg) {
        findings_.push_back({Severity::Error, file, rec, field, msg, {}, {}, 0});
    }
    void warning(const QString& file, int rec, const QString& field, const QString& msg) {
        findings_.push_back({Severity::Warning, file, rec, field, msg, {}, {}, 0});
    }
    void note(const QString& file, const QString& msg) {
        findings_.push_back({Severity::Note, file, 0, {}, msg, {}, {}, 0});
    }
    // The record in the street file of a street of the sorted table.
    int fileRecordOf(int sorted) const;
    void nameSubjects();
    bool recordFile(const char* name, std::size_t size, int capacity);
    void text(const QString& file, int rec, const QString& field, std::string_view bytes,
              std::size_t capacity, std::size_t storedLength);
    // Also the guard for reading map_, whose pixels run from 0 to one less than the width and the
    // height.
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
    // Kept because run() sorts streets_ in place, after which its positions no longer match the
    // records of the file.
    std::vector<krum::TStreetRec> fileOrder_; // the streets before sorting
    std::unique_ptr<krum::OfficeTable> offices_ = std::make_unique<krum::OfficeTable>();
    std::unique_ptr<krum::FirmTable> firms_ = std::make_unique<krum::FirmTable>();
    CheckSummary summary_;
    // Stays false when the street file is missing, malformed or not loaded; the checks that need
    // street names or the grid are then left out.
    bool streetsLoaded_ = false;
    std::set<std::string> streetNames_;
    // Null unless a picture of the right size was read, and the colour checks ask just that.
    QImage map_;
};

// Runs before a loader is called, and false tells the caller not to load. It stops at the first
// problem, so a file gets at most one error here. An empty file passes as zero whole records.
bool Checker::recordFile(const char* name, std::size_t size, int capacity) {
    QFile f(QDir(dir_).filePath(name));
    if (!f.exists()) {
        error(name, 0, {}, "the file is missing");
        return false;
    }
    const qint64 bytes = f.size();
    if (bytes % static_cast<qint64>(size) != 0) {
        // Names the record that is cut short: with records of 100 bytes, a file of 250 gives 250 /
        // 100 + 1 = 3.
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
    // The stored length is passed apart from the bytes, because a length above the capacity cannot
    // be told from the bytes themselves.
    if (storedLength > capacity)
        error(file, rec, field,
              QString("stored length %1 is above the capacity %2").arg(storedLength).arg(capacity));
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // 0x98 is the one code that Windows-1251 leaves unassigned; below 0x20 are control
        // characters, and here the tab is refused too. One report per field is enough, so the loop
        // ends at the first.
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
    // The names' stored lengths are taken from the file's own bytes: each record starts with the
    // length byte of its name.
    QByteArray raw;
    readFile(path, raw);
    for (int r = 1; r <= streets_->count(); ++r) {
        const auto& s = (*streets_)[r];
        const auto storedLength =
            static_cast<unsigned char>(raw[(r - 1) * int(krum::kStreetFileRecordSize)]);
        text(name, r, "Name", s.Name.view(), 30, storedLength);
        if (s.Name.size() == 0) warning(name, r, "Name", "empty name");
        // The insert fails for a name already seen, so the later record gets the warning and the
        // first does not.
        if (!streetNames_.insert(s.Name.str()).second)
            warning(name, r, "Name", "an earlier street has this name too");
        const int n = krum::polylineLength(s);
        // The checks below need at least one point, so the record is left here.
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
        // Points[n] is the point that ends the line, so the search starts one past it. With n = 3,
        // Points[0] to Points[2] are drawn, Points[3] ends the line, and something in Points[4] is
        // reported as point 5. Only the first such point is named.
        for (int k = n + 1; k < krum::kStreetPoints; ++k)
            if (!(s.Points[k] == krum::TMapPoint{})) {
                warning(
                    name, r, "Points",
                    QString("point %1 follows the end of the polyline and is ignored").arg(k + 1));
                break;
            }
    }
    // Must happen before run() sorts the table. The table counts from 1, so the copy starts at the
    // address of its element 1.
    fileOrder_.assign(&(*streets_)[1], &(*streets_)[1] + streets_->count());
    summary_.streets = streets_->count();
    streetsLoaded_ = true;
}

// Compares the name and all the points, since names can repeat. Of fully equal records the first
// is returned. The 0 for no match makes a finding speak of the file as a whole.
int Checker::fileRecordOf(int sorted) const {
    const krum::TStreetRec& s = (*streets_)[sorted];
    for (std::size_t i = 0; i < fileOrder_.size(); ++i)
        if (fileOrder_[i].Name.view() == s.Name.view() && s.Points == fileOrder_[i].Points)
            return static_cast<int>(i) + 1;
    return 0;
}

// Gives each finding about a record the name stored in that record. Streets are looked up in
// fileOrder_, as their findings hold file numbers; offices and firms are not sorted here, so their
// tables serve directly. Lines of the text files match none of the branches, and their name stays
// empty.
void Checker::nameSubjects() {
    for (Finding& f : findings_) {
        if (f.record <= 0) continue;
        const auto r = f.record;
        std::string_view name;
        if (f.file == krum::kStreetFile && r <= int(fileOrder_.size()))
            name = fileOrder_[r - 1].Name.view();
        else if (f.file == krum::kOfficeFile && r <= offices_->count())
            name = (*offices_)[r].Name.view();
        else if (f.file == krum::kFirmFile && r <= firms_->count())
            name = (*firms_)[r].Name.view();
        f.subject = QString::fromStdString(displayText(name));
    }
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
                  QString("'%1' is not a street of the street file")
                      .arg(QString::fromStdString(displayText(o.Street.view()))));
        if (!map_.isNull() && inside(o.X, o.Y)) placement(name, r, QPoint(o.X, o.Y));
    }
}

void Checker::textFile(const char* name, int minLines, int readLength, int fitLength) {
    QByteArray bytes;
    // readFile's result is true when reading failed.
    if (readFile(QDir(dir_).filePath(name), bytes)) {
        error(name, 0, {}, "the file is missing");
        return;
    }
    const std::string_view all(bytes.constData(), bytes.size());
    // The limit is the largest int, so it cuts nothing and the lengths checked below are the real
    // ones.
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
            // Unlike in the record fields, a tab is allowed in these texts. A line is reported
            // once, at its first bad byte.
            if (b == 0x98 || (b < 0x20 && b != '\t')) {
                error(name, n, {},
                      QString("byte 0x%1 is no Windows-1251 character").arg(b, 2, 16, QChar('0')));
                break;
            }
        }
        // A line gets at most one of the two warnings, and being cut when read outranks being too
        // wide. A fitLength of 0 turns the width check off.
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

// Tells the two flat area colours, parks of kGreen and blocks of kResidential alike, from the
// rest. The top byte is set first because the constants are opaque colours.
bool isArea(QRgb c) {
    c |= 0xFF000000;
    return c == kGreen || c == kResidential;
}

void Checker::picture() {
    const std::string_view name = krum::pictures::fileName(krum::pictures::kMap);
    const QString file = "pictures/" + QString::fromLatin1(name.data(), qsizetype(name.size()));
    const QString path = QDir(dir_).filePath(file);
    const QString unchecked =
        "so the markers and streets are not checked against the map's colours";
    // An installed data set has no pictures: the program holds its own map. The note is for a
    // set that keeps its pictures beside it, as krumdata build writes it.
    if (!QFile::exists(path) && !QFileInfo(QDir(dir_).filePath("pictures")).isDir()) return;
    if (!QFile::exists(path)) {
        note(file, "the map picture is not there (krumdata build writes it beside the data "
                   "files), " +
                       unchecked);
        return;
    }
    map_ = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (map_.isNull()) {
        error(file, 0, {}, "not a readable BMP picture, " + unchecked);
        return;
    }
    if (map_.size() != QSize(krum::kMapWidth, krum::kMapHeight)) {
        error(file, 0, {},
              QString("%1 x %2 pixels, not %3 x %4, ")
                      .arg(map_.width())
                      .arg(map_.height())
                      .arg(krum::kMapWidth)
                      .arg(krum::kMapHeight) +
                  unchecked);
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
    // A square of 25 pixels with the marker in the middle, 12 to each side, cut at the picture's
    // border so that no pixel outside is read.
    const QRect near = QRect(at - QPoint(12, 12), QSize(25, 25)).intersected(map_.rect());
    // Only pixels within a circle of radius 12 count, 144 being 12 squared: an offset of (8, 8)
    // gives 128 and is in, (9, 9) gives 162 and is out. The first street pixel ends the search
    // without a warning.
    for (int y = near.top(); y <= near.bottom(); ++y)
        for (int x = near.left(); x <= near.right(); ++x)
            if ((x - at.x()) * (x - at.x()) + (y - at.y()) * (y - at.y()) <= 144 &&
                (map_.pixel(x, y) | 0xFF000000) == kStreet)
                return;
    warning(name, rec, "X, Y", "no street band within 12 pixels of the marker");
}

std::vector<Finding> Checker::run() {
    // Streets and picture come first, because organisations() looks up street names and reads the
    // map further down.
    streets();
    picture();
    if (streetsLoaded_) {
        // The hit test works on the sorted table. From here on a position in streets_ is no longer
        // a record number, so street findings go through fileRecordOf().
        krum::sortStreets(*streets_);
        const auto counts = cellCounts(*streets_);
        for (int c = 0; c < krum::kGridCells; ++c)
            if (counts[c] > krum::kCellCapacity)
                error(krum::kStreetFile, 0, "Points",
                      QString("grid cell %1 lists %2 streets, more than %3")
                          .arg(c + 1)
                          .arg(counts[c])
                          .arg(krum::kCellCapacity));
        // The press that failed is put into the message, with the street it found in place of the
        // right one; 0 there means that it found none.
        for (const PressMiss& m : unfindableStreets(*streets_)) {
            QString instead =
                m.foundStreet
                    ? QString::fromStdString(
                          "finds '" + displayText((*streets_)[m.foundStreet].Name.view()) + "'")
                    : QString("finds nothing");
            error(krum::kStreetFile, fileRecordOf(m.street), "Points",
                  QString("cannot be found by a press: at (%1,%2) the hit test %3")
                      .arg(m.tried.x())
                      .arg(m.tried.y())
                      .arg(instead));
        }
        if (!map_.isNull()) {
            // One warning per street is enough, so the search stops at its first segment whose
            // middle lies on an area colour. The message counts segments from 1, hence k - 1.
            for (int r = 1; r <= streets_->count(); ++r) {
                const auto& s = (*streets_)[r];
                for (int k = 2; k <= krum::polylineLength(s); ++k) {
                    const QPoint m = segmentMiddle(s, k);
                    if (inside(m.x(), m.y()) && isArea(map_.pixel(m))) {
                        warning(krum::kStreetFile, fileRecordOf(r), "Points",
                                QString("the middle (%1,%2) of segment %3 lies on an "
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
    // The size check has to pass before the loader is called. If either fails, the file's records
    // are not examined, and the run goes on with the next file.
    if (recordFile(krum::kOfficeFile, krum::kOfficeFileRecordSize, krum::kOfficeCapacity)) {
        if (auto f =
                krum::loadOffices(QDir(dir_).filePath(krum::kOfficeFile).toStdString(), *offices_))
            error(krum::kOfficeFile, 0, {}, QString::fromStdString(f->message));
        else
            organisations(krum::kOfficeFile, *offices_, int(kOfficeCategories.size()));
    }
    if (recordFile(krum::kFirmFile, krum::kFirmFileRecordSize, krum::kFirmCapacity)) {
        if (auto f = krum::loadFirms(QDir(dir_).filePath(krum::kFirmFile).toStdString(), *firms_))
            error(krum::kFirmFile, 0, {}, QString::fromStdString(f->message));
        else
            organisations(krum::kFirmFile, *firms_, int(kFirmCategories.size()));
    }
    summary_.organisations = offices_->count() + firms_->count();
    // The first number is the fewest lines wanted, the last the width that fits the status line.
    // The two reference texts pass 0 there, as they are not shown in that line.
    textFile(krum::kRedStatusFile, 40, krum::kStatusLineLength, 120);
    textFile(krum::kBlueStatusFile, 14, krum::kStatusLineLength, 120);
    textFile(krum::kHistoryFile, 1, krum::kReferenceLineLength, 0);
    textFile(krum::kPhonesFile, 1, krum::kReferenceLineLength, 0);
    // Comes last, when all findings are gathered and the tables that hold the names are loaded.
    nameSubjects();
    return findings_;
}

} // namespace

std::vector<Finding> checkDataDir(const QString& dir, CheckSummary* summary) {
    // A new checker for each call, so nothing carries over between directories. The summary is
    // copied only after the run, which fills it; pass null when it is not wanted.
    Checker checker(dir);
    auto findings = checker.run();
    if (summary) *summary = checker.summary();
    return findings;
}

} // namespace krumdata
