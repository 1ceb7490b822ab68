// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer.h"

#include "fonts.h"

#include "ioerror.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cups/cups.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace krum::platform {

namespace {
constexpr int kPageResolution = 300; // dots per inch
constexpr int kBandRows = 128;       // at most, in a band of a picture in the job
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
    // An 8-bit picture is read through its colour table, without a copy in RGB32.
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const QImage source = indexed || image.format() == QImage::Format_RGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    const QList<QRgb> colours = indexed ? source.colorTable() : QList<QRgb>();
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
        std::fill(out, out + from, white);
        if (indexed) {
            const uchar* in = source.constScanLine(sy);
            for (int x = from; x < to; ++x)
                out[x] = colours.value(in[columns[std::size_t(x)]], white);
        } else {
            const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
            for (int x = from; x < to; ++x)
                out[x] = in[columns[std::size_t(x)]];
        }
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
    decltype(&::cupsCancelJob2) cancelJob2 = nullptr;
    decltype(&::cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    decltype(&::cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsGetDestMediaDefault) getDestMediaDefault = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsGetResponse) getResponse = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;
    decltype(&::cupsServer) server = nullptr;
    decltype(&::cupsSendRequest) sendRequest = nullptr;
    decltype(&::cupsSetPasswordCB2) setPasswordCB2 = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsUser) user = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::httpGetFd) httpGetFd = nullptr;
    decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
    decltype(&::ippAddInteger) addInteger = nullptr;
    decltype(&::ippAddString) addString = nullptr;
    decltype(&::ippDelete) deleteIpp = nullptr;
    decltype(&::ippFindAttribute) findAttribute = nullptr;
    decltype(&::ippGetInteger) getInteger = nullptr;
    decltype(&::ippGetStatusCode) getStatusCode = nullptr;
    decltype(&::ippNewRequest) newRequest = nullptr;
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
            resolve(library, "cupsCancelJob2", cups.cancelJob2) &&
            resolve(library, "cupsCopyDestInfo", cups.copyDestInfo) &&
            resolve(library, "cupsEncryption", cups.encryption) &&
            resolve(library, "cupsFinishDocument", cups.finishDocument) &&
            resolve(library, "cupsFreeDestInfo", cups.freeDestInfo) &&
            resolve(library, "cupsFreeDests", cups.freeDests) &&
            resolve(library, "cupsGetDestMediaDefault", cups.getDestMediaDefault) &&
            resolve(library, "cupsGetNamedDest", cups.getNamedDest) &&
            resolve(library, "cupsGetResponse", cups.getResponse) &&
            resolve(library, "cupsLastError", cups.lastError) &&
            resolve(library, "cupsServer", cups.server) &&
            resolve(library, "cupsSendRequest", cups.sendRequest) &&
            resolve(library, "cupsSetPasswordCB2", cups.setPasswordCB2) &&
            resolve(library, "cupsStartDocument", cups.startDocument) &&
            resolve(library, "cupsUser", cups.user) &&
            resolve(library, "cupsWriteRequestData", cups.writeRequestData) &&
            resolve(library, "httpClose", cups.httpClose) &&
            resolve(library, "httpConnect2", cups.httpConnect2) &&
            resolve(library, "httpGetFd", cups.httpGetFd) &&
            resolve(library, "httpSetTimeout", cups.httpSetTimeout) &&
            resolve(library, "ippAddInteger", cups.addInteger) &&
            resolve(library, "ippAddString", cups.addString) &&
            resolve(library, "ippDelete", cups.deleteIpp) &&
            resolve(library, "ippFindAttribute", cups.findAttribute) &&
            resolve(library, "ippGetInteger", cups.getInteger) &&
            resolve(library, "ippGetStatusCode", cups.getStatusCode) &&
            resolve(library, "ippNewRequest", cups.newRequest) &&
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

} // namespace

// What a job's thread shares with the printer that started it. Everything but the connection
// watch is the thread's from its start until it ends, and the printer's after.
struct SystemPrinter::Job {
    ChosenPrinter chosen;
    QString face;
    std::vector<PageItem> items;
    QString failure; // the answer

    // The thread's connection, for the deadline to cut: shutdown(2) ends every wait on it at
    // once, a trickle of answers included, where libcups's own limit only sees silence.
    void watch(int fd) {
        const std::lock_guard lock(mutex_);
        fd_ = fd;
        if (cut_ && fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }
    // Before the connection is closed, so that its number, free again, is never cut.
    void unwatch() { watch(-1); }
    // This connection and any the thread opens later.
    void cut() {
        const std::lock_guard lock(mutex_);
        cut_ = true;
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }
    bool wasCut() const {
        const std::lock_guard lock(mutex_);
        return cut_;
    }

    // The thread's last step: the answer queued to the printer, unless the printer has gone.
    template <typename Post> void finish(Post post) {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        if (!orphaned_) post();
        finishedChanged_.notify_all();
    }
    bool waitFinished(int milliseconds) {
        std::unique_lock lock(mutex_);
        return finishedChanged_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                         [this] { return finished_; });
    }
    // The printer goes while the thread still runs (a wait no cut reaches, such as a name
    // lookup): the thread is left to end with the process, its answer to nobody.
    bool orphanUnlessFinished() {
        const std::lock_guard lock(mutex_);
        orphaned_ = !finished_;
        return orphaned_;
    }

    std::jthread thread; // joined by the printer once finished

  private:
    mutable std::mutex mutex_;
    std::condition_variable finishedChanged_;
    int fd_ = -1;
    bool cut_ = false;
    bool finished_ = false;
    bool orphaned_ = false;
};

namespace {

// One connection to the printing system, opened by a job's thread and watched by its
// deadline; each answer is awaited a few seconds at most.
class SchedulerConnection {
  public:
    explicit SchedulerConnection(SystemPrinter::Job& job) : job_(job) {}
    ~SchedulerConnection() {
        if (!http_) return;
        job_.unwatch();
        cups().httpClose(http_);
    }
    SchedulerConnection(const SchedulerConnection&) = delete;
    SchedulerConnection& operator=(const SchedulerConnection&) = delete;

    // False when no printing system takes the connection.
    bool open() {
        if (!cupsLibrary()) return false;
        refusePasswords();
        http_ =
            cups().httpConnect2(cups().server(), cups().ippPort(), nullptr, AF_UNSPEC,
                                cups().encryption(), 1, SystemPrinter::kAnswerTimeoutMs, nullptr);
        if (!http_) return false;
        // libcups asks keepWaiting() after each quiet interval; it gives up at the deadline.
        cups().httpSetTimeout(http_, kPollSeconds, &SchedulerConnection::keepWaiting, this);
        return true;
    }

    // The next request gets the whole allowance again. libcups may have connected anew since
    // the last one, so the connection is watched again by its present number.
    http_t* forAnswer() {
        deadline_.setRemainingTime(SystemPrinter::kAnswerTimeoutMs);
        job_.watch(cups().httpGetFd(http_));
        return http_;
    }

    // No answer in time, or the job's deadline cut the connection.
    bool timedOut() const { return timedOut_ || job_.wasCut(); }

  private:
    static constexpr double kPollSeconds = 0.25;

    // A queue that wants a password is a printer error, never a prompt on the terminal that
    // would stop the program while it waits for an answer nobody gives. libcups keeps the
    // callback per thread.
    static void refusePasswords() {
        cups().setPasswordCB2([](const char*, http_t*, const char*, const char*,
                                 void*) -> const char* { return nullptr; },
                              nullptr);
    }

    static int keepWaiting(http_t*, void* self) {
        auto* connection = static_cast<SchedulerConnection*>(self);
        if (!connection->deadline_.hasExpired() && !connection->job_.wasCut()) return 1;
        connection->timedOut_ = true;
        return 0;
    }

    SystemPrinter::Job& job_;
    http_t* http_ = nullptr;
    QDeadlineTimer deadline_{SystemPrinter::kAnswerTimeoutMs};
    bool timedOut_ = false;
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

// The system's default printer and its paper, asked on this connection: the library would
// look the default up on a connection of its own, which no limit of ours reaches.
std::optional<ChosenPrinter> chooseDefault(SchedulerConnection& connection, QString& failure) {
    cups_dest_t* dest = cups().getNamedDest(connection.forAnswer(), nullptr, nullptr);
    if (!dest) {
        failure = connection.timedOut() ? kPrinterNotResponding : kOperationNotSupported;
        return std::nullopt;
    }
    const std::optional<QPageLayout> layout = defaultPageLayout(connection, dest);
    ChosenPrinter chosen;
    chosen.destination = QString::fromUtf8(dest->name);
    cups().freeDests(1, dest);
    if (connection.timedOut()) {
        failure = kPrinterNotResponding;
        return std::nullopt;
    }
    // A queue that does not tell its paper gets A4 with no margins.
    chosen.layout = layout.value_or(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                QMarginsF(), QPageLayout::Millimeter));
    return chosen;
}

// The request for a job in the queue, with no document yet. It is made here rather than by
// cupsCreateJob(), which looks the queue up again on the library's own connection.
class JobRequest {
  public:
    explicit JobRequest(const QByteArray& destination)
        : request_(cups().newRequest(IPP_OP_CREATE_JOB)) {
        const QByteArray uri = "ipp://localhost/printers/" + destination;
        cups().addString(request_, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                         uri.constData());
        cups().addString(request_, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                         cups().user());
        // Qt leaves a portrait page without an orientation, and a queue whose own default is
        // landscape would then turn it.
        cups().addInteger(request_, IPP_TAG_JOB, IPP_TAG_ENUM, "orientation-requested",
                          IPP_ORIENT_PORTRAIT);
    }
    ~JobRequest() { cups().deleteIpp(request_); }
    JobRequest(const JobRequest&) = delete;
    JobRequest& operator=(const JobRequest&) = delete;

    // Sent without waiting for the answer, which the scheduler takes some 7 ms to give: the
    // page is drawn meanwhile.
    bool send(SchedulerConnection& connection) {
        sent_ =
            cups().sendRequest(connection.forAnswer(), request_, "/", 0) == HTTP_STATUS_CONTINUE;
        return sent_;
    }
    // The job's number; 0 when the queue refused it or gave no answer.
    int answer(SchedulerConnection& connection) {
        if (!sent_) return 0;
        ipp_t* answer = cups().getResponse(connection.forAnswer(), "/");
        int job = 0;
        if (answer && cups().getStatusCode(answer) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
            if (ipp_attribute_t* id = cups().findAttribute(answer, "job-id", IPP_TAG_INTEGER))
                job = cups().getInteger(id, 0);
        }
        if (answer) cups().deleteIpp(answer);
        return job;
    }

  private:
    ipp_t* request_;
    bool sent_ = false;
};

} // namespace

namespace {

// rect of an RGB32 picture in 8 bits with a colour table, a quarter of its copy in RGB32; null
// when it has more than 256 colours, or there is no memory for it.
QImage indexedCopy(const QImage& image, const QRect& rect) {
    if (image.format() != QImage::Format_RGB32) return {};
    QImage copy(rect.size(), QImage::Format_Indexed8);
    if (copy.isNull()) return {};
    // The colours found so far, in a small open-addressed table keyed by the colour.
    constexpr int kSlots = 1024;
    std::vector<int> slotIndex(kSlots, -1);
    QList<QRgb> colours;
    QRgb last = 0;
    uchar lastIndex = 0;
    bool any = false;
    for (int y = 0; y < rect.height(); ++y) {
        const auto* in =
            reinterpret_cast<const QRgb*>(image.constScanLine(rect.top() + y)) + rect.left();
        uchar* out = copy.scanLine(y);
        for (int x = 0; x < rect.width(); ++x) {
            const QRgb colour = in[x] | 0xff000000u;
            if (!any || colour != last) { // a map's pixels come in runs
                std::size_t slot = (colour * 2654435761u) % kSlots;
                while (slotIndex[slot] >= 0 && colours[slotIndex[slot]] != colour)
                    slot = (slot + 1) % kSlots;
                if (slotIndex[slot] < 0) {
                    if (colours.size() == 256) return {};
                    slotIndex[slot] = int(colours.size());
                    colours.append(colour);
                }
                last = colour;
                lastIndex = uchar(slotIndex[slot]);
                any = true;
            }
            out[x] = lastIndex;
        }
    }
    copy.setColorTable(colours);
    return copy;
}

} // namespace

bool keepShownParts(std::vector<PageItem>& items) {
    for (PageItem& item : items) {
        if (item.pageRect.isEmpty()) continue;
        const QRect shown = item.imageRect & item.image.rect();
        item.imageRect.translate(-shown.topLeft());
        if (shown.isEmpty()) {
            item.image = QImage();
            continue;
        }
        QImage part = indexedCopy(item.image, shown);
        if (part.isNull()) part = item.image.copy(shown);
        if (part.isNull()) return false; // QImage's answer to no memory
        item.image = std::move(part);
    }
    return true;
}

QByteArray pageDocument(const QPageLayout& layout, const QString& face,
                        const std::vector<PageItem>& items) {
    // Out of memory the engine throws from within, and a painter that is not ended ends its
    // document as it goes, compressing the page once more: then the painter and its device are
    // left as they are (what the engine holds of one page) rather than ended in a destructor
    // that would throw.
    QByteArray document;
    auto buffer = std::make_unique<QBuffer>(&document);
    buffer->open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(buffer.get());
    auto painter = std::make_unique<QPainter>();
    const auto abandon = [&] {
        buffer->close(); // nothing more goes into the document
        try {
            if (painter->isActive()) painter->end();
        } catch (const std::bad_alloc&) {
            (void)painter.release();
            (void)writer.release();
            (void)buffer.release();
        }
        return QByteArray();
    };
    // Page coordinates are device pixels, and the page's fixed layout was made for an ordinary
    // laser printer: at Qt's usual 1200 dpi the map would shrink to a few centimetres and the
    // default-sized texts would run into each other.
    writer->setResolution(kPageResolution);
    writer->setPageLayout(layout); // page coordinates start at the printable area
    if (!painter->begin(writer.get())) return {};
    if (!face.isEmpty()) {
        QFont font = painter->font();
        font.setFamily(face);
        painter->setFont(font);
    }
    const auto draw = [&] {
        // Kept lossless: the PDF engine would otherwise store the pictures as JPEG.
        painter->setRenderHint(QPainter::LosslessImageRendering, true);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const PageItem& item : items) {
            if (item.pageRect.isEmpty()) {
                drawTextTopLeft(*painter, item.textAt, item.text);
                continue;
            }
            // The view's own pixels, stretched onto the page by the painter's scale: the page's
            // pixels are some 1.8 times as many, and their compression was most of the job's
            // time. In bands of rows, each made, handed over and dropped in turn, since the PDF
            // engine copies each picture's colours and its alpha. A band after the first starts
            // with the last rows of the band above again, so that a viewer that smooths
            // pictures, and with them their edges, shows no seam.
            const QRect& pageRect = item.pageRect;
            const QRect& imageRect = item.imageRect;
            if (item.image.isNull() || imageRect.isEmpty()) continue; // blank paper
            const int rows = imageRect.height();
            const double pageRowsPerRow = double(pageRect.height()) / rows;
            const int bands = (rows + kBandRows - 1) / kBandRows;
            for (int band = 0; band < bands; ++band) {
                const int first = band * rows / bands;
                const int top = std::max(0, first - kBandOverlap);
                const int end = (band + 1) * rows / bands;
                const QImage rowsOfBand =
                    stretchedRows(item.image, imageRect, imageRect.size(), top, end - top);
                if (rowsOfBand.isNull()) return false;
                painter->drawImage(QRectF(pageRect.left(), pageRect.top() + top * pageRowsPerRow,
                                          pageRect.width(), (end - top) * pageRowsPerRow),
                                   rowsOfBand);
            }
        }
        return painter->end();
    };
    try {
        if (!draw()) return abandon();
    } catch (const std::bad_alloc&) {
        return abandon();
    }
    return document;
}

namespace {

// On a connection of its own: the one that carried the job may be gone.
void cancelJob(SystemPrinter::Job& job, const QByteArray& destination, int id) {
    SchedulerConnection canceller(job);
    if (canceller.open()) cups().cancelJob2(canceller.forAnswer(), destination.constData(), id, 0);
}

// Everything a job asks of the printing system, on the job's thread: the printer chosen on the
// first print, the job asked for, the page drawn while the scheduler answers, and the document
// sent. Returns the failure's
// message, empty when the queue took the job whole.
QString runJob(SystemPrinter::Job& job) {
    // First of all, so that the window's pictures are not shared while the job waits for the
    // printing system.
    if (!keepShownParts(job.items)) return QString::fromLatin1(krum::kOutOfMemoryMessage);
    SchedulerConnection connection(job);
    const bool choosing = job.chosen.destination.isEmpty();
    // No printing system to reach is no printer installed.
    if (!connection.open()) return choosing ? kOperationNotSupported : kPrinterNotResponding;
    if (choosing) {
        QString failure;
        std::optional<ChosenPrinter> chosen = chooseDefault(connection, failure);
        if (!chosen) return failure;
        job.chosen = std::move(*chosen);
    }
    job.chosen.layout.setOrientation(QPageLayout::Portrait); // the job asks the queue for it too
    const QByteArray name = job.chosen.destination.toUtf8();
    JobRequest request(name);
    request.send(connection);
    const QByteArray document = pageDocument(job.chosen.layout, job.face, job.items);
    job.items.clear(); // the pictures' memory back before the document goes out
    const int id = request.answer(connection);
    if (id == 0) return connection.timedOut() ? kPrinterNotResponding : kJobNotAccepted;
    if (document.isEmpty()) {
        cancelJob(job, name, id); // it would wait in the queue for a document
        return QString::fromLatin1(krum::kOutOfMemoryMessage);
    }
    const bool sent =
        cups().startDocument(connection.forAnswer(), name.constData(), id, nullptr, CUPS_FORMAT_PDF,
                             1) == HTTP_STATUS_CONTINUE &&
        cups().writeRequestData(connection.forAnswer(), document.constData(),
                                static_cast<size_t>(document.size())) == HTTP_STATUS_CONTINUE &&
        cups().finishDocument(connection.forAnswer(), name.constData()) <=
            IPP_STATUS_OK_EVENTS_COMPLETE;
    if (sent) return {};
    if (connection.timedOut()) return kPrinterNotResponding;
    // A job the queue holds only in part would print nothing or half a page.
    cancelJob(job, name, id);
    return kJobNotAccepted;
}

} // namespace

void loadPrintingSystemAhead() {
    if (!libraryLoader.joinable()) libraryLoader = std::jthread([] { cupsLibrary(); });
}

SystemPrinter::SystemPrinter() {
    deadline_.setSingleShot(true);
    QObject::connect(&deadline_, &QTimer::timeout, &answers_, [this] { deadlinePassed(); });
}

// At the deadline the job's connection is cut, which ends the thread's wait at once. A thread
// still not done a moment later waits where no cut reaches (a name lookup of the server): the
// job is given up as not responding, and its thread left to end by itself.
void SystemPrinter::deadlinePassed() {
    if (!job_) return;
    if (!job_->wasCut()) {
        job_->cut();
        deadline_.start(kGiveUpMs);
        return;
    }
    abandoned_.push_back(std::move(job_));
    answer(kPrinterNotResponding);
}

// Ending the program waits a little for a job being handed over, so that a press on "Печать"
// just before "Выход" still prints; then the job's connection is cut and its thread ends.
SystemPrinter::~SystemPrinter() {
    if (job_) abandoned_.push_back(std::move(job_));
    for (std::unique_ptr<Job>& job : abandoned_) {
        if (!job->waitFinished(kExitGraceMs)) job->cut();
        if (!job->waitFinished(kGiveUpMs) && job->orphanUnlessFinished()) {
            job->thread.detach();
            (void)job.release(); // the thread's until the process ends
            continue;
        }
        job->thread.join();
    }
}

bool SystemPrinter::chooseDefaultPrinter() {
    // The choice itself asks the printing system, which the job's thread does.
    return isPrinting() ? fail(kPrintingInProgress) : succeed();
}

bool SystemPrinter::setPortrait() {
    return isPrinting() ? fail(kPrintingInProgress) : succeed();
}

void SystemPrinter::setFontFace(const QString& face) {
    face_ = substituteFace(face);
}

bool SystemPrinter::beginJob() {
    if (isPrinting()) return fail(kPrintingInProgress);
    items_.clear();
    gathering_ = true;
    return succeed();
}

bool SystemPrinter::isPrinting() const {
    return gathering_ || job_ != nullptr;
}

void SystemPrinter::drawText(const QPoint& topLeft, const QString& text) {
    Q_ASSERT(gathering_); // only inside a job
    PageItem item;
    item.textAt = topLeft;
    item.text = text;
    items_.push_back(std::move(item));
}

void SystemPrinter::copyImage(const QRect& pageRect, const QImage& image, const QRect& imageRect) {
    Q_ASSERT(gathering_); // only inside a job
    if (pageRect.isEmpty() || imageRect.isEmpty()) return;
    // The picture is shared with the job's thread, which copies the part the page shows first
    // of all: a drawing on the picture after the press gets a copy of its own.
    PageItem item;
    item.pageRect = pageRect;
    item.image = image;
    item.imageRect = imageRect;
    items_.push_back(std::move(item));
}

void SystemPrinter::endJob(JobDone done) {
    if (!gathering_) return;
    gathering_ = false;
    done_ = std::move(done);
    auto job = std::make_unique<Job>();
    job->chosen = chosen_;
    job->face = face_;
    job->items = std::move(items_);
    items_ = {};
    job_ = std::move(job);
    Job* const running = job_.get();
    const auto post = [this, running] {
        QMetaObject::invokeMethod(
            &answers_, [this, running] { jobEnded(running); }, Qt::QueuedConnection);
    };
    deadline_.start(kJobDeadlineMs);
    try {
        running->thread = std::jthread([running, post] {
            try {
                running->failure = runJob(*running);
            } catch (const std::bad_alloc&) {
                running->failure = QString::fromLatin1(krum::kOutOfMemoryMessage);
            }
            running->items.clear();
            running->finish(post);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the system is out of memory or of threads.
        running->failure = QString::fromLatin1(krum::kOutOfMemoryMessage);
        running->finish(post);
    }
}

// A job's thread has ended, on this thread: the running job's answer, or the end of one given
// up before.
void SystemPrinter::jobEnded(Job* ended) {
    if (ended != job_.get()) {
        const auto given = std::find_if(abandoned_.begin(), abandoned_.end(),
                                        [ended](const auto& job) { return job.get() == ended; });
        Q_ASSERT(given != abandoned_.end()); // every job is the running one or given up
        (*given)->thread.join();
        abandoned_.erase(given);
        return;
    }
    if (job_->thread.joinable()) job_->thread.join();
    const std::unique_ptr<Job> job = std::move(job_);
    if (!job->chosen.destination.isEmpty()) chosen_ = job->chosen;
    answer(job->failure);
}

void SystemPrinter::answer(const QString& failure) {
    deadline_.stop();
    const JobDone done = std::move(done_);
    done_ = nullptr;
    if (failure.isEmpty())
        succeed();
    else
        fail(failure);
    if (done) done(failure);
}

namespace {
Printer* replacement = nullptr;
std::unique_ptr<SystemPrinter> systemPrinter;
} // namespace

Printer& printer() {
    if (replacement) return *replacement;
    if (!systemPrinter) {
        systemPrinter = std::make_unique<SystemPrinter>();
        // The printer goes before the application does, not with the other statics.
        qAddPostRoutine([] { systemPrinter.reset(); });
    }
    return *systemPrinter;
}

void setPrinter(Printer* testPrinter) {
    replacement = testPrinter;
}

} // namespace krum::platform
