#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# view.sh KRUM VIEWCHECK
#
# The real program on an 800 x 600 screen where no scale below clamps, its frame filling the
# work area under the window manager with-x11 runs (maximised, or given that area where the
# manager keeps no maximised state): the map viewport at the left, the side panel 228 wide at
# the right, laid out for the size the window has. "500м", then "125м", then the
# right arrow: the view must show the map pixel for pixel at the scroll positions that the
# scale changes give (the centre of the view kept), then 8 pixels further right. "Выход"
# ends the program with 0. Run under with-x11.
set -uo pipefail
krum=$1
viewcheck=$2
. "$KRUM_HARNESS_DIR/krumlib.sh"

krum_run "mainwindow_x11/$KRUM_X11_WM" "$krum"
win=$KRUM_WIN
read -r cx cy cw ch < <(x11_geometry "$win")
read -r sx sy w h < <(krum_viewport "$win")
w2=$((w / 2))
h2=$((h / 2))

view="$sx $sy $w $h"
press() { # NAME: every press here moves the view
    local before
    before=$(x11_snapshot "$view")
    krum_press "$win" "$1" || x11_fail "could not press $1"
    x11_wait_settled "$view" "$before" || x11_fail "the view did not come to rest after $1"
}

# From 1 km at (0, 0): 500 m keeps the centre (4 * W2, 4 * H2), then 125 m the same centre.
press But_500
press But1_15
horz=$((2 * (w2 + w2) - w2))
vert=$((2 * (h2 + h2) - h2))
x11_screenshot "$X11_ARTIFACTS/at125.png"
"$viewcheck" view "$X11_ARTIFACTS/at125.png" "$sx" "$sy" "$w" "$h" "$horz" "$vert" \
    >"$X11_ARTIFACTS/at125.txt" ||
    x11_fail "the view at 125 m is not the map at ($horz, $vert): $(cat "$X11_ARTIFACTS/at125.txt")"

press BitBtnRi
x11_screenshot "$X11_ARTIFACTS/arrow.png"
"$viewcheck" view "$X11_ARTIFACTS/arrow.png" "$sx" "$sy" "$w" "$h" $((horz + 8)) "$vert" \
    >"$X11_ARTIFACTS/arrow.txt" ||
    x11_fail "after the arrow the view is not the map at ($((horz + 8)), $vert): $(cat "$X11_ARTIFACTS/arrow.txt")"

# Both positions follow from half the viewport's outer size, so the two matches also show
# that the side panel is 228 wide and the bars 30 and 2 x 20 high.

krum_press "$win" Button4 || x11_fail "could not press Выход"
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 0 ] || x11_fail "exit code $status after Выход, expected 0"
