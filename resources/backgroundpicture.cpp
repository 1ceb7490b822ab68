// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgroundpicture.h"

#include <QImageReader>
#include <QResource>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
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

// Where the pixels of an uncompressed 4- or 8-bit BMP with a palette (bottom-up) lie, read from
// its headers; nothing for any other kind.
struct PaletteLayout {
    qint32 width = 0, height = 0;
    int bits = 8;
    qint64 stride = 0, pixelsAt = 0;
    QRgb palette[256] = {};
};

std::optional<PaletteLayout> paletteLayout(const uchar* data, qint64 size) {
    if (size < 54 || data[0] != 'B' || data[1] != 'M') return {};
    PaletteLayout bmp;
    bmp.pixelsAt = le32(data + 10);
    const quint32 headerSize = le32(data + 14);
    bmp.width = qint32(le32(data + 18));
    bmp.height = qint32(le32(data + 22));
    bmp.bits = le16(data + 28);
    if (headerSize < 40 || (bmp.bits != 4 && bmp.bits != 8) || le32(data + 30) != 0) return {};
    if (bmp.width <= 0 || bmp.height <= 0 || bmp.width > 32767 || bmp.height > 32767) return {};
    quint32 colours = le32(data + 46);
    if (colours == 0) colours = 1u << bmp.bits;
    const qint64 paletteAt = 14 + qint64(headerSize);
    // Rows are padded to whole 32-bit words.
    bmp.stride = (qint64(bmp.width) * bmp.bits + 31) / 32 * 4;
    if (colours > (1u << bmp.bits) || paletteAt + 4 * qint64(colours) > bmp.pixelsAt ||
        bmp.pixelsAt + bmp.stride * bmp.height > size)
        return {};
    for (quint32 c = 0; c < colours; ++c) {
        const uchar* e = data + paletteAt + 4 * c;
        bmp.palette[c] = qRgb(e[2], e[1], e[0]);
    }
    return bmp;
}

// The pixels through the palette, in one pass, into an RGB32 image of the picture's size. A
// 4-bit row holds two pixels a byte, the left one in the high half.
void fillFromPalette(const uchar* data, const PaletteLayout& bmp, QImage& image) {
    for (qint32 y = 0; y < bmp.height; ++y) {
        const uchar* from = data + bmp.pixelsAt + bmp.stride * (bmp.height - 1 - y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (bmp.bits == 8) {
            for (qint32 x = 0; x < bmp.width; ++x)
                to[x] = bmp.palette[from[x]];
        } else {
            for (qint32 x = 0; x < bmp.width; ++x)
                to[x] = bmp.palette[x % 2 ? from[x / 2] & 0x0f : from[x / 2] >> 4];
        }
    }
}

// An uncompressed 4- or 8-bit BMP with a palette, bottom-up; null for any other kind. Tells
// `held` whether the pixels could be allocated before it spends the time on filling them.
template <class Held> QImage decodeWithPalette(const uchar* data, qint64 size, Held held) {
    const auto bmp = paletteLayout(data, size);
    if (!bmp) return {};
    QImage image(bmp->width, bmp->height, QImage::Format_RGB32);
    held(!image.isNull());
    if (image.isNull()) return {};
    fillFromPalette(data, *bmp, image);
    return image;
}

template <class Held> QImage decode(const char* resourcePath, Held held) {
    try {
        const QString path = QString::fromLatin1(resourcePath);
        const QResource resource(path);
        if (resource.isValid()) {
            const QByteArray inflated = resource.compressionAlgorithm() == QResource::NoCompression
                                            ? QByteArray()
                                            : resource.uncompressedData();
            const auto* data = inflated.isNull() ? resource.data()
                                                 : reinterpret_cast<const uchar*>(inflated.data());
            const qint64 size = inflated.isNull() ? resource.size() : inflated.size();
            bool unheld = false;
            QImage image = decodeWithPalette(data, size, [&](bool yes) {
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

struct Worker {
    std::mutex mutex;
    std::condition_variable changed;
    const char* path = nullptr;
    QList<QSize> sizes;
    enum class Held { Unknown, Yes, No } held = Held::Unknown;
    // The pixels allocated when the picture was reserved, filled by the worker; null when the
    // picture is not of the kind read in one pass, which the worker then decodes whole.
    QImage reserved;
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

    // Under the mutex. The pixels are allocated here and now (no page of them is touched yet),
    // so that whether the picture can be held is known at once; a compressed picture's headers
    // are read only once the worker has inflated it, and must then give the size expected.
    void reserve(const char* resourcePath, QSize size, QList<QSize> copySizes) {
        path = resourcePath;
        sizes = std::move(copySizes);
        try {
            const QResource resource(QString::fromLatin1(path));
            if (!resource.isValid() || size.isEmpty()) return;
            reserved = QImage(size, QImage::Format_RGB32);
        } catch (const std::bad_alloc&) {
            reserved = QImage();
        }
        held = reserved.isNull() ? Held::No : Held::Yes;
    }

    // Under the mutex.
    void startOnce() {
        if (path && !thread.joinable()) thread = std::thread([this] { run(); });
    }

    QImage decodeReserved() {
        if (!reserved.isNull()) {
            try {
                const QResource resource(QString::fromLatin1(path));
                const QByteArray inflated =
                    resource.compressionAlgorithm() == QResource::NoCompression
                        ? QByteArray()
                        : resource.uncompressedData();
                const auto* data = inflated.isNull()
                                       ? resource.data()
                                       : reinterpret_cast<const uchar*>(inflated.data());
                const auto bmp =
                    paletteLayout(data, inflated.isNull() ? resource.size() : inflated.size());
                if (bmp && QSize(bmp->width, bmp->height) == reserved.size()) {
                    fillFromPalette(data, *bmp, reserved);
                    return std::exchange(reserved, QImage());
                }
            } catch (const std::bad_alloc&) {
                return {};
            }
            reserved = QImage(); // not the picture expected: decoded whole below
        }
        return decode(path, [this](bool yes) { setHeld(yes); });
    }

    void run() {
        const bool wasHeld = [this] {
            std::lock_guard lock(mutex);
            return held != Held::No;
        }();
        QImage decoded = wasHeld ? decodeReserved() : QImage();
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

QImage decodePaletteBmp(const uchar* data, qint64 size) {
    try {
        return decodeWithPalette(data, size, [](bool) {});
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void reserveBackgroundPicture(const char* resourcePath, QSize size, QList<QSize> copySizes) {
    Worker& w = worker();
    std::lock_guard lock(w.mutex);
    if (!w.path) w.reserve(resourcePath, size, std::move(copySizes));
}

void startBackgroundPicture(const char* resourcePath, QSize size, QList<QSize> copySizes) {
    Worker& w = worker();
    std::lock_guard lock(w.mutex);
    if (!w.path) w.reserve(resourcePath, size, std::move(copySizes));
    w.startOnce();
}

bool backgroundPictureHeld() {
    Worker& w = worker();
    std::unique_lock lock(w.mutex);
    if (!w.path) return false;
    if (w.held == Worker::Held::Unknown) w.startOnce();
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
    w.startOnce();
    w.changed.wait(lock, [&w] { return w.pictureReady; });
    w.pictureTaken = true;
    return std::exchange(w.picture, QImage());
}

QImage takeBackgroundCopy(QSize size) {
    Worker& w = worker();
    std::unique_lock lock(w.mutex);
    const qsizetype index = w.sizes.indexOf(size);
    if (!w.path || index < 0) return {};
    w.startOnce();
    w.changed.wait(lock, [&w, index] { return w.copies.size() > index; });
    return std::exchange(w.copies[index], QImage());
}

} // namespace krum::pictures
