// SPDX-License-Identifier: GPL-3.0-or-later
#include "frameplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <xcb/xcb.h>

#include <cstdlib>

namespace krum::platform {

namespace {

constexpr int kMaxTries = 5;
constexpr int kLookInterval = 40; // ms
constexpr int kMaxLooks = 75;     // three seconds
constexpr int kSettledLooks = 3;

// The last frame margins seen on a framed window, by kind of window: the first placement of a
// window uses those of its kind.
QHash<int, QMargins>& marginsSeen() {
    static QHash<int, QMargins> seen;
    return seen;
}

int kindOf(const QWidget* window) {
    return int(window->windowFlags());
}

// The frame the window manager put round an X11 window (_NET_FRAME_EXTENTS: left, right, top,
// bottom); none while it has not framed it.
QMargins reportedFrameExtents(xcb_connection_t* connection, xcb_window_t window) {
    static const xcb_atom_t extents = [connection] {
        static const char name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }();
    if (extents == XCB_ATOM_NONE) return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QMargins margins;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
        margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(reply);
    return margins;
}

// Only an X11 window manager frames a window after it is shown; elsewhere the margins known at
// once are all there will be.
bool frameComesLater() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool inNormalState(const QWidget* window) {
    return !(window->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

} // namespace

QMargins frameMargins(const QWidget* window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection()) {
        // Asked of the server each time: the toolkit keeps the first answer it got, which can
        // be from before the manager framed the window.
        const WId id = window->internalWinId();
        return id ? reportedFrameExtents(x11->connection(), xcb_window_t(id)) : QMargins();
    }
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QRect centredOnScreen(const QWidget* window, const QMargins& frame) {
    const QScreen* screen = window->screen();
    if (!screen) return window->geometry();
    const QRect area = screen->availableGeometry();
    const QSize outer = window->size().grownBy(frame);
    const QPoint corner(area.left() + (area.width() - outer.width()) / 2,
                        area.top() + (area.height() - outer.height()) / 2);
    return QRect(corner + QPoint(frame.left(), frame.top()), window->size());
}

FramePlacement::FramePlacement(QWidget* window, When when, ClientFor clientFor)
    : QObject(window), m_window(window), m_when(when), m_clientFor(std::move(clientFor)) {
    window->installEventFilter(this);
    m_look.setInterval(kLookInterval);
    connect(&m_look, &QTimer::timeout, this, [this] {
        if (++m_looks > kMaxLooks) return stop();
        follow(true);
    });
}

void FramePlacement::start() {
    m_active = true;
    m_tries = 0;
    m_looks = 0;
    m_settled = 0;
    m_look.start();
}

void FramePlacement::stop() {
    m_active = false;
    m_look.stop();
    m_done = m_when == When::FirstRestore;
}

void FramePlacement::place() {
    if (m_done) return;
    start();
    QMargins frame = frameMargins(m_window);
    if (frame.isNull()) frame = marginsSeen().value(kindOf(m_window));
    m_window->setGeometry(m_clientFor(frame));
}

// One more look at the frame: record its margins, and ask again where it is not yet in place.
// Until the manager has framed the window the first request stands; once the frame has stood
// in place for a few looks (a late answer to an earlier request could still move it) the
// placement is over.
void FramePlacement::follow(bool look) {
    if (!m_window->isVisible() || !inNormalState(m_window)) return;
    const QMargins frame = frameMargins(m_window);
    if (!frame.isNull()) marginsSeen().insert(kindOf(m_window), frame);
    const bool framed = !frame.isNull() || !frameComesLater();
    if (!m_active || !framed) return;
    const QRect wanted = m_clientFor(frame);
    if (m_window->geometry() == wanted) {
        if (!frameComesLater() || (look && ++m_settled >= kSettledLooks)) stop();
        return;
    }
    m_settled = 0;
    if (++m_tries > kMaxTries) return stop();
    m_window->setGeometry(wanted);
}

bool FramePlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) return false;
    switch (event->type()) {
    case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool restored = (change->oldState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
                              inNormalState(m_window);
        if (m_when == When::FirstRestore && restored && !m_done) {
            start();
            follow(false); // the restored geometry may have been reported already
        }
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
        follow(false);
        break;
    default:
        break;
    }
    return false;
}

} // namespace krum::platform
