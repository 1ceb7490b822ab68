// SPDX-License-Identifier: GPL-3.0-or-later
#include "painttrace.h"

#include <QApplication>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace krum::platform {

namespace {

long long microsecondsNow() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Watches every event of the application. A window is painted while Qt handles its expose or
// update request, and flushed before that handling returns; so the filter handles those two
// itself, notes which top-level widget was painted meanwhile, and stamps the time afterwards.
class PaintTracer : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Paint:
            if (handling_) notePainted(static_cast<QWidget*>(watched)->window());
            return false;
        case QEvent::Expose:
        case QEvent::UpdateRequest:
            if (handling_ || !(watched->isWindowType() || watched->isWidgetType())) return false;
            return handleAndStamp(watched, event);
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            if (watched->isWidgetType()) notePress(static_cast<QWidget*>(watched)->window());
            return false;
        default:
            return false;
        }
    }

  private:
    bool handleAndStamp(QObject* watched, QEvent* event) {
        handling_ = true;
        painted_.clear();
        const bool handled = watched->event(event);
        handling_ = false;
        const long long now = microsecondsNow();
        for (QWidget* w : std::as_const(painted_))
            print("paint", w, now);
        painted_.clear();
        return handled;
    }

    void notePainted(QWidget* window) {
        if (window && !tracedPaint_.contains(window) && !painted_.contains(window)) {
            painted_.append(window);
            tracedPaint_.insert(window);
        }
    }

    void notePress(QWidget* window) {
        if (!window || tracedPress_.contains(window)) return;
        tracedPress_.insert(window);
        print("press", window, microsecondsNow());
    }

    static void print(const char* what, QWidget* window, long long when) {
        std::fprintf(stderr, "krum-trace %s %s %lld %llu\n", what,
                     window->objectName().toUtf8().constData(), when,
                     static_cast<unsigned long long>(window->winId()));
        std::fflush(stderr);
    }

    bool handling_ = false;
    QList<QWidget*> painted_;
    // Windows live for the whole run; the sets only ever compare the pointers.
    QSet<QWidget*> tracedPaint_;
    QSet<QWidget*> tracedPress_;
};

} // namespace

void tracePaintsIfAsked() {
    if (qgetenv("KRUM_TRACE_PAINT") != "1" || !qApp) return;
    qApp->installEventFilter(new PaintTracer(qApp));
}

} // namespace krum::platform
