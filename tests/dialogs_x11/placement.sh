#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# placement.sh KRUM INKCHECK DATA_DIR
#
# The real program under openbox, window by window. The splash, the notice (on its dates),
# the about, reference text and magnifier windows (each opened twice) stand with their
# frames centred on the screen. The main window carries "КРУМЬ'96" as its icon name, and
# restored from maximised its frame has the normal bounds 383 x 733 at (521, 22). A line
# feed inside a status message leaves the status line one line of text. On the about
# window's spot, right and middle double-clicks change nothing; the left one swaps the
# pictures. Run under with-x11.
set -uo pipefail
krum=$1
inkcheck=$2
data=$3
. "$KRUM_HARNESS_DIR/x11lib.sh"
. "$KRUM_HARNESS_DIR/startup_steps.sh"
. "$KRUM_HARNESS_DIR/krumlib.sh"

[ -n "${DISPLAY:-}" ] || { echo "run under with-x11" >&2; exit 2; }
krum_scratch dialogs_x11_placement "$krum" "$data"
dir=$DIR

# Every status message holds a line feed without a carriage return.
for ((i = 1; i <= 40; i++)); do printf 'Звоните\nнам %d\r\n' "$i"; done |
    iconv -f UTF-8 -t CP1251 >"$dir/00001105.gk"
for ((i = 1; i <= 14; i++)); do printf 'Карта\nгорода %d\r\n' "$i"; done |
    iconv -f UTF-8 -t CP1251 >"$dir/00001108.gk"

read -r _ _ area_w area_h _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,/ /g')

# frame WIN: "X Y W H" of the window's frame, from its client area and _NET_FRAME_EXTENTS.
frame() {
    local x y w h l r t b
    read -r x y w h < <(x11_geometry "$1")
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
    echo $((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))
}

# centred WIN WHAT: the frame comes to rest centred on the work area (up to a pixel of
# rounding), framed by the window manager (top extent above 0).
is_centred() { # WIN: X Y W H are left as the frame stands
    local t
    read -r x y w h < <(frame "$1")
    t=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g' | awk '{ print $3 }')
    [ "${t:-0}" -gt 0 ] && [ $(((area_w - w) / 2 - x)) -ge -1 ] &&
        [ $(((area_w - w) / 2 - x)) -le 1 ] && [ $(((area_h - h) / 2 - y)) -ge -1 ] &&
        [ $(((area_h - h) / 2 - y)) -le 1 ]
}
centred() {
    wait_until 3 is_centred "$1" || x11_fail "$2: frame $w x $h at ($x, $y), not centred on $area_w x $area_h"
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
x11_wait_maximised "$main" || x11_fail "the main window was not shown maximised"
read -r cx cy cw ch < <(x11_geometry "$main")
x11_wait_settled "$cx $((cy + ch - 40)) $cw 40" || x11_fail "the status lines did not come to rest"

# The icon name, which task lists show.
icon=$(xprop -id "$main" _NET_WM_ICON_NAME)
[ "$icon" = "_NET_WM_ICON_NAME(UTF8_STRING) = \"КРУМЬ'96\"" ] || x11_fail "icon name: $icon"

# The two status lines: one line of text each, whole inside its 20-pixel panel.
x11_screenshot "$X11_ARTIFACTS/status.png"
for panel in "red $((cy + ch - 20))" "blue $((cy + ch - 40))"; do
    read -r colour top <<<"$panel"
    read -r n runs < <("$inkcheck" bands "$X11_ARTIFACTS/status.png" $((cx + 2)) $((top + 1)) \
        $((cw - 4)) 18)
    [ "$n" = 1 ] || x11_fail "the $colour status line shows $n lines of text ($runs)"
    read -r t b < <(echo "$runs" | tr - ' ')
    [ "$t" -gt 0 ] && [ "$b" -lt 17 ] || x11_fail "the $colour status line's text is cut ($runs)"
done

about="Электронная карта города КРУМЬ"
same() { [ "$(md5sum <"$1")" = "$(md5sum <"$2")" ]; }

for opening in 1 2; do
    krum_press "$main" Button2 # "О программе"
    win=$(x11_wait_window "$about" 10) || x11_fail "no about window ($opening)"
    centred "$win" "about window, opening $opening"
    if [ "$opening" = 1 ]; then
        krum_about_picture "$win" "$X11_ARTIFACTS/about.png"
        for button in 3 2; do # right, middle
            x11_double_click_in "$win" 7 285 "$button"
            krum_about_picture "$win" "$X11_ARTIFACTS/about-$button.png"
            same "$X11_ARTIFACTS/about.png" "$X11_ARTIFACTS/about-$button.png" ||
                x11_fail "a double-click of button $button on the spot changed the picture"
        done
        shown=$(x11_snapshot "$(krum_about_box "$win")")
        x11_double_click_in "$win" 7 285
        krum_about_picture "$win" "$X11_ARTIFACTS/credits.png" "$shown"
        same "$X11_ARTIFACTS/about.png" "$X11_ARTIFACTS/credits.png" &&
            x11_fail "a left double-click on the spot left the picture as it was"
        x11_double_click_in "$win" 7 285 # the about picture back
    fi
    x11_key "$win" Return
    x11_wait_no_window "$about" 10 || x11_fail "the about window stayed"

    krum_press "$main" Button1 # "Историческая справка"
    win=$(x11_wait_window "СПРАВКА" 10) || x11_fail "no reference text window ($opening)"
    centred "$win" "reference text window, opening $opening"
    x11_key "$win" Return
    x11_wait_no_window "СПРАВКА" 10 || x11_fail "the reference text window stayed"

    x11_click_in "$main" 300 300 3 # a right press on the map
    win=$(x11_wait_window "УВЕЛИЧЕНИЕ" 10) || x11_fail "no magnifier ($opening)"
    centred "$win" "magnifier, opening $opening"
    x11_key "$win" Return
    x11_wait_no_window "УВЕЛИЧЕНИЕ" 10 || x11_fail "the magnifier stayed"
done

# Restored (a double-click on the caption bar), the frame has the normal bounds.
x11_double_click_in "$main" $((cw / 2)) -8
restored() { # X Y W H are left as the frame stands
    xprop -id "$main" _NET_WM_STATE | grep -q MAXIMIZED && return 1
    read -r x y w h < <(frame "$main")
    [ "$x $y $w $h" = "521 22 383 733" ]
}
wait_until 3 restored
xprop -id "$main" _NET_WM_STATE | grep -q MAXIMIZED && x11_fail "the main window was not restored"
x11_screenshot "$X11_ARTIFACTS/restored.png"
[ "$x $y $w $h" = "521 22 383 733" ] ||
    x11_fail "restored frame $w x $h at ($x, $y), expected 383 x 733 at (521, 22)"
echo "main window restored: frame $w x $h at ($x, $y)"

x11_key "$main" alt+F4
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 0 ] || x11_fail "exit code $status, expected 0"
echo "dialogs_x11_placement: every window where it belongs"
