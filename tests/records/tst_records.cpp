// SPDX-License-Identifier: GPL-3.0-or-later
// Record files, the street conversion, text lines, the code page, failures.

#include "cp1251.h"
#include "datafile.h"
#include "ioerror.h"
#include "recordbytes.h"
#include "textfile.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

using namespace krum;
using testdata::int32le;
using testdata::shortString;
using testdata::streetRecord;

// Feeds hand-built bytes to the record loaders, the text line readers and the code page functions,
// and compares what comes back. File tests write their bytes into a temporary directory, load them
// and check both the data kept and the returned IoResult, which tests false on success and
// otherwise carries a message. Data kept before a failure is part of the contract, so several
// tests check it together with the message. Most tests are table-driven, with rows supplied by the
// _data slot of the same name.
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestRecords : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Only builds a path inside the temporary directory. Nothing is created, which lets nthLine
    // use it for a file that must be absent.
    std::string file(const char* name) { return testdata::path(QDir(dir.path()), name); }
    // The name is the same for each call, so a new call replaces the earlier contents. A test must
    // finish with one file before it writes the next.
    std::string write(const QByteArray& bytes) {
        const std::string p = file("data.gk");
        testdata::writeFile(QString::fromStdString(p), bytes);
        return p;
    }

  private slots:
    void streetConversion_data();
    void streetConversion();
    void organisationsHeldAsRead();
    void recordFileEnds_data();
    void recordFileEnds();
    void textLines_data();
    void textLines();
    void textBounds_data();
    void textBounds();
    void nthLine();
    void codePageAgreesWithQt();
    void codePageRejectsWhatItCannotHold();
    void failureMessages_data();
    void failureMessages();
};

void TestRecords::streetConversion_data() {
    QTest::addColumn<QByteArray>("record");
    // Rows must pass an explicit QByteArray for this column: Qt Test stores a bare string literal
    // as a QString, which would not match the column type.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");

    // The first X of 0 ends the polyline. The second point has it, so the length is 1 although a
    // third point follows.
    QTest::newRow("polyline cut at X = 0")
        << streetRecord("A", {{10, 11}, {0, 5}, {30, 31}}) << QByteArray("A") << 1 << 10 << 11;
    // 65536 + 100 keeps 100 and 65536 * 3 + 7 keeps 7; the higher bits of the 32-bit file values
    // are dropped.
    QTest::newRow("only the low 16 bits")
        << streetRecord("B", {{65536 + 100, 65536 * 3 + 7}, {5, 5}}) << QByteArray("B") << 2 << 100
        << 7;
    // The low half of 0x0001FFFF is 0xFFFF, which reads as -1, and 0x8000 reads as -32768.
    QTest::newRow("low 16 bits are signed")
        << streetRecord("C", {{0x0001FFFF, 0x8000}}) << QByteArray("C") << 1 << -1 << -32768;
    // The length byte claims 200, but the field holds 30 characters, so the name stops there and
    // "yz" is not part of it.
    QTest::newRow("length byte above capacity")
        << streetRecord(QByteArray(30, 'x') + "yz", {{1, 1}}, 0, 200) << QByteArray(30, 'x') << 1
        << 1 << 1;
    // The length is 0, yet the point's Y of 40 is still converted and stored.
    QTest::newRow("first point X = 0")
        << streetRecord("D", {{0, 40}, {50, 60}}) << QByteArray("D") << 0 << 0 << 40;
}

void TestRecords::streetConversion() {
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, name);
    QFETCH(int, points);
    QFETCH(int, x1);
    QFETCH(int, y1);
    QCOMPARE(record.size(), int(kStreetFileRecordSize));

    StreetTable streets;
    // The second record has its own Attr of 7. Finding it in streets[2] shows that the loader
    // advanced by exactly one file record; the tables count from 1.
    const std::string p = write(record + streetRecord("Z", {}, 7));
    QVERIFY(!loadStreets(p, streets));
    QCOMPARE(streets.count(), 2);
    const TStreetRec& s = streets[1];
    QCOMPARE(QByteArray(s.Name.view().data(), int(s.Name.size())), name);
    QCOMPARE(polylineLength(s), points);
    QCOMPARE(int(s.Points[0].X), x1);
    QCOMPARE(int(s.Points[0].Y), y1);
    QCOMPARE(int(streets[2].Attr), 7);

    // Writing it back and converting again gives the same record.
    std::uint8_t raw[kStreetFileRecordSize];
    // The comparison is between converted records, not with the original bytes: a file value of
    // 65636 has already become 100, and its upper half cannot be restored.
    encodeStreetRecord(s, raw);
    const TStreetRec again = convertStreetRecord(raw);
    QVERIFY(again.Name == s.Name);
    QVERIFY(again.Points == s.Points);
}

void TestRecords::organisationsHeldAsRead() {
    QByteArray office = shortString("Театр", 30, 250) + shortString("Садовая", 30) +
                        shortString("12", 6) + shortString("", 20) + shortString("note", 250) +
                        shortString("22", 20);
    // The bytes FE FF are little-endian for 0xFFFE. 70000 does not fit in 16 bits, so it shows
    // that these coordinates keep their full width, unlike street points.
    office += QByteArray("\xFE\xFF", 2) + int32le(-5) + int32le(70000);
    QCOMPARE(office.size(), int(kOfficeFileRecordSize));
    OfficeTable offices;
    QVERIFY(!loadOffices(write(office), offices));
    QCOMPARE(offices.count(), 1);
    // The in-memory record must match the file layout byte for byte, including the bytes behind
    // each string's end. Padding or a reordered field in the structure would break this.
    QCOMPARE(std::memcmp(&offices[1], office.constData(), office.size()), 0);
    QCOMPARE(offices[1].Name.size(), std::size_t(30)); // a length byte of 250 is cut
    QCOMPARE(int(offices[1].Category), 0xFFFE);        // unsigned 16 bits
    QCOMPARE(offices[1].X, -5);
    QCOMPARE(offices[1].Y, 70000);

    QByteArray firm = shortString("Firm", 60) + shortString("S", 30) + shortString("1", 10) +
                      shortString("", 20) + shortString("", 250) + shortString("", 20);
    firm += int32le(-1) + int32le(1) + int32le(2);
    FirmTable firms;
    // Two equal records are written so that reading the second one also checks the distance
    // between records.
    QVERIFY(!loadFirms(write(firm + firm), firms));
    QCOMPARE(firms.count(), 2);
    QCOMPARE(firms[2].Category, -1); // signed 32 bits
}

// Whole records read before a failure stay in the table. One record is 192 bytes, so 193 bytes
// give a count of 1 together with the end-of-file message.
void TestRecords::recordFileEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");

    const QByteArray one = streetRecord("A", {{1, 1}});
    QByteArray full;
    for (int i = 0; i < kStreetCapacity; ++i)
        full += one;
    QTest::newRow("empty file") << QByteArray() << 0 << QString();
    QTest::newRow("193 bytes") << one + 'x' << 1 << "Read beyond end of file";
    QTest::newRow("a short record") << one.left(100) << 0 << "Read beyond end of file";
    QTest::newRow("exactly the capacity") << full << kStreetCapacity << QString();
    QTest::newRow("the capacity and a byte")
        << full + 'x' << kStreetCapacity << "Read beyond end of file";
    QTest::newRow("one over the capacity")
        << full + one << kStreetCapacity << "More than 500 records";
    // The excess record is reported first; the incomplete one behind it does not change the
    // message.
    QTest::newRow("one over the capacity and a byte")
        << full + one + 'x' << kStreetCapacity << "More than 500 records";
}

void TestRecords::recordFileEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(QString, message);
    StreetTable streets;
    // The table is checked even when loading fails, because the count must then still cover the
    // records that fitted.
    const IoResult failure = loadStreets(write(bytes), streets);
    QCOMPARE(streets.count(), count);
    QCOMPARE(failure ? QString::fromStdString(failure->message) : QString(), message);
}

void TestRecords::textLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QStringList>("lines");

    // The final CR LF closes "cd" and does not open a third, empty line.
    QTest::newRow("CR LF ends lines")
        << QByteArray("ab\r\ncd\r\n") << 255 << QStringList{"ab", "cd"};
    QTest::newRow("CR alone ends a line") << QByteArray("ab\rcd") << 255 << QStringList{"ab", "cd"};
    QTest::newRow("bare LF is a character")
        << QByteArray("ab\ncd\n") << 255 << QStringList{"ab\ncd\n"};
    // The literal is split after \x1A because a hex escape takes in every hex digit that follows,
    // and "ef" would become part of it.
    QTest::newRow("0x1A ends the text") << QByteArray("ab\r\ncd\x1A"
                                                      "ef\r\n")
                                        << 255 << QStringList{"ab", "cd"};
    // No text before the end mark means no lines at all, not one empty line.
    QTest::newRow("0x1A first") << QByteArray("\x1A"
                                              "ab")
                                << 255 << QStringList{};
    QTest::newRow("empty file") << QByteArray() << 255 << QStringList{};
    QTest::newRow("empty lines count")
        << QByteArray("\r\n\r\nx") << 255 << QStringList{"", "", "x"};
    QTest::newRow("last line without end")
        << QByteArray("a\r\nlast") << 255 << QStringList{"a", "last"};
    // The 45 characters over the limit are discarded up to the line end. They do not spill into a
    // line of their own, so "next" is the second line.
    QTest::newRow("300 characters cut to 255")
        << QByteArray(300, 'x') + "\r\nnext" << 255 << QStringList{QString(255, 'x'), "next"};
    QTest::newRow("status lines cut to 250") << QByteArray(300, 'y') + "\r\n"
                                             << 250 << QStringList{QString(250, 'y')};
}

void TestRecords::textLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxChars);
    QFETCH(QStringList, lines);

    std::vector<std::string> read;
    QVERIFY(!readAllLines(write(bytes), maxChars, read));
    QStringList got;
    // Latin-1 maps each byte to one character, so the comparison is effectively byte by byte and
    // independent of the code page.
    for (const auto& l : read)
        got << QString::fromLatin1(l.data(), int(l.size()));
    QCOMPARE(got, lines);

    // The in-memory splitter keeps the same rules.
    QStringList split;
    for (const auto& l : splitTextLines(bytes.toStdString(), maxChars))
        split << QString::fromLatin1(l.data(), int(l.size()));
    QCOMPARE(split, lines);
}

// A reference text stops at a bound on bytes read and when its reader takes no more lines;
// the lines handed over until then stay.
void TestRecords::textBounds_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The casts in the rows are needed because Qt Test requires the stored type to match the
    // column type exactly; a plain 6 would be an int.
    QTest::addColumn<qulonglong>("maxBytes");
    QTest::addColumn<int>("taken"); // lines the reader takes at most
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");

    const QString noRoom = QStringLiteral("Unable to insert a line");
    // The text is 6 bytes long, so reaching the bound exactly is no failure.
    QTest::newRow("just within the bound")
        << QByteArray("ab\r\ncd") << qulonglong(6) << 10 << QStringList{"ab", "cd"} << QString();
    // The bound counts bytes read, not characters kept. Otherwise the cut at 255 characters would
    // let a line without an end run on. The unfinished line is not handed over.
    QTest::newRow("one endless line")
        << QByteArray(300000, '\0') << qulonglong(100000) << 10 << QStringList{} << noRoom;
    QTest::newRow("the bound inside a later line")
        << QByteArray("ab\r\n") + QByteArray(100000, 'x') << qulonglong(70000) << 10
        << QStringList{"ab"} << noRoom;
    // Reading ends at the third byte, so the 100000 bytes behind the end mark do not count against
    // the bound of 3.
    QTest::newRow("0x1A before the bound") << QByteArray("ab\x1A") + QByteArray(100000, 'x')
                                           << qulonglong(3) << 10 << QStringList{"ab"} << QString();
    // The reader takes two lines and refuses "3". That refusal becomes the failure, and "4" is
    // never delivered.
    QTest::newRow("no room for the third line")
        << QByteArray("1\r2\r3\r4") << qulonglong(100) << 2 << QStringList{"1", "2"} << noRoom;
}

void TestRecords::textBounds() {
    QFETCH(QByteArray, bytes);
    QFETCH(qulonglong, maxBytes);
    QFETCH(int, taken);
    QFETCH(QStringList, lines);
    QFETCH(QString, message);

    QStringList got;
    const IoResult failure = readTextLines(write(bytes), 255, maxBytes, [&](std::string&& line) {
        // Returning false tells readTextLines to stop; the refused line is not stored.
        if (got.size() >= taken) return false;
        got << QString::fromLatin1(line.data(), int(line.size()));
        return true;
    });
    QCOMPARE(got, lines);
    QCOMPARE(failure ? QString::fromStdString(failure->message) : QString(), message);
}

void TestRecords::nthLine() {
    const std::string p = write("one\r\ntwo\r\nthree");
    std::string line;
    QVERIFY(!readNthLine(p, 2, 250, line));
    QCOMPARE(line, std::string("two"));
    QVERIFY(!readNthLine(p, 3, 250, line));
    QCOMPARE(line, std::string("three"));
    QVERIFY(!readNthLine(p, 40, 250, line)); // past the end: an empty line, no failure
    // The variable still held "three", so this also shows that the old text is cleared.
    QCOMPARE(line, std::string());

    const IoResult missing = readNthLine(file("absent.gk"), 1, 250, line);
    QVERIFY(missing);
    QCOMPARE(missing->message, std::string("File not found"));
    QCOMPARE(missing->path, file("absent.gk"));

    // A directory where a file should be is refused, not read as empty.
    const IoResult directory = readNthLine(dir.path().toStdString(), 1, 250, line);
    QVERIFY(directory);
    QCOMPARE(directory->message, std::string("File access denied"));
    StreetTable streets;
    QCOMPARE(loadStreets(dir.path().toStdString(), streets)->message,
             std::string("File access denied"));

    // Neither is a pipe (whose open would wait for a writer) nor a device
    // (which never ends): both are refused at once.
    const std::string fifo = file("pipe.gk");
    // Mode 0600 lets the owner open the pipe, so the refusal below comes from the kind of file and
    // not from its permissions.
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& odd : {fifo, std::string("/dev/zero")}) {
        QCOMPARE(readNthLine(odd, 1, 250, line)->message, std::string("File access denied"));
        QCOMPARE(loadStreets(odd, streets)->message, std::string("File access denied"));
    }
}

void TestRecords::codePageAgreesWithQt() {
    QStringDecoder qt("windows-1251");
    // Qt knows this code page only when its build supports encodings beyond the built-in ones, so
    // the reference is checked before use.
    QVERIFY(qt.isValid());
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString expected = qt.decode(QByteArrayView(&byte, 1));
        const char16_t ours = decodeCp1251Byte(static_cast<unsigned char>(b));
        // Byte 0x98 has no character in Windows-1251. The loop skips the way back for it, since
        // U+FFFD cannot be encoded.
        if (b == 0x98) {
            QCOMPARE(ours, u'\uFFFD');
            continue;
        }
        QCOMPARE(QChar(ours), expected.at(0));
        // Encoding must return the byte that was decoded, so the two directions are exact inverses
        // for the other 255 bytes.
        QCOMPARE(encodeCp1251Char(ours),
                 std::optional<unsigned char>(static_cast<unsigned char>(b)));
    }
    QCOMPARE(cp1251ToUtf8("\xC0\xB8\xA8"), std::string("АёЁ"));
    QCOMPARE(utf8ToCp1251("Ёлка 8 Марта"),
             std::optional<std::string>("\xA8\xEB\xEA\xE0 8 \xCC\xE0\xF0\xF2\xE0"));
}

void TestRecords::codePageRejectsWhatItCannotHold() {
    QCOMPARE(encodeCp1251(u"Крумь"), std::optional<std::string>("\xCA\xF0\xF3\xEC\xFC"));
    // One character without a byte rejects the whole text; the encodable "caf" is not returned in
    // part.
    QCOMPARE(encodeCp1251(u"caf\u00E9"), std::nullopt); // é is not in the code page
    QCOMPARE(encodeCp1251(u"\uFFFD"), std::nullopt);
    QCOMPARE(encodeCp1251(u"\u4E2D"), std::nullopt);
    QCOMPARE(utf8ToCp1251("\xF0\x9F\x98\x80"), std::nullopt);
    QCOMPARE(utf8ToCp1251("\xD0"), std::nullopt); // a sequence cut short

    // One character at a time, four-byte sequences included.
    const std::string text = "Ё\xF0\x9F\x98\x80z";
    std::string again;
    std::size_t i = 0;
    // nextUtf8 moves i past the character it read: here from 0 to 2, 6 and 7. The loop ends only
    // because of that.
    while (i < text.size())
        appendUtf8(again, nextUtf8(text, i));
    QCOMPARE(again, text);
    i = 0;
    // 0x80 can only continue a sequence, so at the start of one it gives kBadUtf8.
    QCOMPARE(nextUtf8("\x80", i), kBadUtf8);
}

void TestRecords::failureMessages_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("message");
    QTest::newRow("ENOENT") << ENOENT << "File not found";
    QTest::newRow("ENOTDIR") << ENOTDIR << "Invalid filename";
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << "Invalid filename";
    QTest::newRow("EMFILE") << EMFILE << "Too many open files";
    QTest::newRow("EACCES") << EACCES << "File access denied";
    QTest::newRow("EISDIR") << EISDIR << "File access denied";
    QTest::newRow("ENXIO") << ENXIO << "Invalid drive";
    // An error without a text of its own is shown with its errno value, which is 5 for EIO on
    // Linux.
    QTest::newRow("EIO keeps its own number") << EIO << "I/O error 5";
    // ENETDOWN is 100 on Linux, and this number must not turn into "Read beyond end of file".
    QTest::newRow("ENETDOWN is no end of file") << ENETDOWN << "I/O error 100";
}

void TestRecords::failureMessages() {
    QFETCH(int, err);
    QFETCH(QString, message);
    QCOMPARE(QString::fromStdString(failureFromErrno(err).message), message);
}

// These tests need no windows, so the program runs with a QCoreApplication and no display.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
