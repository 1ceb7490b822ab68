#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The X harness itself: a private display with a window manager, CMD's exit
# status passed on, and nothing left running afterwards, also after SIGTERM.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$here/proclib.sh"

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

# Each manager the placement tests use takes the screen, and is gone at the end with all it
# started (xfwm4's bus and the settings daemon the bus started for it); none leaves the screen
# without one. The children of with-x11 and theirs are recorded.
record_tree='for p in $(pgrep -P "$PPID"); do [ "$p" = $$ ] || { echo $p; pgrep -P $p; }; done >"$1/pids"'
for wm in xfwm4 fvwm none; do
    KRUM_X11_WM=$wm "$here/with-x11" bash -c "$record_tree"'
        [ "$KRUM_X11_WM" = "$2" ] || exit 10
        if [ "$2" = none ]; then
            xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" && exit 11
        else
            xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || exit 11
        fi
        exit 7' bash "$scratch" "$wm"
    status=$?
    [ $status -eq 7 ] || fail "KRUM_X11_WM=$wm: status $status, expected 7"
    wait_until 5 all_gone || fail "KRUM_X11_WM=$wm: still running after the end: $(cat "$scratch/pids")"
done

# SIGTERM to the harness stops CMD and both servers.
"$here/with-x11" bash -c "$record_servers"'; echo $$ >"$1/cmd"; touch "$1/started"; exec sleep 60' bash "$scratch" &
harness=$!
wait_until 10 test -e "$scratch/started" || fail "CMD never started"
kill -TERM "$harness"
wait "$harness"
status=$?
[ $status -eq 143 ] || fail "status $status after SIGTERM, expected 143"
all_gone || fail "servers still running after SIGTERM"
kill -0 "$(cat "$scratch/cmd")" 2>/dev/null && fail "CMD still running after SIGTERM"

# Two harnesses at once get different displays: each stays until the other has its own.
both='. "$2/proclib.sh"; echo "$DISPLAY" >"$1/$3.new" && mv "$1/$3.new" "$1/$3"; wait_until 20 test -e "$1/$4"'
"$here/with-x11" bash -c "$both" bash "$scratch" "$here" a b &
a=$!
"$here/with-x11" bash -c "$both" bash "$scratch" "$here" b a &
b=$!
wait $a || fail "first parallel harness failed, or never ran beside the second"
wait $b || fail "second parallel harness failed, or never ran beside the first"
[ "$(cat "$scratch/a")" != "$(cat "$scratch/b")" ] || fail "both harnesses used $(cat "$scratch/a")"

# A snapshot sees what the screen shows, through x11snapshot when the build gave it, and
# through import.
KRUM_X11_NO_WM=1 "$here/with-x11" bash -c '
    . "$0/x11lib.sh"
    for c in red blue; do /usr/bin/convert -size 8x8 "xc:$c" "$1/$c.png" || exit 9; done
    root() { /usr/bin/display -window root "$1" 2>/dev/null; } # its status is 1 even then
    box="0 0 64 64"
    for KRUM_X11_SNAPSHOT in ${KRUM_X11_SNAPSHOT:+"$KRUM_X11_SNAPSHOT"} ""; do
        root "$1/red.png"
        red=$(x11_snapshot "$box") || exit 10
        root "$1/blue.png"
        blue=$(x11_snapshot "$box") || exit 11
        [ "$red" != "$blue" ] || exit 12
        root "$1/red.png"
        [ "$(x11_snapshot "$box")" = "$red" ] || exit 13
    done
    exit 0' "$here" "$scratch"
status=$?
[ $status -eq 0 ] || fail "snapshots of the screen: status $status"

# At rest, on snapshots made up here: a still box is, and so is one that blinks; one that
# changes at every look never is, and its wait gives up at its limit; given the snapshot from
# before, the wait holds on until the change and the stillness after it.
bash -c '
    . "$0/x11lib.sh"
    x11_snapshot() { echo same; }
    x11_wait_settled box || exit 10
    x11_snapshot() { echo $(($(now_us) / 100000 % 2)); }
    x11_wait_settled box "" 2 || exit 14
    x11_snapshot() { now_us; }
    x11_wait_settled box "" 0.5 2>/dev/null && exit 11
    change=$(($(now_us) + 200000))
    x11_snapshot() { (($(now_us) < change)) && echo before || echo after; }
    x11_wait_settled box before || exit 12
    (($(now_us) >= change + $(secs_us "$X11_QUIET"))) || exit 13
    exit 0' "$here"
status=$?
[ $status -eq 0 ] || fail "waits for the screen at rest: status $status"

echo "with-x11: ok"
