// SPDX-License-Identifier: GPL-3.0-or-later
#include "builtinpicture.h"

#include "backgroundpicture.h"

#include <QColor>
#include <QResource>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace krum::pictures {

namespace {

QStringList& missingList() {
    static QStringList list;
    return list;
}

// The pictures decoded ahead. The worker reads only the stored bytes and writes only into
// `pictures`, which keeps its size; the main thread reads them once it has joined the worker.
struct Ahead {
    struct Stored {
        const char* path;
        const uchar* data;
        qint64 size;
    };
    std::vector<Stored> stored;
    std::vector<QImage> pictures;
    std::thread thread;
    bool started = false;

    ~Ahead() {
        if (thread.joinable()) thread.join();
    }

    // The decoded picture of that path; null when it was not decoded ahead, or was taken.
    QImage take(const char* path) {
        const auto found = std::find_if(stored.begin(), stored.end(), [path](const Stored& s) {
            return std::strcmp(s.path, path) == 0;
        });
        if (found == stored.end()) return {};
        if (thread.joinable()) thread.join();
        const auto i = found - stored.begin();
        stored.erase(found);
        QImage picture = std::move(pictures[size_t(i)]);
        pictures.erase(pictures.begin() + i);
        return picture;
    }
};

Ahead& ahead() {
    static Ahead a;
    return a;
}

} // namespace

void loadAhead(QList<const char*> paths) {
    Ahead& a = ahead();
    if (a.started) return;
    a.started = true;
    // The resources are looked up here: Qt's look-up and its image reader are not for a thread
    // running beside the application object's set-up. A picture not stored uncompressed is left
    // to load().
    for (const char* path : paths) {
        const QResource resource(QString::fromLatin1(path));
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            a.stored.push_back({path, resource.data(), resource.size()});
    }
    a.pictures.resize(a.stored.size());
    a.thread = std::thread([stored = a.stored, pictures = a.pictures.data()] {
        for (size_t i = 0; i < stored.size(); ++i)
            pictures[i] = decodePaletteBmp(stored[i].data, stored[i].size);
    });
}

QImage load(const char* path, QSize fallback) {
    QImage picture = ahead().take(path);
    if (picture.isNull()) picture = decodeRgb32Bmp(path);
    if (!picture.isNull()) return picture;
    qCritical("krum: the built-in picture %s is missing", path);
    Q_ASSERT_X(false, "krum::pictures::load", "a built-in picture is missing");
    missingList().append(QString::fromLatin1(path));
    if (fallback.isEmpty()) return {};
    QImage grey(fallback, QImage::Format_RGB32);
    grey.fill(QColor(192, 192, 192));
    return grey;
}

const QStringList& missing() {
    return missingList();
}

} // namespace krum::pictures
