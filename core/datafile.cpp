// SPDX-License-Identifier: GPL-3.0-or-later
#include "datafile.h"

#include "readonlyfile.h"

#include <cerrno>
#include <unistd.h>

namespace krum {

// Closes the descriptor on the paths that leave before close(), such as a failed read during
// loading.
RecordFile::~RecordFile() {
    if (fd_ >= 0) ::close(fd_);
}

IoResult RecordFile::open(const std::string& path) {
    if (auto f = openReadOnlyFile(path, fd_, size_)) return f;
    position_ = 0;
    return {};
}

// The size is the one obtained at opening. A leftover shorter than a record does not count as the
// end: with 4-byte records in a 10-byte file, position 8 still gives false and the next read
// fails.
IoResult RecordFile::atEnd(bool& end) {
    if (fd_ < 0) return failureFromErrno(EBADF);
    end = position_ >= size_;
    return {};
}

IoResult RecordFile::read(void* record) {
    if (fd_ < 0) return failureFromErrno(EBADF);
    auto* out = static_cast<std::uint8_t*>(record);
    std::size_t done = 0;
    while (done < recordSize_) {
        // A read may deliver fewer bytes than asked, so the loop continues from where it stopped;
        // position_ counts even the bytes of a record that later proves incomplete.
        const ssize_t n = ::read(fd_, out + done, recordSize_ - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failureFromErrno(errno);
        }
        if (n == 0) return failureOf(kReadBeyondEnd);
        done += static_cast<std::size_t>(n);
        position_ += static_cast<std::uint64_t>(n);
    }
    return {};
}

IoResult RecordFile::close() {
    return closeReadOnlyFile(fd_);
}

namespace {

// The loading rule shared by the three files: store(k, buffer) fills entry k.
template <class Table, std::size_t RecordSize, class Store>
IoResult loadRecordsFrom(const std::string& path, Table& table, Store store) {
    RecordFile file(RecordSize);
    if (auto f = file.open(path)) return f;
    int next = 1;
    for (;;) {
        bool end = false;
        if (auto f = file.atEnd(end)) return f;
        if (end) break;
        // The record is read before the capacity is looked at: an incomplete record after a
        // full table is a read beyond the end, like any other incomplete record.
        std::uint8_t buffer[RecordSize];
        if (auto f = file.read(buffer)) return f;
        // Entries are numbered from 1, so a file of exactly capacity records loads; only one
        // record more fails, with the full table kept.
        if (next > Table::capacity)
            return Failure{
                kTooManyRecords, "More than " + std::to_string(Table::capacity) + " records", {}};
        store(next, buffer);
        // The count follows each stored record, so a failure further on leaves the table holding
        // just the complete records before it.
        table.setCount(next);
        ++next;
    }
    table.setCount(next - 1);
    return file.close();
}

template <class Table, std::size_t RecordSize, class Store>
IoResult loadRecords(const std::string& path, Table& table, Store store) {
    IoResult failure = loadRecordsFrom<Table, RecordSize>(path, table, store);
    // The path is added here once, for failures from opening, reading, closing or the capacity
    // test alike.
    if (failure) failure->path = path;
    return failure;
}

} // namespace

IoResult loadStreets(const std::string& path, StreetTable& streets) {
    // Emptied before the file is opened, so a failed open leaves no entries from an earlier load.
    streets.setCount(0);
    return loadRecords<StreetTable, kStreetFileRecordSize>(
        path, streets, [&](int k, const std::uint8_t(&raw)[kStreetFileRecordSize]) {
            // Street records are converted on the way in, unlike the other two tables, whose
            // records are copied byte for byte.
            streets[k] = convertStreetRecord(raw);
        });
}

IoResult loadOffices(const std::string& path, OfficeTable& offices) {
    offices.setCount(0);
    return loadRecords<OfficeTable, kOfficeFileRecordSize>(
        path, offices, [&](int k, const std::uint8_t(&raw)[kOfficeFileRecordSize]) {
            // raw is a reference to an array, so sizeof gives the whole record size, not that of a
            // pointer.
            std::memcpy(&offices[k], raw, sizeof raw);
        });
}

IoResult loadFirms(const std::string& path, FirmTable& firms) {
    firms.setCount(0);
    return loadRecords<FirmTable, kFirmFileRecordSize>(
        path, firms, [&](int k, const std::uint8_t(&raw)[kFirmFileRecordSize]) {
            std::memcpy(&firms[k], raw, sizeof raw);
        });
}

} // namespace krum
