// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgroundpicture.h"

#include <QImageReader>
#include <QResource>

#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace krum::pictures {

namespace {

quint32 le32(const uchar* p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 le16(const uchar* p) {
    return quint16(p[0] | p[1] << 8);
}

// An uncompressed 8-bit BMP with a palette, bottom-up; null for any other kind. Tells `held`
// whether the pixels could be allocated before it spends the time on filling them.
template <class Held> QImage decodeIndexed8(const uchar* data, qint64 size, Held held) {
    if (size < 54 || data[0] != 'B' || data[1] != 'M') return {};
    const quint32 pixelsAt = le32(data + 10);
    const quint32 headerSize = le32(data + 14);
    const qint32 width = qint32(le32(data + 18));
    const qint32 height = qint32(le32(data + 22));
    if (headerSize < 40 || le16(data + 28) != 8 || le32(data + 30) != 0) return {};
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return {};
    quint32 colours = le32(data + 46);
    if (colours == 0) colours = 256;
    const qint64 paletteAt = 14 + qint64(headerSize);
    const qint64 stride = (qint64(width) + 3) / 4 * 4;
    if (colours > 256 || paletteAt + 4 * qint64(colours) > pixelsAt ||
        qint64(pixelsAt) + stride * height > size)
        return {};
    QRgb palette[256] = {};
    for (quint32 c = 0; c < colours; ++c) {
        const uchar* e = data + paletteAt + 4 * c;
        palette[c] = qRgb(e[2], e[1], e[0]);
    }
    QImage image(width, height, QImage::Format_RGB32);
    held(!image.isNull());
    if (image.isNull()) return {};
    for (qint32 y = 0; y < height; ++y) {
        const uchar* from = data + pixelsAt + stride * (height - 1 - y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (qint32 x = 0; x < width; ++x)
            to[x] = palette[from[x]];
    }
    return image;
}

template <class Held> QImage decode(const char* resourcePath, Held held) {
    try {
        const QString path = QString::fromLatin1(resourcePath);
        const QResource resource(path);
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
            bool unheld = false;
            QImage image = decodeIndexed8(resource.data(), resource.size(), [&](bool yes) {
                unheld = !yes;
                held(yes);
            });
            // Without the memory for its pixels Qt's reader fails too, and it would load its
            // plugins on this thread while the application object is still being made.
            if (!image.isNull() || unheld) return image;
        }
        QImageReader reader(path, "bmp");
        reader.setAutoDetectImageFormat(false); // no probing of other formats
        return reader.read().convertToFormat(QImage::Format_RGB32);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// The stored picture's pages of the program file, read once for the decoding, go back to the
// system (they are clean: a later read brings them in again from the file).
void releaseStoredPages(const char* resourcePath) {
    const QResource resource(QString::fromLatin1(resourcePath));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) return;
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const auto begin = (quintptr(resource.data()) + page - 1) / page * page;
    const auto end = (quintptr(resource.data()) + quintptr(resource.size())) / page * page;
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

struct Worker {
    std::mutex mutex;
    std::condition_variable changed;
    const char* path = nullptr;
    QList<QSize> sizes;
    enum class Held { Unknown, Yes, No } held = Held::Unknown;
    bool pictureReady = false;
    bool pictureTaken = false;
    QImage picture;
    QList<QImage> copies; // made so far, in the order of sizes
    bool done = false;
    std::thread thread;

    ~Worker() {
        if (thread.joinable()) thread.join();
    }

    void setHeld(bool yes) {
        {
            std::lock_guard lock(mutex);
            if (held == Held::Unknown) held = yes ? Held::Yes : Held::No;
        }
        changed.notify_all();
    }

    void run() {
        QImage decoded = decode(path, [this](bool yes) { setHeld(yes); });
        releaseStoredPages(path);
        setHeld(!decoded.isNull());
        {
            std::lock_guard lock(mutex);
            picture = decoded;
            pictureReady = true;
        }
        changed.notify_all();
        for (const QSize& size : sizes) {
            QImage copy;
            if (!decoded.isNull()) {
                try {
                    copy = decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                } catch (const std::bad_alloc&) {
                    // The window makes the copy itself when it needs it.
                }
            }
            {
                std::lock_guard lock(mutex);
                copies.append(copy);
            }
            changed.notify_all();
        }
        std::lock_guard lock(mutex);
        done = true;
    }
};

Worker& worker() {
    static Worker w;
    return w;
}

} // namespace

QImage decodeRgb32Bmp(const char* resourcePath) {
    return decode(resourcePath, [](bool) {});
}

void startBackgroundPicture(const char* resourcePath, QList<QSize> copySizes) {
    Worker& w = worker();
    std::lock_guard lock(w.mutex);
    if (w.path) return;
    w.path = resourcePath;
    w.sizes = std::move(copySizes);
    w.thread = std::thread([&w] { w.run(); });
}

bool backgroundPictureHeld() {
    Worker& w = worker();
    std::unique_lock lock(w.mutex);
    if (!w.path) return false;
    w.changed.wait(lock, [&w] { return w.held != Worker::Held::Unknown; });
    return w.held == Worker::Held::Yes;
}

bool backgroundPictureStarted(const char* resourcePath) {
    Worker& w = worker();
    std::lock_guard lock(w.mutex);
    return w.path && std::strcmp(w.path, resourcePath) == 0;
}

QImage takeBackgroundPicture() {
    Worker& w = worker();
    std::unique_lock lock(w.mutex);
    if (!w.path || w.pictureTaken) return {};
    w.changed.wait(lock, [&w] { return w.pictureReady; });
    w.pictureTaken = true;
    return std::exchange(w.picture, QImage());
}

QImage takeBackgroundCopy(QSize size) {
    Worker& w = worker();
    std::unique_lock lock(w.mutex);
    const qsizetype index = w.sizes.indexOf(size);
    if (!w.path || index < 0) return {};
    w.changed.wait(lock, [&w, index] { return w.copies.size() > index; });
    return std::exchange(w.copies[index], QImage());
}

} // namespace krum::pictures
