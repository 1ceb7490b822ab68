// SPDX-License-Identifier: GPL-3.0-or-later
#include "frameplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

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

xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name);

// The frame the window manager put round an X11 window (_NET_FRAME_EXTENTS: left, right, top,
// bottom); nothing while it has not said (a frameless window gets a frame of zeros).
std::optional<QMargins> frameExtentsProperty(xcb_connection_t* connection, xcb_window_t window) {
    static const xcb_atom_t extents = internedAtom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    std::optional<QMargins> margins;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
        margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(reply);
    return margins;
}

// The same, none while the window manager has not framed the window.
QMargins reportedFrameExtents(xcb_connection_t* connection, xcb_window_t window) {
    return frameExtentsProperty(connection, window).value_or(QMargins());
}

xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Whether the window manager on the window's screen answers _NET_REQUEST_FRAME_EXTENTS, which
// it lists in _NET_SUPPORTED; the root window, when it does.
xcb_window_t rootAnsweringFrameRequests(xcb_connection_t* connection, xcb_window_t window,
                                        xcb_atom_t request) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const xcb_window_t root = geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(geometry);
    const xcb_atom_t supported = internedAtom(connection, "_NET_SUPPORTED");
    if (root == XCB_WINDOW_NONE || supported == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 1024),
        nullptr);
    bool answers = false;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        answers = std::find(atoms, atoms + count, request) != atoms + count;
    }
    std::free(reply);
    return answers ? root : xcb_window_t(XCB_WINDOW_NONE);
}

// The frame the window manager will put round a window not yet mapped: asked of it, and
// waited for a little. Placed with it, the window is mapped where it belongs instead of being
// moved there once framed, which the user would see as a jump a frame or two late. The request
// can go out ahead, and the answer be waited for later.
bool requestFrameExtents(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t request = internedAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE) return false;
    const xcb_window_t root = rootAnsweringFrameRequests(connection, window, request);
    if (root == XCB_WINDOW_NONE) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
}

// Looks again every 250 µs until found() holds, 50 ms at most: what the window manager is
// asked for comes from another process. Whether it came.
template <class Found> bool lookBriefly(Found found) {
    constexpr auto kWait = std::chrono::milliseconds(50);
    constexpr auto kPoll = std::chrono::microseconds(250);
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    for (;;) {
        if (found()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
}

QMargins awaitedFrameExtents(xcb_connection_t* connection, xcb_window_t window) {
    std::optional<QMargins> frame;
    lookBriefly([&] { return (frame = frameExtentsProperty(connection, window)).has_value(); });
    return frame.value_or(QMargins());
}

// A window hidden a moment ago may still be held by the window manager, which lets go of it
// (puts it back on the root window and removes its WM_STATE, or sets it to withdrawn) only as
// it handles the hiding; mapped again before that, the window was left without a frame. So a
// window shown again waits for that, a little at most.
bool heldByManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t wmState) {
    enum : quint32 { kWithdrawn = 0, kNormal = 1, kIconic = 3 };
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, wmState, wmState, 0, 1), nullptr);
    quint32 state = kWithdrawn;
    if (reply && reply->type == wmState && reply->format == 32 &&
        xcb_get_property_value_length(reply) >= 4)
        state = *static_cast<const quint32*>(xcb_get_property_value(reply));
    std::free(reply);
    if (state == kNormal) return true;
    if (state == kIconic) return false; // managed on purpose; the manager shows it itself
    // Withdrawn, but perhaps not yet handed back from the manager's frame.
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const bool framed = tree && tree->parent != tree->root;
    std::free(tree);
    return framed;
}

void waitUntilWithdrawn(xcb_connection_t* connection, xcb_window_t window) {
    static const xcb_atom_t wmState = internedAtom(connection, "WM_STATE");
    if (wmState == XCB_ATOM_NONE) return;
    lookBriefly([&] { return !heldByManager(connection, window, wmState); });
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

QMargins askedFrameMargins(const QWidget* window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const WId id = window->internalWinId();
    if (!x11 || !x11->connection() || !id) return {};
    if (!requestFrameExtents(x11->connection(), xcb_window_t(id))) return {};
    return awaitedFrameExtents(x11->connection(), xcb_window_t(id));
}

void FramePlacement::askFrameAhead() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const WId id = m_window->internalWinId();
    if (!x11 || !x11->connection() || !id || !marginsSeen().value(kindOf(m_window)).isNull())
        return;
    m_askedAhead = requestFrameExtents(x11->connection(), xcb_window_t(id));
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
    m_settledOnce = false;
    m_tries = 0;
    m_looks = 0;
    m_settled = 0;
    m_look.start();
}

// The frame stands where it belongs: the placement is over, but the looks run out their time
// in case the manager reports yet another frame.
void FramePlacement::settle(const QMargins& frame) {
    m_active = false;
    m_done = m_when == When::FirstRestore;
    m_settledOnce = true;
    m_placedAt = m_window->geometry();
    m_placedWith = frame;
}

void FramePlacement::stop() {
    m_active = false;
    m_look.stop();
    m_done = m_when == When::FirstRestore;
}

void FramePlacement::place() {
    if (m_done) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const bool onX11 = x11 && x11->connection() && m_window->internalWinId();
    const auto id = xcb_window_t(m_window->internalWinId());
    if (onX11 && m_placedBefore) waitUntilWithdrawn(x11->connection(), id);
    m_placedBefore = true;
    const bool askedAhead = std::exchange(m_askedAhead, false);
    start();
    QMargins frame = frameMargins(m_window);
    if (frame.isNull()) frame = marginsSeen().value(kindOf(m_window));
    if (frame.isNull() && onX11 && askedAhead) frame = awaitedFrameExtents(x11->connection(), id);
    if (frame.isNull()) frame = askedFrameMargins(m_window);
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
    if (!framed) return;
    if (!m_active) {
        // A frame changed round a window still where it was put is the manager's late report;
        // a user's move would have moved the window itself.
        if (m_settledOnce && m_look.isActive() && frame != m_placedWith &&
            m_window->geometry() == m_placedAt) {
            m_window->setGeometry(m_clientFor(frame));
            m_placedAt = m_window->geometry();
            m_placedWith = frame;
        }
        return;
    }
    const QRect wanted = m_clientFor(frame);
    if (m_window->geometry() == wanted) {
        if (!frameComesLater()) return stop();
        if (look && ++m_settled >= kSettledLooks) settle(frame);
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
