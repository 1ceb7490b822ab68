// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Timestamps for measuring start-up latency from outside the program. With KRUM_TRACE_PAINT=1
// in the environment, one line goes to standard error when a top-level window has been painted
// and flushed for the first time, and when it gets its first key or mouse press:
//
//   krum-trace paint <objectName> <microseconds since the epoch> <native window id>
//   krum-trace press <objectName> <microseconds since the epoch> <native window id>
//
// Without the variable nothing is installed and nothing is printed.

namespace krum::platform {

void tracePaintsIfAsked();

} // namespace krum::platform
