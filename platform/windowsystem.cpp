// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstring>

namespace krum::platform {

namespace {

bool platformChosen(int argc, char** argv) {
    // Set but empty still counts as a choice here, unlike WAYLAND_DISPLAY and DISPLAY below, where
    // empty means absent.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0 ||
            std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    return false;
}

// Qt takes a Wayland session from either of these.
bool waylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qgetenv("XDG_SESSION_TYPE") == "wayland";
}

bool x11Reachable() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    // xcb_connect never returns null: a failure comes back as a connection in an error state,
    // which must still be disconnected to free it.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

} // namespace

bool x11Preferred(int argc, char** argv) {
    // The cheap checks come first, so the X server is contacted only in a Wayland session where no
    // platform was chosen.
    return !platformChosen(argc, argv) && waylandSession() && x11Reachable();
}

} // namespace krum::platform
