#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# presentation.sh KRUM DATA_DIR
#
# The real program's start-up on a real X server: the splash window comes up
# first and alone; its frame's close command continues start-up like "OK";
# the notice follows when today's date brings it (February to December), as
# the only window again; only then the main window appears, maximised.
# "Выход" ends the run with 0. Run under with-x11.
set -uo pipefail
krum=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$KRUM_HARNESS_DIR/krumlib.sh"

krum_test_begin presentation "$krum" "$data"
dir=$DIR

# only NAME: NAME is the one window of the program on screen.
only() {
    local shown
    shown=$(x11_visible_windows "$APP_PID" | cut -f2 | tr '\n' '|')
    [ "$shown" = "$1|" ] || x11_fail "expected only \"$1\" on screen, found: $shown"
}

x11_start_app "$dir/log" "$dir/krum"
splash=$(x11_wait_window "Электронная карта города Крумь " 20) ||
    x11_fail "no splash window (stderr: $(cat "$dir/log/stderr"))"
only "Электронная карта города Крумь "
read -r _ _ w h < <(x11_geometry "$splash")
[ "$w $h" = "776 584" ] || x11_fail "splash client area $w x $h, expected 776 x 584"

# The frame's close command (the window manager's Alt+F4) goes on like "OK".
# On a loaded machine the window manager may not yet take keys for a window it
# has just mapped, so the command is given again until the splash goes.
# (A key to a window that has gone meanwhile fails harmlessly.)
for attempt in 1 2 3 4; do
    x11_key "$splash" alt+F4 || true
    x11_wait_no_window "Электронная карта города Крумь " 2 && break
done
x11_wait_no_window "Электронная карта города Крумь " 4 || x11_fail "the splash stayed"

if krum_notice_due; then
    notice=$(x11_wait_window "Внимание" 10) || x11_fail "no notice on $(date +%F)"
    only "Внимание"
    read -r _ _ w h < <(x11_geometry "$notice")
    [ "$w $h" = "298 213" ] || x11_fail "notice client area $w x $h, expected 298 x 213"
    x11_key "$notice" Return || x11_fail "could not press Return in the notice"
    x11_wait_no_window "Внимание" 10 || x11_fail "the notice stayed"
    expected="the notice"
else
    expected="no notice"
fi

main=$(x11_wait_window "Электронная карта города Крумь" 10) || x11_fail "no main window"
only "Электронная карта города Крумь"
x11_wait_no_window "Внимание" 0.2 || x11_fail "a notice came after the main window"
xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT ||
    x11_fail "the main window is not maximised: $(xprop -id "$main" _NET_WM_STATE)"

krum_press "$main" Button4 # "Выход"
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 0 ] || x11_fail "exit code $status after Выход, expected 0"
echo "presentation_x11: splash alone, closed by its frame; $expected on $(date +%F); exit 0"
