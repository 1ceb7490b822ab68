// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Validation of a data set against what the program relies on.

#include "grid.h"
#include "tables.h"

#include <QImage>
#include <QString>

#include <vector>

namespace krumdata {

struct SourceLines;

// A note says what could not be checked; it fails nothing.
enum class Severity { Error, Warning, Note };

struct Finding {
    Severity severity = Severity::Error;
    QString file;   // the data file, relative to the data directory
    int record = 0; // record or line number from 1 (records in file order); 0 for the whole file
    QString field;  // empty for the whole record
    QString message;
    QString subject;    // the name of the street or organisation of the record, if it has one
    QString source;     // the source file the record came from, when known
    int sourceLine = 0; // its line there, 0 for the whole file
    bool isError() const { return severity == Severity::Error; }
    // One line, "where: error: 'name': field F: what", where is "FILE:LINE" of the source
    // when known, otherwise the data file with the record or line.
    QString text() const;
};

struct CheckSummary {
    int streets = 0;
    int organisations = 0;
};

// Checks the seven data files in dir, and against the map picture
// pictures/map.bmp (a note says why when it cannot). The counts of what was
// read go to summary.
std::vector<Finding> checkDataDir(const QString& dir, CheckSummary* summary = nullptr);

// Points each finding at the source line its record came from, for a data
// set built from the sources that `lines` describes.
void locateInSources(std::vector<Finding>& findings, const SourceLines& lines);

// "1 error", "2 errors": counts in the tool's messages.
QString counted(long long n, const char* one, const char* many);

// The program's hit test (krum::streetHitAt), drawn here as the window draws
// it: segment by segment, point k to k-1, XOR with the hit-test pen, on a
// surface of the map's size. Gives the street found, 0 for none.
class PressTester {
  public:
    explicit PressTester(const krum::StreetTable& sorted);
    int streetAt(QPoint at);
    const krum::StreetGridIndex& grid() const { return grid_; }

  private:
    bool covers(const krum::TStreetRec& s, QPoint at);
    const krum::StreetTable& streets_;
    krum::StreetGridIndex grid_;
    QImage surface_;
};

// Middle of the segment from point k-1 to point k (k from 2), truncated.
QPoint segmentMiddle(const krum::TStreetRec& s, int k);

struct PressMiss {
    int street = 0;      // number in the sorted table
    QPoint tried;        // middle of its longest segment
    int foundStreet = 0; // what a press there finds instead (0: nothing)
};

// Streets with a segment of at least 20 pixels of which no segment middle
// finds them.
std::vector<PressMiss> unfindableStreets(const krum::StreetTable& sorted);

// Streets listed in each cell, counted without the table's cap of 70.
std::array<int, krum::kGridCells> cellCounts(const krum::StreetTable& streets);

} // namespace krumdata
