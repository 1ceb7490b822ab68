// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace krum::platform {

// Hands the window system whatever the toolkit has drawn and asked for so far. Qt sends it
// when the event loop next waits; work that keeps the loop busy for a while calls this first,
// so that what was painted reaches the screen now rather than after that work.
void flushToDisplay();

} // namespace krum::platform
