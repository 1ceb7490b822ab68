// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer.h"

#include "fonts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>

#include <cups/cups.h>
#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// One piece of a zlib stream made on several threads: raw deflate data that ends on a byte
// boundary (a sync flush) unless it is the last, and the piece's Adler-32.
struct DeflatedPiece {
    const uchar* data = nullptr;
    qsizetype size = 0;
    bool last = false;
    QByteArray deflated;
    uLong adler = 0;
    bool ok = false;
};

void deflatePiece(DeflatedPiece& piece, int level) noexcept {
    try {
        z_stream stream{};
        if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return;
        // The bound is for a finished stream; a sync flush adds an empty block of five bytes.
        piece.deflated.resize(qsizetype(deflateBound(&stream, uLong(piece.size))) + 16);
        stream.next_in = const_cast<Bytef*>(piece.data);
        stream.avail_in = uInt(piece.size);
        stream.next_out = reinterpret_cast<Bytef*>(piece.deflated.data());
        stream.avail_out = uInt(piece.deflated.size());
        const int result = deflate(&stream, piece.last ? Z_FINISH : Z_SYNC_FLUSH);
        piece.ok = piece.last ? result == Z_STREAM_END
                              : result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
        piece.deflated.resize(qsizetype(stream.total_out));
        deflateEnd(&stream);
        piece.adler = adler32(adler32(0, nullptr, 0), piece.data, uInt(piece.size));
    } catch (const std::bad_alloc&) {
        piece.ok = false; // the whole call fails, as zlib's own would without memory
    }
}

// The data compressed in Qt's format (its length big-endian in four bytes, then the zlib
// stream), in pieces each deflated on a thread of its own. Every piece starts without the data
// before it as history, which costs a little of the ratio.
QByteArray deflatedInPieces(const uchar* data, qsizetype size, int level, int count) {
    std::vector<DeflatedPiece> pieces(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto& piece = pieces[std::size_t(i)];
        const qsizetype from = size * i / count;
        piece.data = data + from;
        piece.size = size * (i + 1) / count - from;
        piece.last = i == count - 1;
    }
    {
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            try {
                helpers.emplace_back([&piece = pieces[i], level] { deflatePiece(piece, level); });
            } catch (const std::system_error&) {
                deflatePiece(pieces[i], level); // no thread to be had: on this one, then
            }
        }
        deflatePiece(pieces.front(), level);
    }
    qsizetype length = 4 + 2 + 4;
    uLong adler = adler32(0, nullptr, 0);
    for (const auto& piece : pieces) {
        if (!piece.ok) return {};
        length += piece.deflated.size();
        adler = adler32_combine(adler, piece.adler, z_off_t(piece.size));
    }
    QByteArray stream;
    stream.reserve(length);
    char bigEndian[4];
    qToBigEndian(quint32(size), bigEndian);
    stream.append(bigEndian, 4);
    // The zlib header: deflate with a 32 KB window, the level's class, and the check bits.
    const int levelClass = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
    const int header = (0x78 << 8) | (levelClass << 6);
    stream.append(char(0x78)).append(char((levelClass << 6) + 31 - header % 31));
    for (const auto& piece : pieces)
        stream.append(piece.deflated);
    qToBigEndian(quint32(adler), bigEndian);
    return stream.append(bigEndian, 4);
}

} // namespace

// Qt's PDF engine compresses every picture of a job through qCompress at zlib's default level:
// for the page's map, about 6 MB of pixels, that was 55-60 ms of the 100 before the job reached
// the queue. Defined here, this one takes Qt's place in the program: a call that leaves the
// level to the library gets the fastest, 2.5 times faster for these pixels and still lossless
// (the job about a third larger, which the local queue takes in a millisecond or two), and a
// large picture is compressed in pieces on up to four threads. The result keeps Qt's format:
// the length big-endian in four bytes, then the zlib stream.
QByteArray qCompress(const uchar* data, qsizetype nbytes, int compressionLevel) {
    constexpr qsizetype kHeaderSize = 4;
    constexpr qsizetype kPieceBytes = 128 * 1024; // the least worth a thread of its own
    constexpr qsizetype kMostPieces = 4;
    if (nbytes < 0 || quint64(nbytes) > quint64(std::numeric_limits<quint32>::max())) return {};
    const int level = compressionLevel < 0 ? Z_BEST_SPEED : std::min(compressionLevel, 9);
    const qsizetype processors = std::max(1u, std::thread::hardware_concurrency());
    const auto pieces = std::min({nbytes / kPieceBytes, kMostPieces, processors});
    if (pieces > 1) return deflatedInPieces(data, nbytes, level, int(pieces));
    uLongf length = compressBound(uLong(nbytes));
    QByteArray compressed(kHeaderSize + qsizetype(length), Qt::Uninitialized);
    qToBigEndian(quint32(nbytes), compressed.data());
    if (compress2(reinterpret_cast<Bytef*>(compressed.data() + kHeaderSize), &length, data,
                  uLong(nbytes), level) != Z_OK)
        return {};
    compressed.resize(kHeaderSize + qsizetype(length));
    return compressed;
}

namespace krum::platform {

namespace {
constexpr int kPageResolution = 300; // dots per inch
constexpr int kBandRows = 256;       // at most, in a band of a picture in the job
constexpr int kBandOverlap = 16;     // rows a band repeats of the one above
} // namespace

void drawTextTopLeft(QPainter& painter, const QPoint& topLeft, const QString& text) {
    painter.drawText(topLeft + QPoint(0, painter.fontMetrics().ascent()), text);
}

QImage stretchedRows(const QImage& image, const QRect& imageRect, const QSize& size, int firstRow,
                     int rowCount) {
    QImage rows(size.width(), rowCount, QImage::Format_RGB32);
    if (rows.isNull()) return rows;
    const QRgb white = qRgb(255, 255, 255);
    if (size.isEmpty() || imageRect.isEmpty()) {
        rows.fill(white);
        return rows;
    }
    const QImage source = image.format() == QImage::Format_RGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    // Target pixel x shows source pixel floor((x + 0.5) * sw / tw), in exact integers: Qt's
    // own stretch rounds a few rows and columns the other way.
    const auto sourceOf = [](int t, int sourceSize, int targetSize) {
        return static_cast<int>((2LL * t + 1) * sourceSize / (2LL * targetSize));
    };
    const int width = size.width();
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[std::size_t(x)] = imageRect.left() + sourceOf(x, imageRect.width(), width);
    // The stretch keeps the columns' order, so those that fall on the image are one run; what
    // lies outside the image is blank paper, at the same stretch as the rest.
    int from = 0;
    while (from < width && columns[std::size_t(from)] < 0)
        ++from;
    int to = width;
    while (to > from && columns[std::size_t(to - 1)] >= source.width())
        --to;
    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    int previousSource = -1;
    for (int y = 0; y < rowCount; ++y) {
        auto* out = reinterpret_cast<QRgb*>(rows.scanLine(y));
        const int sy = imageRect.top() + sourceOf(firstRow + y, imageRect.height(), size.height());
        // Enlarged, most rows repeat the one above.
        if (y > 0 && sy == previousSource) {
            std::memcpy(out, rows.constScanLine(y - 1), rowBytes);
            continue;
        }
        previousSource = sy;
        if (sy < 0 || sy >= source.height()) {
            std::fill(out, out + width, white);
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        std::fill(out, out + from, white);
        for (int x = from; x < to; ++x)
            out[x] = in[columns[std::size_t(x)]];
        std::fill(out + to, out + width, white);
    }
    return rows;
}

QImage stretchedUnsmoothed(const QImage& image, const QRect& imageRect, const QSize& size) {
    return stretchedRows(image, imageRect, size, 0, size.height());
}

void drawImageUnsmoothed(QPainter& painter, const QRect& target, const QImage& image,
                         const QRect& imageRect) {
    if (target.isEmpty() || imageRect.isEmpty()) return;
    painter.drawImage(target.topLeft(), stretchedUnsmoothed(image, imageRect, target.size()));
}

namespace {

// libcups, loaded on the first print only: linked into the program it would bring some twenty
// more shared libraries (TLS, Kerberos, service discovery) that every start would pay for.
struct CupsLibrary {
    decltype(&::cupsAddOption) addOption = nullptr;
    decltype(&::cupsCancelJob2) cancelJob2 = nullptr;
    decltype(&::cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&::cupsCreateJob) createJob = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    decltype(&::cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsFreeOptions) freeOptions = nullptr;
    decltype(&::cupsGetDestMediaDefault) getDestMediaDefault = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsServer) server = nullptr;
    decltype(&::cupsSetPasswordCB2) setPasswordCB2 = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
};

template <typename Function> bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Null when the printing system's client library is not installed or lacks a function: then
// there is no printing system to reach, as when no scheduler answers.
const CupsLibrary* cupsLibrary() {
    static const std::optional<CupsLibrary> loaded = []() -> std::optional<CupsLibrary> {
        void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return std::nullopt;
        CupsLibrary cups;
        const bool complete =
            resolve(library, "cupsAddOption", cups.addOption) &&
            resolve(library, "cupsCancelJob2", cups.cancelJob2) &&
            resolve(library, "cupsCopyDestInfo", cups.copyDestInfo) &&
            resolve(library, "cupsCreateJob", cups.createJob) &&
            resolve(library, "cupsEncryption", cups.encryption) &&
            resolve(library, "cupsFinishDocument", cups.finishDocument) &&
            resolve(library, "cupsFreeDestInfo", cups.freeDestInfo) &&
            resolve(library, "cupsFreeDests", cups.freeDests) &&
            resolve(library, "cupsFreeOptions", cups.freeOptions) &&
            resolve(library, "cupsGetDestMediaDefault", cups.getDestMediaDefault) &&
            resolve(library, "cupsGetNamedDest", cups.getNamedDest) &&
            resolve(library, "cupsServer", cups.server) &&
            resolve(library, "cupsSetPasswordCB2", cups.setPasswordCB2) &&
            resolve(library, "cupsStartDocument", cups.startDocument) &&
            resolve(library, "cupsWriteRequestData", cups.writeRequestData) &&
            resolve(library, "httpClose", cups.httpClose) &&
            resolve(library, "httpConnect2", cups.httpConnect2) &&
            resolve(library, "httpSetTimeout", cups.httpSetTimeout) &&
            resolve(library, "ippPort", cups.ippPort);
        if (!complete) return std::nullopt;
        return cups; // the library stays loaded for the rest of the run
    }();
    return loaded ? &*loaded : nullptr;
}

// The library loaded ahead on a thread of its own, joined at exit.
std::jthread libraryLoader;

// Only after a connection opened, which needs the library.
const CupsLibrary& cups() {
    const CupsLibrary* library = cupsLibrary();
    Q_ASSERT(library); // every caller holds an open connection
    return *library;
}

// One connection to the printing system; each answer is awaited until a deadline at most.
class SchedulerConnection {
  public:
    SchedulerConnection() = default;
    ~SchedulerConnection() {
        if (m_http) cups().httpClose(m_http);
    }
    SchedulerConnection(const SchedulerConnection&) = delete;
    SchedulerConnection& operator=(const SchedulerConnection&) = delete;

    // False when no printing system takes the connection.
    bool open() {
        if (!cupsLibrary()) return false;
        refusePasswords();
        m_http =
            cups().httpConnect2(cups().server(), cups().ippPort(), nullptr, AF_UNSPEC,
                                cups().encryption(), 1, SystemPrinter::kAnswerTimeoutMs, nullptr);
        if (!m_http) return false;
        // libcups asks keepWaiting() after each quiet interval; it gives up at the deadline.
        cups().httpSetTimeout(m_http, kPollSeconds, &SchedulerConnection::keepWaiting, this);
        return true;
    }

    // The next request gets the whole allowance again.
    http_t* forAnswer() {
        m_deadline.setRemainingTime(SystemPrinter::kAnswerTimeoutMs);
        return m_http;
    }

    bool timedOut() const { return m_timedOut; }

    // A queue that wants a password is a printer error, never a prompt on the terminal that
    // would stop the program while it waits for an answer nobody gives. libcups keeps the
    // callback per thread: each thread that makes requests sets it.
    static void refusePasswords() {
        cups().setPasswordCB2([](const char*, http_t*, const char*, const char*,
                                 void*) -> const char* { return nullptr; },
                              nullptr);
    }

  private:
    static constexpr double kPollSeconds = 0.25;

    static int keepWaiting(http_t*, void* self) {
        auto* connection = static_cast<SchedulerConnection*>(self);
        if (!connection->m_deadline.hasExpired()) return 1;
        connection->m_timedOut = true;
        return 0;
    }

    http_t* m_http = nullptr;
    QDeadlineTimer m_deadline{SystemPrinter::kAnswerTimeoutMs};
    bool m_timedOut = false;
};

// The queue's default paper and its printable area.
std::optional<QPageLayout> defaultPageLayout(SchedulerConnection& connection, cups_dest_t* dest) {
    cups_dinfo_t* info = cups().copyDestInfo(connection.forAnswer(), dest);
    if (!info) return std::nullopt;
    cups_size_t size{};
    const bool known = cups().getDestMediaDefault(connection.forAnswer(), dest, info, 0, &size);
    cups().freeDestInfo(info);
    if (!known || size.width <= 0 || size.length <= 0) return std::nullopt;
    // libcups gives hundredths of a millimetre.
    const auto mm = [](int hundredths) { return hundredths / 100.0; };
    const QPageSize page(QSizeF(mm(size.width), mm(size.length)), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(page, QPageLayout::Portrait,
                       QMarginsF(mm(size.left), mm(size.top), mm(size.right), mm(size.bottom)),
                       QPageLayout::Millimeter);
}

// A job in the queue, with no document yet; 0 when the queue refused it.
int createJob(SchedulerConnection& connection, const QByteArray& destination) {
    // Qt leaves a portrait page without an orientation, and a queue whose own default is
    // landscape would then turn it.
    cups_option_t* options = nullptr;
    const int count = cups().addOption("orientation-requested", "3", 0, &options);
    const int job =
        cups().createJob(connection.forAnswer(), destination.constData(), nullptr, count, options);
    cups().freeOptions(count, options);
    return job;
}

} // namespace

// The job asked of the queue on a thread of its own while the page is drawn: the scheduler
// takes some 7 ms to answer, as long as a third of the page's drawing.
struct SystemPrinter::JobCreation {
    QByteArray destination;
    SchedulerConnection connection;
    bool opened = false;
    int job = 0;
    std::jthread worker; // the last member, so that it ends first

    explicit JobCreation(QByteArray name) : destination(std::move(name)) {
        worker = std::jthread([this] {
            opened = connection.open();
            if (opened) job = createJob(connection, destination);
        });
    }

    // Once the drawing is over; the connection is this thread's from now on.
    void finish() {
        if (worker.joinable()) worker.join();
        if (opened) SchedulerConnection::refusePasswords();
    }

    // A job that will get no document would wait in the queue for one.
    void cancel() {
        finish();
        if (job != 0 && !connection.timedOut())
            cups().cancelJob2(connection.forAnswer(), destination.constData(), job, 0);
        job = 0;
    }
};

void loadPrintingSystemAhead() {
    if (!libraryLoader.joinable()) libraryLoader = std::jthread([] { cupsLibrary(); });
}

SystemPrinter::SystemPrinter() = default;
SystemPrinter::~SystemPrinter() {
    if (m_painter) m_painter->end();
    if (m_creation) m_creation->cancel();
}

bool SystemPrinter::chooseDefaultPrinter() {
    if (isPrinting()) return fail(kPrintingInProgress);
    if (!m_destination.isEmpty()) return succeed();
    SchedulerConnection connection;
    // No printing system to reach is no printer installed.
    if (!connection.open()) return fail(kOperationNotSupported);
    cups_dest_t* dest = cups().getNamedDest(connection.forAnswer(), nullptr, nullptr);
    if (!dest) return fail(connection.timedOut() ? kPrinterNotResponding : kOperationNotSupported);
    const std::optional<QPageLayout> layout = defaultPageLayout(connection, dest);
    const QString name = QString::fromUtf8(dest->name);
    cups().freeDests(1, dest);
    if (connection.timedOut()) return fail(kPrinterNotResponding);
    // A queue that does not tell its paper gets A4 with no margins.
    m_layout = layout.value_or(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                           QMarginsF(), QPageLayout::Millimeter));
    m_destination = name;
    return succeed();
}

bool SystemPrinter::setPortrait() {
    if (isPrinting()) return fail(kPrintingInProgress);
    if (m_destination.isEmpty()) return fail(kOperationNotSupported);
    m_layout.setOrientation(QPageLayout::Portrait); // the job asks the queue for it too
    return succeed();
}

void SystemPrinter::setFontFace(const QString& face) {
    m_face = face;
    if (m_painter) {
        QFont font = m_painter->font();
        font.setFamily(substituteFace(face));
        m_painter->setFont(font);
    }
}

bool SystemPrinter::beginJob() {
    if (isPrinting()) return fail(kPrintingInProgress);
    if (m_destination.isEmpty()) return fail(kOperationNotSupported);
    auto document = std::make_unique<QByteArray>();
    auto buffer = std::make_unique<QBuffer>(document.get());
    buffer->open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(buffer.get());
    // Page coordinates are device pixels, and the page's fixed layout was made for an ordinary
    // laser printer: at Qt's usual 1200 dpi the map would shrink to a few centimetres and the
    // default-sized texts would run into each other.
    writer->setResolution(kPageResolution);
    writer->setPageLayout(m_layout); // page coordinates start at the printable area
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get())) return fail(kOperationNotSupported);
    m_document = std::move(document);
    m_buffer = std::move(buffer);
    m_writer = std::move(writer);
    m_painter = std::move(painter);
    if (!m_face.isEmpty()) setFontFace(m_face);
    m_creation = std::make_unique<JobCreation>(m_destination.toUtf8());
    return succeed();
}

bool SystemPrinter::isPrinting() const {
    return m_painter != nullptr;
}

void SystemPrinter::drawText(const QPoint& topLeft, const QString& text) {
    Q_ASSERT(m_painter); // only inside a job
    drawTextTopLeft(*m_painter, topLeft, text);
}

void SystemPrinter::copyImage(const QRect& pageRect, const QImage& image, const QRect& imageRect) {
    Q_ASSERT(m_painter); // only inside a job
    if (pageRect.isEmpty() || imageRect.isEmpty()) return;
    // Stretched here, so the job holds exactly the pixels of the page, and kept lossless: the
    // PDF engine would otherwise store the pictures as JPEG.
    m_painter->save();
    m_painter->setRenderHint(QPainter::LosslessImageRendering, true);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // In bands of rows, each made, handed over and dropped in turn: the page's map whole held
    // some 15 MB at once (the stretch, and the PDF engine's copies of its colours and of its
    // alpha). A band after the first starts with the last rows of the band above again, so
    // that a viewer that smooths pictures, and with them their edges, shows no seam.
    const int rows = pageRect.height();
    const int bands = (rows + kBandRows - 1) / kBandRows;
    for (int band = 0; band < bands; ++band) {
        const int first = band * rows / bands;
        const int top = std::max(0, first - kBandOverlap);
        const int end = (band + 1) * rows / bands;
        m_painter->drawImage(pageRect.topLeft() + QPoint(0, top),
                             stretchedRows(image, imageRect, pageRect.size(), top, end - top));
    }
    m_painter->restore();
}

bool SystemPrinter::endJob() {
    if (!m_painter) return succeed();
    const bool ended = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_buffer.reset();
    const std::unique_ptr<QByteArray> document = std::move(m_document);
    const std::unique_ptr<JobCreation> creation = std::move(m_creation);
    if (!ended) {
        creation->cancel();
        return fail(kOperationNotSupported);
    }
    return spool(*creation, *document) ? succeed() : false;
}

// Hands the document to the job created for it, and reports whether the queue took it whole.
bool SystemPrinter::spool(JobCreation& creation, const QByteArray& document) {
    creation.finish();
    if (!creation.opened) return fail(kPrinterNotResponding);
    SchedulerConnection& connection = creation.connection;
    const auto refused = [&] {
        return fail(connection.timedOut() ? kPrinterNotResponding : kJobNotAccepted);
    };
    if (creation.job == 0) return refused();
    const char* name = creation.destination.constData();
    const bool sent =
        cups().startDocument(connection.forAnswer(), name, creation.job, nullptr, CUPS_FORMAT_PDF,
                             1) == HTTP_STATUS_CONTINUE &&
        cups().writeRequestData(connection.forAnswer(), document.constData(),
                                static_cast<size_t>(document.size())) == HTTP_STATUS_CONTINUE &&
        cups().finishDocument(connection.forAnswer(), name) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (sent) return true;
    refused();
    // A job the queue holds only in part would print nothing or half a page.
    creation.cancel();
    return false;
}

namespace {
Printer* replacement = nullptr;
std::unique_ptr<SystemPrinter> systemPrinter;
} // namespace

Printer& printer() {
    if (replacement) return *replacement;
    if (!systemPrinter) {
        systemPrinter = std::make_unique<SystemPrinter>();
        // A QPrinter must go before the application does, not with the other statics.
        qAddPostRoutine([] { systemPrinter.reset(); });
    }
    return *systemPrinter;
}

void setPrinter(Printer* testPrinter) {
    replacement = testPrinter;
}

} // namespace krum::platform
