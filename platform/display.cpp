// SPDX-License-Identifier: GPL-3.0-or-later
#include "display.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace krum::platform {

void flushToDisplay() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // xcb_flush writes out the queued requests without awaiting replies; on another platform, or
    // without an application, nothing happens.
    if (x11 && x11->connection()) xcb_flush(x11->connection());
}

} // namespace krum::platform
