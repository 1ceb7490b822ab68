// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds data-file bytes in tests, so each case shows the bytes that matter.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace testdata {

// Lays out a length byte followed by `capacity` bytes, filled up with zeros. A text longer than
// the capacity is cut, yet the length byte still tells its full size: 5 characters in a capacity
// of 3 give 4 bytes, the first of them 5. A lengthByte of 0 or more is stored as given, so a case
// can make it disagree with the text.
inline QByteArray shortString(const QByteArray& text, int capacity, int lengthByte = -1) {
    QByteArray out(1 + capacity, '\0');
    out[0] = char(lengthByte >= 0 ? lengthByte : text.size());
    for (int i = 0; i < text.size() && i < capacity; ++i)
        out[1 + i] = text[i];
    return out;
}

inline QByteArray int32le(std::int32_t v) {
    QByteArray out(4, '\0');
    // The shifts run on the unsigned value, so a negative number gives its two's complement bytes:
    // -2 becomes FE FF FF FF.
    const auto u = std::uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out[i] = char((u >> (8 * i)) & 0xFF);
    return out;
}

inline QByteArray cp1251(const QString& text) {
    QByteArray out;
    // Only ASCII and the Russian letters have a mapping; any other character becomes '?'. U+042F,
    // for one, gives 0xC0 + 0x1F = 0xDF.
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u < 0x80)
            out.append(char(u));
        else if (u >= 0x410 && u <= 0x44F)
            out.append(char(0xC0 + (u - 0x410)));
        else if (u == 0x401)
            out.append(char(0xA8));
        else if (u == 0x451)
            out.append(char(0xB8));
        else
            out.append('?');
    }
    return out;
}

// A street file record: name, attribute, points (the rest zero).
inline QByteArray streetRecord(const QByteArray& name,
                               std::initializer_list<std::pair<std::int32_t, std::int32_t>> points,
                               int attr = 0, int lengthByte = -1) {
    QByteArray rec = shortString(name, 30, lengthByte);
    rec.append(char(attr));
    int n = 0;
    for (const auto& [x, y] : points) {
        rec.append(int32le(x));
        rec.append(int32le(y));
        ++n;
    }
    // Fills up to 20 points of 8 bytes, so a record is 31 + 1 + 160 = 192 bytes. Give at most 20
    // points, or the record outgrows that size.
    rec.append(QByteArray(8 * (20 - n), '\0'));
    return rec;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline std::string path(const QDir& dir, const char* name) {
    return dir.filePath(QString::fromLatin1(name)).toStdString();
}

// Copies the small shipped test set into dir.
inline bool copyTestSet(const QDir& dir) {
    const QDir src(QStringLiteral(KRUM_TEST_DATA_DIR));
    // QFile::copy does not overwrite, so a file of the same name already in dir makes this return
    // false, with the earlier copies left in place.
    for (const QString& name : src.entryList({QStringLiteral("*.gk")}, QDir::Files))
        if (!QFile::copy(src.filePath(name), dir.filePath(name))) return false;
    return true;
}

} // namespace testdata
