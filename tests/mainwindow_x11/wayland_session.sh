#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# wayland_session.sh KRUM DATA_DIR
#
# In a Wayland session that also offers an X display, the program takes the X display when
# the user has chosen no platform: beside the private X server a headless Wayland compositor
# runs, XDG_SESSION_TYPE and WAYLAND_DISPLAY name it and QT_QPA_PLATFORM is unset; the
# program's windows come on the X display, and it ends with 0. Skipped (77) without weston
# and Qt's Wayland platform. Run under with-x11.
set -uo pipefail
krum=$1
data=$2
. "$KRUM_HARNESS_DIR/krumlib.sh"

command -v weston >/dev/null || { echo "weston is not installed" >&2; exit 77; }
qt_plugins=$(dirname "$(find /usr/lib -path '*qt6/plugins/platforms/libqxcb.so' | head -n 1)")
[ -e "$qt_plugins/libqwayland-generic.so" ] || { echo "qt6-wayland is not installed" >&2; exit 77; }

krum_test_begin wayland_session "$krum" "$data"
runtime=$DIR/runtime
mkdir -m 700 "$runtime"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman \
    --socket=wayland-krum --width=1280 --height=1024 --idle-time=0 >"$DIR/weston.log" 2>&1 &
weston_pid=$!
trap 'stop_pid "${APP_PID:-}"; stop_pid "$weston_pid"; rm -rf "$DIR"' EXIT
wait_until 10 test -S "$runtime/wayland-krum" || x11_fail "weston did not start: $(tail -n 3 "$DIR/weston.log")"

unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$runtime XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-krum
krum_start "$DIR/log" "$DIR/krum" ||
    x11_fail "no main window on the X display: $(head -c 400 "$DIR/log/stderr")"
x11_key "$KRUM_WIN" alt+F4
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 0 ] || x11_fail "exit code $status, expected 0"
echo "wayland_session: the windows on the X display, not the compositor's"
