// SPDX-License-Identifier: GPL-3.0-or-later
#include "frameplacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace krum::platform {

namespace {

xcb_connection_t* x11Connection() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The atoms of the window manager's answers, interned once: the program has one connection.
struct Atoms {
    xcb_atom_t frameExtents, wmState, netWmState, maximisedVert, maximisedHorz, requestExtents,
        supported, supportingCheck;
};

const Atoms& atoms(xcb_connection_t* c) {
    static const Atoms a{internedAtom(c, "_NET_FRAME_EXTENTS"),
                         internedAtom(c, "WM_STATE"),
                         internedAtom(c, "_NET_WM_STATE"),
                         internedAtom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                         internedAtom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                         internedAtom(c, "_NET_REQUEST_FRAME_EXTENTS"),
                         internedAtom(c, "_NET_SUPPORTED"),
                         internedAtom(c, "_NET_SUPPORTING_WM_CHECK")};
    return a;
}

// A 32-bit property of a window as a list; empty when it is missing or of another type.
std::vector<quint32> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                xcb_atom_t type, quint32 longest) {
    std::vector<quint32> values;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, longest), nullptr);
    if (reply && reply->type == type && reply->format == 32) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
        values.assign(v, v + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

xcb_window_t rootWindow(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The atoms the running window manager supports; none without a manager. A manager that has
// ended can leave _NET_SUPPORTED behind: only a check window that names itself counts.
std::vector<quint32> managerSupports(xcb_connection_t* c) {
    const Atoms& a = atoms(c);
    const xcb_window_t root = rootWindow(c);
    const auto check = property32(c, root, a.supportingCheck, XCB_ATOM_WINDOW, 1);
    if (check.empty()) return {};
    const auto self = property32(c, check[0], a.supportingCheck, XCB_ATOM_WINDOW, 1);
    if (self.empty() || self[0] != check[0]) return {};
    return property32(c, root, a.supported, XCB_ATOM_ATOM, 4096);
}

bool contains(const std::vector<quint32>& list, xcb_atom_t atom) {
    return std::find(list.begin(), list.end(), atom) != list.end();
}

// The frame the window manager put round the window (_NET_FRAME_EXTENTS: left, right, top,
// bottom), in device pixels; nothing while it has not said.
std::optional<QMargins> frameExtents(xcb_connection_t* c, xcb_window_t window) {
    const auto v = property32(c, window, atoms(c).frameExtents, XCB_ATOM_CARDINAL, 4);
    if (v.size() != 4) return {};
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// Asks the manager for the frame it will give a window not yet mapped; it answers by setting
// _NET_FRAME_EXTENTS, which arrives as an event.
void requestFrameExtents(xcb_connection_t* c, xcb_window_t window) {
    const Atoms& a = atoms(c);
    if (!contains(managerSupports(c), a.requestExtents)) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = a.requestExtents;
    xcb_send_event(c, 0, rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

bool near(const QRect& a, const QRect& b) {
    // A pixel either way: at a fractional scale the way back from device pixels rounds.
    return qAbs(a.x() - b.x()) <= 1 && qAbs(a.y() - b.y()) <= 1 &&
           qAbs(a.width() - b.width()) <= 1 && qAbs(a.height() - b.height()) <= 1;
}

bool inNormalState(const QWidget* window) {
    return !(window->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

} // namespace

QMarginsF frameMarginsF(const QWidget* window) {
    if (xcb_connection_t* c = x11Connection()) {
        // Asked of the server each time: the toolkit keeps the first answer it got, which can
        // be from before the manager framed the window. Read in device pixels, and turned into
        // the window's own here.
        const WId id = window->internalWinId();
        const QMargins device =
            id ? frameExtents(c, xcb_window_t(id)).value_or(QMargins()) : QMargins();
        return QMarginsF(device) / window->devicePixelRatio();
    }
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return QMarginsF(inner.left() - outer.left(), inner.top() - outer.top(),
                     outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

QMargins frameMargins(const QWidget* window) {
    return frameMarginsF(window).toMargins();
}

QRect clientWithin(const QRect& outer, const QMarginsF& frame) {
    const QRectF inner = QRectF(outer).marginsRemoved(frame);
    const QPoint topLeft(qRound(inner.left()), qRound(inner.top()));
    const QPoint bottomRight(qRound(inner.right()), qRound(inner.bottom()));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

QRect centredOnScreen(const QWidget* window, const QMarginsF& frame) {
    const QScreen* screen = window->screen();
    if (!screen) return window->geometry();
    const QRectF area = screen->availableGeometry();
    const QSizeF outer = QSizeF(window->size()).grownBy(frame);
    const QPointF client(area.left() + (area.width() - outer.width()) / 2 + frame.left(),
                         area.top() + (area.height() - outer.height()) / 2 + frame.top());
    return QRect(QPoint(qRound(client.x()), qRound(client.y())), window->size());
}

QRect fillingScreen(const QWidget* window, const QMarginsF& frame) {
    const QScreen* screen = window->screen();
    if (!screen) return window->geometry();
    return clientWithin(screen->availableGeometry(), frame);
}

bool maximisesWindows() {
    xcb_connection_t* c = x11Connection();
    if (!c) return true;
    const Atoms& a = atoms(c);
    const auto supported = managerSupports(c);
    return contains(supported, a.netWmState) && contains(supported, a.maximisedVert) &&
           contains(supported, a.maximisedHorz);
}

FramePlacement::FramePlacement(QWidget* window, When when, ClientFor clientFor)
    : QObject(window), window_(window), when_(when), clientFor_(std::move(clientFor)) {
    window->installEventFilter(this);
    follow_.setSingleShot(true);
    follow_.setInterval(kFollowMs);
    // The manager never answered, or answered late: the window is placed with the frame it has.
    connect(&follow_, &QTimer::timeout, this, [this] {
        if (pendingShow_) return std::exchange(pendingShow_, {})();
        const QMarginsF frame = frameMarginsF(window_);
        if (frame != placedWith_ && standsWherePut() && window_->isVisible() &&
            inNormalState(window_))
            placeWith(frame);
        stopFollowing();
    });
    if (x11Connection()) QCoreApplication::instance()->installNativeEventFilter(this);
}

FramePlacement::~FramePlacement() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

// The window's native events: Qt selects them for its own windows; they are asked for here as
// well so that the placement never depends on that.
void FramePlacement::watchNativeWindow() {
    xcb_connection_t* c = x11Connection();
    const auto id = xcb_window_t(window_->internalWinId());
    if (!c || !id || id == watched_) return;
    watched_ = id;
    constexpr quint32 kWanted = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    if (attributes && (attributes->your_event_mask & kWanted) != kWanted) {
        const quint32 mask = attributes->your_event_mask | kWanted;
        xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
    }
    std::free(attributes);
    reported(Report::ManagerState); // a native window made again may be managed already
}

void FramePlacement::askFrameAhead() {
    watchNativeWindow();
    xcb_connection_t* c = x11Connection();
    if (c && watched_ && !frameExtents(c, watched_)) requestFrameExtents(c, watched_);
}

void FramePlacement::place() {
    watchNativeWindow();
    const QMarginsF frame = frameMarginsF(window_);
    // Not framed yet: the manager is asked for the frame it will give, and its answer places
    // the window again. Meanwhile it stands as it would without a frame.
    if (xcb_connection_t* c = x11Connection(); c && watched_ && frame.isNull())
        requestFrameExtents(c, watched_);
    placeWith(frame);
    framePlaced_ = !frame.isNull();
    follow_.start();
}

bool FramePlacement::heldByManager() {
    if (window_->isVisible() || !watched_) return false;
    // Read now rather than from the last report handled: the hiding may be that recent. Once
    // the manager lets go, its change of WM_STATE and its putting the window back on the root
    // window arrive as events.
    reported(Report::ManagerState);
    return managed_ || inManagersFrame();
}

bool FramePlacement::inManagersFrame() const {
    xcb_connection_t* c = x11Connection();
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(watched_)), nullptr);
    const bool framed = tree && tree->parent != tree->root;
    std::free(tree);
    return framed;
}

void FramePlacement::showOnceLetGo(std::function<void()> show) {
    pendingShow_ = std::move(show);
    follow_.start();
}

void FramePlacement::placeUnlessMaximised() {
    if (!x11Connection()) return;
    unlessMaximised_ = true;
    watchNativeWindow();
}

// A restore counts only once the manager has reported the window maximised: a manager that
// clears a state it does not keep has restored nothing.
void FramePlacement::readManagerMaximised() {
    xcb_connection_t* c = x11Connection();
    const Atoms& a = atoms(c);
    const auto states = property32(c, watched_, a.netWmState, XCB_ATOM_ATOM, 64);
    const bool wasMaximised = std::exchange(
        managerMaximised_, contains(states, a.maximisedVert) && contains(states, a.maximisedHorz));
    if (when_ == When::FirstRestore && !restored_ && wasMaximised && !managerMaximised_) {
        restored_ = true;
        place();
    }
}

void FramePlacement::placeWith(const QMarginsF& frame) {
    placedWith_ = frame;
    placedAt_ = clientFor_(frame);
    acknowledged_ = false;
    putAgain_ = false;
    window_->setGeometry(placedAt_);
}

// The window stands where it was put, or has not been seen there yet (the manager is still
// moving it); else the user has moved it.
bool FramePlacement::standsWherePut() const {
    return !acknowledged_ || near(window_->geometry(), placedAt_);
}

void FramePlacement::stopFollowing() {
    follow_.stop();
}

// Runs after Qt has handled the event the report came with, so the window's geometry and
// state are already the reported ones.
void FramePlacement::reported(Report what) {
    xcb_connection_t* c = x11Connection();
    if (!c || !watched_) return;
    const Atoms& a = atoms(c);
    switch (what) {
    case Report::ManagerState: {
        const auto state = property32(c, watched_, a.wmState, a.wmState, 1);
        enum : quint32 { kNormal = 1, kIconic = 3 };
        managed_ = !state.empty() && (state[0] == kNormal || state[0] == kIconic);
        if (!managed_) {
            if (pendingShow_ && !inManagersFrame()) std::exchange(pendingShow_, {})();
            return;
        }
        readManagerMaximised(); // what the manager says of the window's state counts from now
        // A manager that has taken the window without maximising it will not.
        if (std::exchange(unlessMaximised_, false) && !managerMaximised_) place();
        return;
    }
    case Report::WindowState:
        if (managed_) readManagerMaximised();
        return;
    case Report::Frame: {
        if (!follow_.isActive() || !window_->isVisible() || !inNormalState(window_)) return;
        const QMarginsF frame = frameMarginsF(window_);
        if (frame == placedWith_) return;
        // The first frame reported is placed by whatever the window shows meanwhile (the
        // toolkit can report a place inside the new frame for a moment); a later one only
        // for a window still where it was put.
        if (framePlaced_ && !standsWherePut()) return stopFollowing();
        placeWith(frame);
        framePlaced_ = !frame.isNull();
        return;
    }
    case Report::Configured:
        // Seen where it was put once the manager has taken it: from then on a window elsewhere
        // has been moved by the user. (While the manager takes the window in, the toolkit can
        // report a position inside the new frame for a moment.)
        if (!follow_.isActive() || !managed_) return;
        if (near(window_->geometry(), placedAt_)) {
            acknowledged_ = true;
        } else if (!acknowledged_ && !std::exchange(putAgain_, true)) {
            // A move sent while the manager was still taking the window in can be lost (the
            // manager maps it where it first stood): the window, never seen where it was put,
            // is put there once more.
            window_->setGeometry(placedAt_);
        }
        return;
    }
}

bool FramePlacement::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!watched_ || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    std::optional<Report> report;
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->window != watched_) break;
        const Atoms& a = atoms(x11Connection());
        if (change->atom == a.frameExtents)
            report = Report::Frame;
        else if (change->atom == a.wmState)
            report = Report::ManagerState;
        else if (change->atom == a.netWmState)
            report = Report::WindowState;
        break;
    }
    case XCB_REPARENT_NOTIFY:
        if (reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window == watched_)
            report = Report::ManagerState;
        break;
    case XCB_CONFIGURE_NOTIFY:
        if (reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == watched_)
            report = Report::Configured;
        break;
    default:
        break;
    }
    // Handled once Qt has handled the event too, never inside its event processing.
    if (report)
        QMetaObject::invokeMethod(
            this, [this, what = *report] { reported(what); }, Qt::QueuedConnection);
    return false;
}

bool FramePlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
    case QEvent::WinIdChange:
        watchNativeWindow();
        break;
    case QEvent::Hide:
        stopFollowing();
        break;
    case QEvent::WindowStateChange: {
        // Under X11 the manager's own report of the restore counts (readManagerMaximised): the
        // toolkit's state can flap while the manager's answers to it come in.
        if (x11Connection() || when_ != When::FirstRestore || restored_) break;
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
            inNormalState(window_)) {
            restored_ = true;
            place();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace krum::platform
