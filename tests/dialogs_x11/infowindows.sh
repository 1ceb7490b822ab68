#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# infowindows.sh KRUM DATA_DIR
#
# The about and reference text windows in the real program on a real X
# server: "О программе" opens the about window; a double-click on its
# unmarked spot swaps the picture, and the credits are still there at the
# next opening; Enter closes it. "Историческая справка" opens "СПРАВКА",
# Enter closes it. With "00001107.gk" gone, "Телефоны" shows only the
# "КРУМЬ'96" box, and the program goes on. Run under with-x11.
set -uo pipefail
krum=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$KRUM_HARNESS_DIR/krumlib.sh"

krum_test_begin infowindows "$krum" "$data"
dir=$DIR
krum_start "$dir/log" "$dir/krum" || x11_fail "the main window was not shown maximised"

about="Электронная карта города КРУМЬ"

same() { [ "$(md5sum <"$1")" = "$(md5sum <"$2")" ]; }

krum_press "$KRUM_WIN" Button2 # "О программе"
win=$(x11_wait_window "$about" 10) || x11_fail "no about window"
krum_about_picture "$win" "$X11_ARTIFACTS/about.png"
x11_click_in "$win" 7 285 # a single click on the spot does nothing
krum_about_picture "$win" "$X11_ARTIFACTS/about-clicked.png"
same "$X11_ARTIFACTS/about.png" "$X11_ARTIFACTS/about-clicked.png" ||
    x11_fail "a single click on the spot changed the picture"
shown=$(x11_snapshot "$(krum_about_box "$win")")
x11_double_click_in "$win" 7 285
krum_about_picture "$win" "$X11_ARTIFACTS/credits.png" "$shown"
same "$X11_ARTIFACTS/about.png" "$X11_ARTIFACTS/credits.png" &&
    x11_fail "a double-click on the spot left the picture as it was"
x11_key "$win" Return || x11_fail "could not press Return in the about window"
x11_wait_no_window "$about" 10 || x11_fail "Enter did not close the about window"

krum_press "$KRUM_WIN" Button2 # "О программе" again: the credits are still in view
win=$(x11_wait_window "$about" 10) || x11_fail "no about window the second time"
krum_about_picture "$win" "$X11_ARTIFACTS/credits-again.png"
same "$X11_ARTIFACTS/credits.png" "$X11_ARTIFACTS/credits-again.png" ||
    x11_fail "the credits were not kept across closing"
shown=$(x11_snapshot "$(krum_about_box "$win")")
x11_double_click_in "$win" 8 286
krum_about_picture "$win" "$X11_ARTIFACTS/about-again.png" "$shown"
same "$X11_ARTIFACTS/about.png" "$X11_ARTIFACTS/about-again.png" ||
    x11_fail "a second double-click did not bring the about picture back"
x11_key "$win" Return
x11_wait_no_window "$about" 10 || x11_fail "Enter did not close the about window"

krum_press "$KRUM_WIN" Button1 # "Историческая справка"
text=$(x11_wait_window "СПРАВКА" 10) || x11_fail "no reference text window"
read -r _ _ w h < <(x11_geometry "$text")
[ "$w $h" = "473 260" ] || x11_fail "reference text client area $w x $h, expected 473 x 260"
x11_screenshot "$X11_ARTIFACTS/history.png"
x11_key "$text" Return || x11_fail "could not press Return in the reference text window"
x11_wait_no_window "СПРАВКА" 10 || x11_fail "Enter did not close the reference text window"

rm "$dir/00001107.gk"
krum_press "$KRUM_WIN" Button5 # "Телефоны"
box=$(x11_wait_window "КРУМЬ'96" 10) || x11_fail "no error box for the missing telephone list"
x11_wait_no_window "СПРАВКА" 0.3 || x11_fail "the reference text window opened after all"
x11_key "$box" Return
x11_wait_no_window "КРУМЬ'96" 10 || x11_fail "the box stayed"

krum_press "$KRUM_WIN" Button1 # "Историческая справка" still works
text=$(x11_wait_window "СПРАВКА" 10) || x11_fail "no reference text window after the failure"
x11_key "$text" Return
x11_wait_no_window "СПРАВКА" 10 || x11_fail "Enter did not close the reference text window"

krum_press "$KRUM_WIN" Button4 # "Выход"
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 0 ] || x11_fail "exit code $status after Выход, expected 0"
echo "dialogs_x11: about pictures swapped and kept, reference texts shown, missing one reported"
