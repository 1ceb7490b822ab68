#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# placement.sh KRUM INKCHECK DATA_DIR RESTORED
#
# The real program under the window manager with-x11 was given (KRUM_X11_WM), at the scale
# KRUM_SCALE (the program's QT_SCALE_FACTOR), window by window. The splash, the notice (on its
# dates), the about, reference text and magnifier windows (each opened twice) stand with their
# frames centred on the work area. The main window's frame fills the work area, and it carries
# "КРУМЬ'96" as its icon name. RESTORED is the frame "X Y W H" on the screen that the main
# window has once restored from maximised (a double-click on its caption bar), or "-" under a
# manager that keeps no maximised state. A line feed inside a status message leaves the
# status line one line of text. On the about window's spot, right and middle double-clicks
# change nothing; the left one swaps the pictures. "Выход" ends the program with 0, or the
# close command once the window is restored (the button then lies outside it). Run under
# with-x11.
set -uo pipefail
krum=$1
inkcheck=$2
data=$3
restored_frame=$4
. "$KRUM_HARNESS_DIR/krumlib.sh"
s=$KRUM_SCALE

krum_test_begin "dialogs_x11_placement-${KRUM_X11_WM:-openbox}-$s" "$krum" "$data"
dir=$DIR

# Every status message holds a line feed without a carriage return.
for ((i = 1; i <= 40; i++)); do printf 'Звоните\nнам %d\r\n' "$i"; done |
    iconv -f UTF-8 -t CP1251 >"$dir/00001105.gk"
for ((i = 1; i <= 14; i++)); do printf 'Карта\nгорода %d\r\n' "$i"; done |
    iconv -f UTF-8 -t CP1251 >"$dir/00001108.gk"

read -r area_x area_y area_w area_h < <(x11_work_area)
# The frame's centre may stand off the area's by the rounding of a pixel of the layout.
slack=$s

# centred WIN WHAT: the frame comes to rest centred on the work area, framed by the window
# manager where there is one.
is_centred() { # WIN: X Y W H are left as the frame stands
    local dx dy
    read -r x y w h < <(x11_frame "$1")
    [ "${KRUM_X11_WM:-openbox}" = none ] || [ "$(x11_frame_top "$1")" -gt 0 ] || return 1
    dx=$((area_x + (area_w - w) / 2 - x))
    dy=$((area_y + (area_h - h) / 2 - y))
    ((dx >= -slack && dx <= slack && dy >= -slack && dy <= slack))
}
centred() {
    wait_until 3 is_centred "$1" ||
        x11_fail "$2: frame $w x $h at ($x, $y), not centred on $area_w x $area_h at ($area_x, $area_y)"
    echo "$2: frame $w x $h at ($x, $y)"
}

x11_start_app "$dir/log" "$dir/krum"
win=$(x11_wait_window "$KRUM_SPLASH_CAPTION" 20) || x11_fail "no splash window"
centred "$win" splash
x11_key "$win" Return || x11_fail "could not close the splash window"
if krum_notice_due; then
    win=$(x11_wait_window "$KRUM_NOTICE_CAPTION" 10) || x11_fail "no notice"
    centred "$win" notice
    x11_key "$win" Return || x11_fail "could not close the notice"
fi
main=$(x11_wait_window "$KRUM_MAIN_CAPTION" 20) || x11_fail "no main window"
x11_wait_filling "$main" || x11_fail "the main window does not fill the work area"
read -r cx cy cw ch < <(x11_geometry "$main")
echo "main window: frame $(x11_frame "$main"), work area $area_w x $area_h at ($area_x, $area_y)"
x11_wait_settled "$cx $((cy + ch - 40 * s)) $cw $((40 * s))" ||
    x11_fail "the status lines did not come to rest"

# The icon name, which task lists show.
icon=$(xprop -id "$main" _NET_WM_ICON_NAME)
[ "$icon" = "_NET_WM_ICON_NAME(UTF8_STRING) = \"КРУМЬ'96\"" ] || x11_fail "icon name: $icon"

# The two status lines: one line of text each, whole inside its 20-pixel panel.
x11_screenshot "$X11_ARTIFACTS/status.png"
for panel in "red $((cy + ch - 20 * s))" "blue $((cy + ch - 40 * s))"; do
    read -r colour top <<<"$panel"
    read -r n runs < <("$inkcheck" bands "$X11_ARTIFACTS/status.png" $((cx + 2 * s)) \
        $((top + s)) $((cw - 4 * s)) $((18 * s)))
    [ "$n" = 1 ] || x11_fail "the $colour status line shows $n lines of text ($runs)"
    read -r t b < <(echo "$runs" | tr - ' ')
    [ "$t" -gt 0 ] && [ "$b" -lt $((17 * s)) ] || x11_fail "the $colour status line's text is cut ($runs)"
done

about="Электронная карта города КРУМЬ"
same() { [ "$(md5sum <"$1")" = "$(md5sum <"$2")" ]; }
spot() { x11_double_click_in "$1" $((7 * s)) $((285 * s)) "${2:-1}"; }

for opening in 1 2; do
    krum_press "$main" Button2 # "О программе"
    win=$(x11_wait_window "$about" 10) || x11_fail "no about window ($opening)"
    centred "$win" "about window, opening $opening"
    if [ "$opening" = 1 ]; then
        krum_about_picture "$win" "$X11_ARTIFACTS/about.png"
        for button in 3 2; do # right, middle
            spot "$win" "$button"
            krum_about_picture "$win" "$X11_ARTIFACTS/about-$button.png"
            same "$X11_ARTIFACTS/about.png" "$X11_ARTIFACTS/about-$button.png" ||
                x11_fail "a double-click of button $button on the spot changed the picture"
        done
        shown=$(x11_snapshot "$(krum_about_box "$win")")
        spot "$win"
        krum_about_picture "$win" "$X11_ARTIFACTS/credits.png" "$shown"
        same "$X11_ARTIFACTS/about.png" "$X11_ARTIFACTS/credits.png" &&
            x11_fail "a left double-click on the spot left the picture as it was"
        spot "$win" # the about picture back
    fi
    x11_key "$win" Return
    x11_wait_no_window "$about" 10 || x11_fail "the about window stayed"

    krum_press "$main" Button1 # "Историческая справка"
    win=$(x11_wait_window "СПРАВКА" 10) || x11_fail "no reference text window ($opening)"
    centred "$win" "reference text window, opening $opening"
    x11_key "$win" Return
    x11_wait_no_window "СПРАВКА" 10 || x11_fail "the reference text window stayed"

    krum_press "$main" Button5 # "Телефоны", the same window with the other text
    win=$(x11_wait_window "СПРАВКА" 10) || x11_fail "no telephone list ($opening)"
    centred "$win" "telephone list, opening $opening"
    x11_key "$win" Return
    x11_wait_no_window "СПРАВКА" 10 || x11_fail "the telephone list stayed"

    x11_click_in "$main" $((100 * s)) $((150 * s)) 3 # a right press on the map
    win=$(x11_wait_window "УВЕЛИЧЕНИЕ" 10) || x11_fail "no magnifier ($opening)"
    centred "$win" "magnifier, opening $opening"
    x11_key "$win" Return
    x11_wait_no_window "УВЕЛИЧЕНИЕ" 10 || x11_fail "the magnifier stayed"
done

if [ "$restored_frame" != - ]; then
    # Restored (a double-click on the caption bar), the frame has the normal bounds.
    x11_double_click_in "$main" $((cw / 2)) $((-$(x11_frame_top "$main") / 2))
    # Each edge of the frame where it belongs; on a scaled screen a frame of an odd number of
    # pixels puts an edge between two pixels of the layout, the nearest one then.
    restored() { # X Y W H are left as the frame stands
        local rx ry rw rh d
        xprop -id "$main" _NET_WM_STATE | grep -q MAXIMIZED && return 1
        read -r x y w h < <(x11_frame "$main")
        read -r rx ry rw rh <<<"$restored_frame"
        for d in $((x - rx)) $((y - ry)) $((x + w - rx - rw)) $((y + h - ry - rh)); do
            ((d > -s && d < s)) || return 1
        done
    }
    wait_until 3 restored
    xprop -id "$main" _NET_WM_STATE | grep -q MAXIMIZED && x11_fail "the main window was not restored"
    x11_screenshot "$X11_ARTIFACTS/restored.png"
    restored || x11_fail "restored frame $w x $h at ($x, $y), expected $restored_frame"
    echo "main window restored: frame $w x $h at ($x, $y)"
fi

if [ "$restored_frame" != - ]; then
    x11_key "$main" alt+F4 # "Выход" lies outside the restored window; the close command
else
    krum_press "$main" Button4 # "Выход"
fi
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 0 ] || x11_fail "exit code $status, expected 0"
echo "dialogs_x11_placement: every window where it belongs"
