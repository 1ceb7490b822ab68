#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# press.sh KRUM VIEWCHECK KRUMLIB
#
# The real program at 125 m on an 800 x 600 screen. A right press on a street opens the
# magnifier, which must show the 250 x 250 square around the point enlarged by pixel
# repetition; Return closes it. A left press on the street makes its outline blink: of two
# screenshots 500 ms apart, exactly one shows the outline's XOR-drawn pixels along the street.
# The close box ends the program with 0. Run under with-x11.
set -uo pipefail
krum=$1
viewcheck=$2
. "$KRUM_HARNESS_DIR/x11lib.sh"
. "$3"

krum_run pointing_x11 "$krum"
win=$KRUM_WIN
read -r cx cy cw ch < <(x11_geometry "$win")
read -r sx sy w h < <(krum_viewport "$win")

# "125м" from 1 km at (0, 0): the centre (4 * W2, 4 * H2) comes to the middle of the view.
view="$sx $sy $w $h"
before=$(x11_snapshot "$view")
krum_press "$win" But1_15 || x11_fail "no press on 125м"
x11_wait_settled "$view" "$before" || x11_fail "the view did not come to rest at 125 m"
horz=$((3 * (w / 2)))
vert=$((3 * (h / 2)))
x11_screenshot "$X11_ARTIFACTS/at125.png"
"$viewcheck" view "$X11_ARTIFACTS/at125.png" "$sx" "$sy" "$w" "$h" "$horz" "$vert" \
    >"$X11_ARTIFACTS/at125.txt" || x11_fail "the view at 125 m: $(cat "$X11_ARTIFACTS/at125.txt")"
frame=$(sed -n 's/^frame=//p' "$X11_ARTIFACTS/at125.txt")
# Map pixel (0, 0) on the screen.
ox=$((sx + frame - horz))
oy=$((sy + frame - vert))

read -r street mx my < <("$viewcheck" street "$horz" "$vert" $((w - 20)) $((h - 20))) ||
    x11_fail "no street found in view"
echo "street $street at map ($mx, $my)"

# The magnifier: its picture lies at (8, 4) of its client area.
x11_click $((ox + mx)) $((oy + my)) 3 || x11_fail "no right press"
box=$(x11_wait_window "УВЕЛИЧЕНИЕ" 10) || x11_fail "no magnifier window"
x11_wait_settled "$box" || x11_fail "the magnifier did not come to rest"
read -r bx by bw bh < <(x11_geometry "$box")
[ "$bw" -eq 362 ] && [ "$bh" -eq 390 ] || x11_fail "magnifier client area ${bw}x$bh, not 362x390"
# A dialog frame: the window manager offers closing, but neither resizing nor maximising.
actions=$(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS)
grep -q _NET_WM_ACTION_CLOSE <<<"$actions" || x11_fail "the magnifier cannot be closed: $actions"
grep -q -E "RESIZE|MAXIMIZE" <<<"$actions" && x11_fail "the magnifier can be resized: $actions"
x11_screenshot "$X11_ARTIFACTS/magnifier.png"
"$viewcheck" magnifier "$X11_ARTIFACTS/magnifier.png" $((bx + 8)) $((by + 4)) "$mx" "$my" \
    >"$X11_ARTIFACTS/magnifier.txt" ||
    x11_fail "the magnified square is wrong: $(cat "$X11_ARTIFACTS/magnifier.txt") pixels right"
x11_key "$box" Return || x11_fail "could not press Return in the magnifier"
x11_wait_no_window "УВЕЛИЧЕНИЕ" 10 || x11_fail "the magnifier stayed open"
# Away first: a synced move to where the pointer already is waits for a motion that never comes.
xdotool mousemove --sync $((cw - 100)) $((cy + ch - 60))

# The street blinks from the next tick, every 500 ms. The pointer goes off the map so that
# it hides none of the outline.
x11_click $((ox + mx)) $((oy + my)) 1 || x11_fail "no left press"
xdotool mousemove --sync $((cw - 100)) $((cy + ch - 60))
now_ms() { echo $(($(date +%s%N) / 1000000)); }
blinks=
for attempt in 1 2 3; do
    start=$(now_ms)
    x11_screenshot "$X11_ARTIFACTS/blink-a.png"
    wait_ms=$((500 - ($(now_ms) - start)))
    ((wait_ms > 0)) && sleep "$(awk -v ms="$wait_ms" 'BEGIN { print ms / 1000 }')"
    x11_screenshot "$X11_ARTIFACTS/blink-b.png"
    for shot in a b; do
        read -r shown plain total < <("$viewcheck" outline "$X11_ARTIFACTS/blink-$shot.png" \
            "$ox" "$oy" "$street" "$sx" "$sy" "$w" "$h")
        eval "shown_$shot=\$shown plain_$shot=\$plain"
    done
    echo "outline pixels drawn/plain of $total: first $shown_a/$plain_a, second $shown_b/$plain_b"
    # Drawn in one, the map's own in the other: every pixel of the outline in view.
    if { [ "$shown_a" -eq "$total" ] && [ "$plain_b" -eq "$total" ]; } ||
        { [ "$shown_b" -eq "$total" ] && [ "$plain_a" -eq "$total" ]; }; then
        blinks=1
        break
    fi
done
[ -n "$blinks" ] || x11_fail "the outline was not drawn in exactly one of two screenshots 500 ms apart"

x11_key "$win" alt+F4 || x11_fail "could not press alt+F4"
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 0 ] || x11_fail "exit code $status after the close box, expected 0"
