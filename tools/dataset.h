// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A data set in memory, as the seven data files hold it, and its two forms
// on disk: the editable sources (data/*.txt, UTF-8) and the data files
// (Windows-1251 records and lines).

#include "records.h"

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace krumdata {

struct DataSet {
    std::vector<krum::TStreetRec> streets; // in file order, not sorted
    std::vector<krum::TOfficeRec> offices;
    std::vector<krum::TFirmRec> firms;
    std::vector<std::string> redStatus; // Windows-1251 lines
    std::vector<std::string> blueStatus;
    std::vector<std::string> history;
    std::vector<std::string> phones;
};

// Source file names inside a source directory.
inline constexpr const char* kStreetSource = "streets.txt";
inline constexpr const char* kOfficeSource = "offices.txt";
inline constexpr const char* kFirmSource = "firms.txt";
inline constexpr const char* kRedStatusSource = "status-red.txt";
inline constexpr const char* kBlueStatusSource = "status-blue.txt";
inline constexpr const char* kHistorySource = "history.txt";
inline constexpr const char* kPhonesSource = "phones.txt";

// The category lists of the two directories, in code order (UTF-8).
extern const std::vector<std::string> kOfficeCategories;
extern const std::vector<std::string> kFirmCategories;

// A failure while reading or writing: one line naming file, line and field.
using Error = std::optional<QString>;

// Where each record of a data set read from the sources stands in them.
struct SourceLines {
    QString dir;
    std::vector<int> streets; // line of each street, in file order
    struct Block {
        int line = 0;                   // its [office] or [firm] line
        std::map<std::string, int> key; // line of each field given ("name", "at", ...)
    };
    std::vector<Block> offices, firms;
};

// Reads every source file and reports every error it finds, one line each
// naming file, line and field; an empty list is success. `lines`, if given,
// learns where each record stands.
std::vector<QString> readAllSources(const QString& dir, DataSet& set, SourceLines* lines = nullptr);
// The same, giving the first error only.
Error readSources(const QString& dir, DataSet& set);
Error writeSources(const QString& dir, const DataSet& set);

// The seven data files: records as laid out on disk, texts with CR LF ends.
Error writeDataFiles(const QString& dir, const DataSet& set);
// Reads them with the program's own loaders (texts whole, lines not cut).
Error readDataFiles(const QString& dir, DataSet& set);

Error writeFile(const QString& path, const QByteArray& bytes);
Error readFile(const QString& path, QByteArray& bytes);

} // namespace krumdata
