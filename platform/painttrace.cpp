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
            if (m_handling) notePainted(static_cast<QWidget*>(watched)->window());
            return false;
        case QEvent::Expose:
        case QEvent::UpdateRequest:
            if (m_handling || !(watched->isWindowType() || watched->isWidgetType())) return false;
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
        m_handling = true;
        m_painted.clear();
        const bool handled = watched->event(event);
        m_handling = false;
        const long long now = microsecondsNow();
        for (QWidget* w : std::as_const(m_painted))
            print("paint", w, now);
        m_painted.clear();
        return handled;
    }

    void notePainted(QWidget* window) {
        if (window && !m_tracedPaint.contains(window) && !m_painted.contains(window)) {
            m_painted.append(window);
            m_tracedPaint.insert(window);
        }
    }

    void notePress(QWidget* window) {
        if (!window || m_tracedPress.contains(window)) return;
        m_tracedPress.insert(window);
        print("press", window, microsecondsNow());
    }

    static void print(const char* what, QWidget* window, long long when) {
        std::fprintf(stderr, "krum-trace %s %s %lld %llu\n", what,
                     window->objectName().toUtf8().constData(), when,
                     static_cast<unsigned long long>(window->winId()));
        std::fflush(stderr);
    }

    bool m_handling = false;
    QList<QWidget*> m_painted;
    // Windows live for the whole run; the sets only ever compare the pointers.
    QSet<QWidget*> m_tracedPaint;
    QSet<QWidget*> m_tracedPress;
};

} // namespace

void tracePaintsIfAsked() {
    if (qgetenv("KRUM_TRACE_PAINT") != "1" || !qApp) return;
    qApp->installEventFilter(new PaintTracer(qApp));
}

} // namespace krum::platform
