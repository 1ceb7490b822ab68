#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# no_printer.sh KRUM DATA_DIR
#
# "Печать" in the real program with a printing system that has no printer:
# the error box captioned "КРУМЬ'96" comes up over the main window, Return
# dismisses it, and the program goes on until "Выход" ends it with 0. Run
# under with-x11 and with-cupsd --no-default.
set -uo pipefail
krum=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$KRUM_HARNESS_DIR/krumlib.sh"

[ -n "${CUPS_SERVER:-}" ] || { echo "run under with-cupsd --no-default" >&2; exit 2; }
krum_test_begin no-printer "$krum" "$data"
dir=$DIR
krum_start "$dir/log" "$dir/krum" || x11_fail "the main window was not shown maximised"

for press in 1 2; do
    # "Печать", never twice at one point: a pointer already there stalls the synced move.
    x11_click_in "$KRUM_WIN" $((340 + 10 * press)) 13
    box=$(x11_wait_window "КРУМЬ'96" 10) || x11_fail "press $press: no error box"
    mine=$(x11_visible_windows "$APP_PID" | cut -f2 | sort | tr '\n' '|')
    [ "$mine" = "КРУМЬ'96|Электронная карта города Крумь|" ] ||
        x11_fail "press $press: windows on screen: $mine"
    [ $press -eq 1 ] && x11_screenshot "$X11_ARTIFACTS/box.png" # for a look at its text
    x11_key "$box" Return || x11_fail "could not dismiss the box"
    x11_wait_no_window "КРУМЬ'96" 10 || x11_fail "the box stayed after Return"
    kill -0 "$APP_PID" 2>/dev/null || x11_fail "the program ended after the box"
done

krum_press "$KRUM_WIN" Button4 # "Выход"
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 0 ] || x11_fail "exit code $status after Выход, expected 0"
echo "printing_x11_no_printer: box twice, the program went on, exit 0"
