#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The X harness itself: a private display with a window manager, CMD's exit
# status passed on, and nothing left running afterwards, also after SIGTERM.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Pids of the servers, as the child sees them: its siblings under with-x11.
record_servers='echo "$DISPLAY" >"$1/display"; pgrep -P "$PPID" -x Xvfb >"$1/pids"; pgrep -P "$PPID" -x openbox >>"$1/pids"'

all_gone() {
    local pid
    for pid in $(cat "$scratch/pids"); do
        kill -0 "$pid" 2>/dev/null && return 1
    done
    return 0
}

# A display of its own, managed, off any session bus, and CMD's status comes back; a bus
# address outside must not leak in.
outer_display=${DISPLAY:-}
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$here/with-x11" bash -c "$record_servers"'
    xdpyinfo >/dev/null || exit 10
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || exit 11
    [ "$QT_QPA_PLATFORM" = xcb ] || exit 12
    [ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ] || exit 13
    [ "$DBUS_SESSION_BUS_ADDRESS" = disabled: ] || exit 14
    exit 7' bash "$scratch"
status=$?
[ $status -eq 7 ] || fail "status $status, expected 7"
[ "$(wc -l <"$scratch/pids")" -eq 2 ] || fail "expected Xvfb and openbox, saw: $(cat "$scratch/pids")"
[ "$(cat "$scratch/display")" != "$outer_display" ] || fail "used the outer display"
all_gone || fail "servers still running after the end"

# SIGTERM to the harness stops CMD and both servers.
"$here/with-x11" bash -c "$record_servers"'; echo $$ >"$1/cmd"; touch "$1/started"; exec sleep 60' bash "$scratch" &
harness=$!
for ((i = 0; i < 200; i++)); do
    [ -e "$scratch/started" ] && break
    sleep 0.05
done
[ -e "$scratch/started" ] || fail "CMD never started"
kill -TERM "$harness"
wait "$harness"
status=$?
[ $status -eq 143 ] || fail "status $status after SIGTERM, expected 143"
all_gone || fail "servers still running after SIGTERM"
kill -0 "$(cat "$scratch/cmd")" 2>/dev/null && fail "CMD still running after SIGTERM"

# Two harnesses at once get different displays.
"$here/with-x11" bash -c 'echo "$DISPLAY" >"$1/a"; sleep 1' bash "$scratch" &
a=$!
"$here/with-x11" bash -c 'echo "$DISPLAY" >"$1/b"; sleep 1' bash "$scratch" &
b=$!
wait $a || fail "first parallel harness failed"
wait $b || fail "second parallel harness failed"
[ "$(cat "$scratch/a")" != "$(cat "$scratch/b")" ] || fail "both harnesses used $(cat "$scratch/a")"

echo "with-x11: ok"
