// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Read-only access to the data files. Every operation reports its failure as
// it returns, so the caller can stop at the first one.

#include "ioerror.h"
#include "tables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace krum {

// The seven data files. The build and the install rules read the names from
// these lines, so they are written here only.
inline constexpr const char* kStreetFile = "00001101.gk";
inline constexpr const char* kOfficeFile = "00001102.gk";
inline constexpr const char* kFirmFile = "00001103.gk";
inline constexpr const char* kRedStatusFile = "00001105.gk";
inline constexpr const char* kHistoryFile = "00001106.gk";
inline constexpr const char* kPhonesFile = "00001107.gk";
inline constexpr const char* kBlueStatusFile = "00001108.gk";
inline constexpr std::array kDataFiles{kStreetFile,  kOfficeFile, kFirmFile,      kRedStatusFile,
                                       kHistoryFile, kPhonesFile, kBlueStatusFile};

// A file of fixed-size records, opened for reading only.
class RecordFile {
  public:
    explicit RecordFile(std::size_t recordSize) : recordSize_(recordSize) {}
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    IoResult open(const std::string& path);
    IoResult atEnd(bool& end);   // compares byte positions
    IoResult read(void* record); // one whole record, or "Read beyond end of file"
    IoResult close();

  private:
    std::size_t recordSize_;
    int fd_ = -1;
    std::uint64_t position_ = 0;
    std::uint64_t size_ = 0;
};

// Loading rule: read records until the end test says the end, each into the
// next entry. A file holding more records than the table stops the load.
IoResult loadStreets(const std::string& path, StreetTable& streets);
IoResult loadOffices(const std::string& path, OfficeTable& offices);
IoResult loadFirms(const std::string& path, FirmTable& firms);

} // namespace krum
