// SPDX-License-Identifier: GPL-3.0-or-later
#include "dataset.h"

#include "categories.h"
#include "datafile.h"
#include "textcodec.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <charconv>
#include <cstring>
#include <limits>
#include <map>

namespace krumdata {

// The position of a name in this list is its category code: parseOrganisations turns a name into
// its index and organisationSource turns the index back into the name. Reordering or inserting
// entries therefore changes what stored codes mean.
const std::vector<std::string> kOfficeCategories(krum::kOfficeCategories.begin(),
                                                 krum::kOfficeCategories.end());
const std::vector<std::string> kFirmCategories(krum::kFirmCategories.begin(),
                                               krum::kFirmCategories.end());

namespace {

// Thrown inside the parsers only; the public functions return it as text.
struct ParseError {
    // The finished message with file, line and field already in it; collecting moves it into the
    // error list unchanged.
    QString text;
};

// Owns a copy of each line. The parsers below work on string_views into these copies, so fields,
// words and Blocks are valid only while the reader lives.
class LineReader {
  public:
    // A line feed ends a line rather than separating two, so a final one adds no extra entry:
    // "a\nb\n" gives two lines, "a\n\n" gives "a" and an empty line, and an empty file gives none.
    LineReader(QString displayName, const QByteArray& bytes) : name_(std::move(displayName)) {
        std::string_view all(bytes.constData(), bytes.size());
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find('\n', start);
            // A last line without a line feed runs to the end of the data; start then becomes size
            // + 1 and the loop ends.
            if (end == std::string_view::npos) end = all.size();
            std::string_view line = all.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1); // tolerate sources saved with CR LF
            lines_.emplace_back(line);
            start = end + 1;
        }
    }
    const std::vector<std::string>& lines() const { return lines_; }

    // Leaves by throwing ParseError, so it must run inside a step given to collecting; the public
    // functions have no handler of their own. Lines count from 1, and an empty field name leaves
    // out the "field ...:" part.
    [[noreturn]] void fail(int line, const std::string& field, const std::string& what) const {
        QString text = name_ + ":" + QString::number(line) + ": error: ";
        if (!field.empty()) text += "field " + QString::fromStdString(field) + ": ";
        throw ParseError{text + QString::fromStdString(what)};
    }

  private:
    QString name_;
    std::vector<std::string> lines_;
};

// The result is a view into the same characters, not a copy. Text made up of blanks alone comes
// back empty.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A '#' counts only as the first non-blank character; further along the line it is ordinary data.
// The plain text sources do not pass through this check, so there such lines are content.
bool isComment(std::string_view line) {
    const std::string_view t = trimmed(line);
    return t.empty() || t.front() == '#';
}

// The whole text must be the number: from_chars accepts no leading blank or plus sign, and ptr !=
// end rejects a tail such as "12a". Parsing goes through long long so that the range can be tested
// before narrowing: "300" for an 8-bit field is read as 300, exceeds 255 and fails instead of
// wrapping to 44. On failure value is left untouched.
template <class Int> bool parseInt(std::string_view text, Int& value) {
    long long v = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || v < std::numeric_limits<Int>::min() ||
        v > std::numeric_limits<Int>::max())
        return false;
    value = static_cast<Int>(v);
    return true;
}

// The capacity is checked after the conversion, because the record fields hold Windows-1251, one
// byte a character, while a Cyrillic letter takes two bytes in the UTF-8 source. A text of exactly
// the capacity still fits.
std::string decodeField(const LineReader& r, int line, const std::string& field,
                        std::string_view text, std::size_t capacity) {
    std::string why;
    std::string bytes = sourceToCp1251(text, why);
    if (!why.empty()) r.fail(line, field, why);
    if (bytes.size() > capacity)
        r.fail(line, field,
               "longer than " + std::to_string(capacity) + " characters (" +
                   std::to_string(bytes.size()) + ")");
    return bytes;
}

// "x,y" with both parts in the range of Int.
template <class Int> bool parsePoint(std::string_view token, Int& x, Int& y) {
    // The second part must be a number to its end, so "1,2,3" fails on "2,3". When y is bad, x may
    // already have been written; callers parse into values they throw away on failure.
    const std::size_t comma = token.find(',');
    return comma != std::string_view::npos && parseInt(token.substr(0, comma), x) &&
           parseInt(token.substr(comma + 1), y);
}

// A run of blanks is one separator, and blank text gives an empty list, which is how a street
// without points is read.
std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

// Runs one step of a parser; an error in it is kept and the parser goes on
// with the next line or field, so that one run reports them all.
template <class Step> void collecting(std::vector<QString>& errors, Step step) {
    // Whatever the step did before it threw stays done, so a step should store its result last.
    // Exceptions other than ParseError pass through.
    try {
        step();
    } catch (const ParseError& e) {
        errors.push_back(e.text);
    }
}

// streets.txt: "name | attr | x,y x,y ..." per street.
std::vector<krum::TStreetRec> parseStreets(const LineReader& r, std::vector<QString>& errors,
                                           std::vector<int>& where) {
    // Each street line is a single step, so its first error ends that line and the street is left
    // out, while the following lines are still read.
    std::vector<krum::TStreetRec> streets;
    const auto& lines = r.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Comments and blank lines are counted too, so the number matches what an editor shows.
        const int n = static_cast<int>(i) + 1;
        if (isComment(lines[i])) continue;
        collecting(errors, [&] {
            std::vector<std::string_view> fields;
            std::string_view rest = lines[i];
            // The field is stored before the test for the last bar, so text after the final bar,
            // even empty, counts: "A | 10 |" gives three fields, the third empty. The split comes
            // before any decoding, so a bar inside a name would end the field.
            for (;;) {
                const std::size_t bar = rest.find('|');
                fields.push_back(trimmed(rest.substr(0, bar)));
                if (bar == std::string_view::npos) break;
                rest.remove_prefix(bar + 1);
            }
            if (fields.size() != 3) r.fail(n, "", "expected three fields: name | attr | points");
            krum::TStreetRec street;
            street.Name.assign(decodeField(r, n, "name", fields[0], 30));
            if (!parseInt(fields[1], street.Attr)) r.fail(n, "attr", "not a number from 0 to 255");
            const auto tokens = splitWords(fields[2]);
            if (tokens.size() > krum::kStreetPoints) r.fail(n, "points", "more than 20 points");
            for (std::size_t k = 0; k < tokens.size(); ++k) {
                // A reference into the record, so the coordinates land in place; if a later token
                // fails, the whole local street is dropped with them.
                auto& p = street.Points[k];
                if (!parsePoint(tokens[k], p.X, p.Y))
                    r.fail(n, "points",
                           "point " + std::to_string(k + 1) + " '" + std::string(tokens[k]) +
                               "' is not x,y in 16-bit numbers");
            }
            // The two lists grow together and only after all checks have passed, so where[i] is
            // the line of streets[i].
            streets.push_back(street);
            where.push_back(n);
        });
    }
    return streets;
}

// offices.txt and firms.txt: records of "key: value" lines, each opened by a
// header line "[office]" or "[firm]".
struct Block {
    int line = 0;
    // The values are views into the LineReader's lines, so a Block must not outlive its reader.
    // The line number is kept for errors found later, when the value is decoded.
    std::map<std::string, std::pair<int, std::string_view>> values; // key -> (line, value)
};

// Sorts lines into records without interpreting the values. A bad line is reported and skipped,
// but the record it stands in is kept with its other fields.
std::vector<Block> parseBlocks(const LineReader& r, const std::string& header,
                               const std::vector<std::string>& keys, std::vector<QString>& errors) {
    std::vector<Block> blocks;
    const auto& lines = r.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const std::string_view line = lines[i];
        if (isComment(line)) continue;
        if (trimmed(line) == "[" + header + "]") {
            blocks.push_back(Block{n, {}});
            continue;
        }
        collecting(errors, [&] {
            // The first colon ends the key and later ones belong to the value: "note: 9:00" gives
            // the key "note" and the value "9:00".
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos)
                r.fail(n, "", "expected [" + header + "] or key: value");
            const std::string key(trimmed(line.substr(0, colon)));
            if (blocks.empty()) r.fail(n, key, "comes before the first [" + header + "]");
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                r.fail(n, key, "unknown field");
            // emplace does not overwrite, so after a repeated key the first value stays in the
            // record and the second is only reported.
            if (!blocks.back()
                     .values.emplace(key, std::pair{n, trimmed(line.substr(colon + 1))})
                     .second)
                r.fail(n, key, "given twice in one record");
        });
    }
    return blocks;
}

// The keys parseBlocks lets through. A key added here must also be read in parseOrganisations, or
// it would be accepted and then ignored.
const std::vector<std::string> kOrgKeys = {"name",  "category", "street", "house",
                                           "phone", "fax",      "note",   "at"};

template <class Rec, class CategoryType>
std::vector<Rec> parseOrganisations(const LineReader& r, const std::string& header,
                                    const std::vector<std::string>& categories,
                                    std::vector<QString>& errors,
                                    std::vector<SourceLines::Block>& where) {
    // Each field is its own step, so one record can report several errors. A record with errors is
    // still added, with the failed fields as they were initialised, and a missing key is no error;
    // callers have to look at the error list before relying on the records.
    std::vector<Rec> records;
    for (const Block& b : parseBlocks(r, header, kOrgKeys, errors)) {
        Rec rec{};
        // One entry per block, just as records gets one per block, so the two lists share their
        // indexes. The reference holds only until the next emplace_back, which comes in the next
        // round of the loop.
        SourceLines::Block& at = where.emplace_back();
        at.line = b.line;
        for (const auto& [key, value] : b.values)
            at.key[key] = value.first;
        // The length limit comes from the record's own field through field.capacity, so it follows
        // the record definition.
        const auto text = [&](const char* key, auto& field) {
            const auto it = b.values.find(key);
            if (it != b.values.end())
                collecting(errors, [&] {
                    field.assign(
                        decodeField(r, it->second.first, key, it->second.second, field.capacity));
                });
        };
        text("name", rec.Name);
        text("street", rec.Street);
        text("house", rec.House);
        text("phone", rec.Phone);
        text("fax", rec.Fax);
        text("note", rec.Note);
        if (const auto it = b.values.find("category"); it != b.values.end())
            collecting(errors, [&] {
                // The name is compared as written in the source, in UTF-8 like the list. Text that
                // is no listed name must be a number fitting CategoryType, and it need not lie
                // within the list: organisationSource writes such codes as numbers, and they have
                // to be read back.
                const std::string_view value = it->second.second;
                const auto named = std::find(categories.begin(), categories.end(), value);
                CategoryType code{};
                if (named != categories.end())
                    code = static_cast<CategoryType>(named - categories.begin());
                else if (!parseInt(value, code))
                    r.fail(it->second.first, "category",
                           "'" + std::string(value) + "' is neither a category nor a code");
                rec.Category = code;
            });
        if (const auto it = b.values.find("at"); it != b.values.end())
            collecting(errors, [&] {
                // Parsed into locals first, so that "12,z" does not leave the record with a new X
                // and an old Y.
                std::int32_t x = 0, y = 0;
                if (!parsePoint(it->second.second, x, y))
                    r.fail(it->second.first, "at", "expected x,y");
                rec.X = x;
                rec.Y = y;
            });
        records.push_back(rec);
    }
    return records;
}

// A text source: every line of the file is one line of the text.
std::vector<std::string> parseText(const LineReader& r, std::vector<QString>& errors) {
    // Blank lines and lines starting with '#' are kept as text here. A line that cannot be decoded
    // is reported and left out, so the ones after it move up.
    std::vector<std::string> lines;
    const auto& all = r.lines();
    for (std::size_t i = 0; i < all.size(); ++i)
        collecting(errors, [&] {
            lines.push_back(decodeField(r, static_cast<int>(i) + 1, "", all[i], 100000));
        });
    return lines;
}

QString sourcePath(const QString& dir, const char* name) {
    return QDir(dir).filePath(name);
}

} // namespace

// An engaged Error means failure, so callers test it with "if (auto e = ...)". If the file cannot
// be opened, bytes keeps its former content.
Error readFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return path + ": " + file.errorString();
    bytes = file.readAll();
    return std::nullopt;
}

Error writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place of the target at commit(). If any
    // of the three steps fails, the short-circuit skips the rest and the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return path + ": " + file.errorString();
    return std::nullopt;
}

std::vector<QString> readAllSources(const QString& dir, DataSet& set, SourceLines* lines) {
    std::vector<QString> errors;
    SourceLines where;
    where.dir = dir;
    // A missing file is one error; the others are still read.
    const auto read = [&](const char* name, auto parse) {
        QFile file(sourcePath(dir, name));
        if (!file.open(QIODevice::ReadOnly)) {
            errors.push_back(file.fileName() + ": error: " + file.errorString());
            return;
        }
        // The temporary LineReader lives until parse returns, which covers all the views taken
        // from it; what the parsers hand back are copies.
        parse(LineReader(file.fileName(), file.readAll()));
    };
    // Cleared first, so that a source that cannot be opened leaves its part empty instead of
    // holding the caller's earlier records.
    set = DataSet{};
    read(kStreetSource,
         [&](const LineReader& r) { set.streets = parseStreets(r, errors, where.streets); });
    read(kOfficeSource, [&](const LineReader& r) {
        set.offices = parseOrganisations<krum::TOfficeRec, std::uint16_t>(
            r, "office", kOfficeCategories, errors, where.offices);
    });
    read(kFirmSource, [&](const LineReader& r) {
        set.firms = parseOrganisations<krum::TFirmRec, std::int32_t>(r, "firm", kFirmCategories,
                                                                     errors, where.firms);
    });
    const std::pair<const char*, std::vector<std::string>*> texts[] = {
        {kRedStatusSource, &set.redStatus},
        {kBlueStatusSource, &set.blueStatus},
        {kHistorySource, &set.history},
        {kPhonesSource, &set.phones},
    };
    for (const auto& [name, text] : texts)
        read(name, [&](const LineReader& r) { *text = parseText(r, errors); });
    // Handed over even when there were errors, so the places of the records that were read can
    // still be looked up.
    if (lines) *lines = std::move(where);
    return errors;
}

// The first error follows the reading order: streets, offices, firms, then the four texts. The set
// holds whatever could be read even when an error is returned.
Error readSources(const QString& dir, DataSet& set) {
    const auto errors = readAllSources(dir, set);
    if (errors.empty()) return std::nullopt;
    return errors.front();
}

namespace {

QByteArray streetSource(const std::vector<krum::TStreetRec>& streets) {
    std::string out = "# Streets of the city, one a line: name | attr | polyline points x,y.\n"
                      "# attr is the width of the street's band on the map in pixels.\n";
    for (const auto& s : streets) {
        // The extra characters passed here are those parseStreets gives a meaning: the bar that
        // splits fields and the '#' that opens a comment.
        out += cp1251ToSource(s.Name.view(), true, "|#");
        out.append(" | ").append(std::to_string(s.Attr)).append(" |");
        // Drops unused points from the end only; an empty one between used points is written, so
        // positions are kept. With 3 points used of 20, last falls from 20 to 3. With none used,
        // nothing follows the bar, and parseStreets still finds its three fields.
        int last = krum::kStreetPoints;
        while (last > 0 && s.Points[last - 1] == krum::TMapPoint{})
            --last;
        for (int k = 0; k < last; ++k)
            out.append(" ")
                .append(std::to_string(s.Points[k].X))
                .append(",")
                .append(std::to_string(s.Points[k].Y));
        out += "\n";
    }
    return QByteArray::fromStdString(out);
}

template <class Rec>
QByteArray organisationSource(const std::vector<Rec>& records, const std::string& header,
                              const std::vector<std::string>& categories,
                              const std::string& comment) {
    std::string out = comment;
    for (const Rec& r : records) {
        // An empty value is written as a bare "key:" with no trailing space, which parseBlocks
        // reads back as an empty value.
        const auto field = [&](const char* key, const auto& value) {
            out += key;
            out += ":";
            const std::string text = cp1251ToSource(value.view(), true);
            if (!text.empty()) out += " " + text;
            out += "\n";
        };
        out += "\n[" + header + "]\n";
        field("name", r.Name);
        // Widened to one signed type, so that the 16-bit office codes and the signed 32-bit firm
        // codes pass the same test. A negative code or one past the list is written as a number;
        // with a list of 10 names, 9 gives a name and 10 gives "10".
        const auto code = static_cast<long long>(r.Category);
        out +=
            "category: " +
            (code >= 0 && code < static_cast<long long>(categories.size()) ? categories[code]
                                                                           : std::to_string(code)) +
            "\n";
        field("street", r.Street);
        field("house", r.House);
        field("phone", r.Phone);
        field("fax", r.Fax);
        field("note", r.Note);
        out += "at: " + std::to_string(r.X) + "," + std::to_string(r.Y) + "\n";
    }
    return QByteArray::fromStdString(out);
}

QByteArray textSource(const std::vector<std::string>& lines) {
    // Each line gets its own line feed, the last included, so an empty last line survives being
    // read again by LineReader.
    std::string out;
    for (const auto& line : lines)
        out += cp1251ToSource(line) + "\n";
    return QByteArray::fromStdString(out);
}

} // namespace

Error writeSources(const QString& dir, const DataSet& set) {
    if (!QDir().mkpath(dir)) return dir + ": cannot create the directory";
    // All seven contents are built before the first file is written. Writing stops at the first
    // failure: files already written stay new, the rest stay old.
    const std::pair<const char*, QByteArray> files[] = {
        {kStreetSource, streetSource(set.streets)},
        {kOfficeSource,
         organisationSource(set.offices, "office", kOfficeCategories,
                            "# Administrative organisations, one [office] record each.\n")},
        {kFirmSource, organisationSource(set.firms, "firm", kFirmCategories,
                                         "# Commercial organisations, one [firm] record each.\n")},
        {kRedStatusSource, textSource(set.redStatus)},
        {kBlueStatusSource, textSource(set.blueStatus)},
        {kHistorySource, textSource(set.history)},
        {kPhonesSource, textSource(set.phones)},
    };
    for (const auto& [name, bytes] : files)
        if (auto e = writeFile(sourcePath(dir, name), bytes)) return e;
    return std::nullopt;
}

namespace {

// Copies the records as they lie in memory, so the struct layout is the file format: changing a
// field's type, order or packing in Rec changes the files.
template <class Rec> QByteArray recordBytes(const std::vector<Rec>& records) {
    QByteArray out;
    for (const Rec& r : records)
        out.append(reinterpret_cast<const char*>(&r), sizeof r);
    return out;
}

QByteArray textBytes(const std::vector<std::string>& lines) {
    // The lines are already in Windows-1251 and go out byte for byte; the last one gets its CR LF
    // as well.
    QByteArray out;
    for (const auto& line : lines)
        out.append(line.data(), line.size()).append("\r\n");
    return out;
}

} // namespace

Error writeDataFiles(const QString& dir, const DataSet& set) {
    if (!QDir().mkpath(dir)) return dir + ": cannot create the directory";
    QByteArray streets;
    for (const auto& s : set.streets) {
        // Streets are encoded field by field into a buffer of the file's record size instead of
        // being copied from memory like offices and firms.
        std::uint8_t raw[krum::kStreetFileRecordSize];
        krum::encodeStreetRecord(s, raw);
        streets.append(reinterpret_cast<const char*>(raw), sizeof raw);
    }
    const std::pair<const char*, QByteArray> files[] = {
        {krum::kStreetFile, streets},
        {krum::kOfficeFile, recordBytes(set.offices)},
        {krum::kFirmFile, recordBytes(set.firms)},
        {krum::kRedStatusFile, textBytes(set.redStatus)},
        {krum::kHistoryFile, textBytes(set.history)},
        {krum::kPhonesFile, textBytes(set.phones)},
        {krum::kBlueStatusFile, textBytes(set.blueStatus)},
    };
    for (const auto& [name, bytes] : files)
        if (auto e = writeFile(QDir(dir).filePath(name), bytes)) return e;
    return std::nullopt;
}

namespace {

Error failureText(const krum::Failure& f, const QString& path) {
    return path + ": " + QString::fromStdString(f.message);
}

template <class Table, class Rec, class Loader>
Error loadTable(const QString& path, std::vector<Rec>& out, Loader load) {
    // The table is built on the heap and freed on return; the records are copied out of it first.
    auto table = std::make_unique<Table>();
    if (auto f = load(path.toStdString(), *table)) return failureText(*f, path);
    // The table's records start at index 1, so with a count of 3 this copies records 1 to 3. It
    // relies on them lying next to each other in memory. After a failed load out is not touched.
    out.assign(&(*table)[1], &(*table)[1] + table->count());
    return std::nullopt;
}

} // namespace

Error readDataFiles(const QString& dir, DataSet& set) {
    // The parts of set are replaced one after another, so on an error the parts already read are
    // new and the others keep what the caller had.
    const QDir d(dir);
    if (auto e = loadTable<krum::StreetTable>(d.filePath(krum::kStreetFile), set.streets,
                                              krum::loadStreets))
        return e;
    if (auto e = loadTable<krum::OfficeTable>(d.filePath(krum::kOfficeFile), set.offices,
                                              krum::loadOffices))
        return e;
    if (auto e =
            loadTable<krum::FirmTable>(d.filePath(krum::kFirmFile), set.firms, krum::loadFirms))
        return e;
    const std::pair<const char*, std::vector<std::string>*> texts[] = {
        {krum::kRedStatusFile, &set.redStatus},
        {krum::kBlueStatusFile, &set.blueStatus},
        {krum::kHistoryFile, &set.history},
        {krum::kPhonesFile, &set.phones},
    };
    for (const auto& [name, lines] : texts) {
        QByteArray bytes;
        if (auto e = readFile(d.filePath(name), bytes)) return e;
        // Whole lines: the maintainer should see what the program would cut.
        *lines = krum::splitTextLines(std::string_view(bytes.constData(), bytes.size()),
                                      std::numeric_limits<int>::max());
    }
    return std::nullopt;
}

} // namespace krumdata
