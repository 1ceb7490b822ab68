#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# hidpi.sh KRUM MAP_BMP
#
# The program at QT_SCALE_FACTOR=2 on a 2560 x 2048 screen: the splash
# window has twice its layout size, and at 125 m every map pixel is drawn
# as an exact 2 x 2 block of its own colour, with no blending (every colour
# on screen is one of the map picture's). Run under with-x11 with
# KRUM_X11_SCREEN=2560x2048x24.
set -uo pipefail
krum=$1
map=$2
. "$KRUM_HARNESS_DIR/x11lib.sh"
export QT_SCALE_FACTOR=2

[ -n "${DISPLAY:-}" ] || { echo "run under with-x11" >&2; exit 2; }
scratch=$(mktemp -d "${KRUM_X11_TMP:-/tmp}/hidpi.XXXXXX")
X11_ARTIFACTS=${KRUM_BUILD_DIR:-$scratch}/tests/install/hidpi-artifacts
rm -rf "$X11_ARTIFACTS"
im=/usr/bin

main_title="Электронная карта города Крумь"
splash_title="Электронная карта города Крумь " # one space more
x11_start_app "$scratch/log" "$krum"

# Start-up shows the splash and perhaps the notice before the main window.
splash_size=
main=
for ((i = 0; i < 400; i++)); do
    main=$(x11_wait_window "$main_title" 0.05) && break
    if win=$(x11_wait_window "$splash_title" 0.05); then
        x11_wait_settled "$win" || x11_fail "the splash window did not come to rest"
        [ -n "$splash_size" ] || splash_size=$(x11_geometry "$win" | awk '{ print $3 "x" $4 }')
        x11_key "$win" Return
    elif win=$(x11_wait_window "Внимание" 0.05); then
        x11_key "$win" Return
    fi
    kill -0 "$APP_PID" 2>/dev/null || x11_fail "the program ended: $(cat "$scratch/log/stderr")"
done
[ -n "$main" ] || x11_fail "no main window"
if [ -n "$splash_size" ]; then
    [ "$splash_size" = 1552x1168 ] || x11_fail "splash client area $splash_size, not 2 x 776x584"
fi

# "125м" (But1_15) lies in GroupBox1 of the side panel, 228 wide at the
# right edge under the 30-pixel top bar: centre (W - 228 + 185, 30 + 135)
# in layout pixels, twice that on screen.
x11_wait_maximised "$main" || x11_fail "the main window was not shown maximised"
read -r cx cy cw ch < <(x11_geometry "$main")
# A corner of the view, away from the clock, painted.
x11_wait_settled "$((cx + 20)) $((cy + 80)) 400 300" || x11_fail "the main window did not come to rest"
x11_click $((cx + (cw / 2 - 228 + 185) * 2)) $((cy + (30 + 135) * 2))

# The colours of the picture, and a part of the view well inside the map
# viewport, at even offsets from the client area so that blocks line up.
$im/convert "$map" -unique-colors -depth 8 txt:- | awk 'NR > 1 { print $3 }' | sort -u >"$scratch/map.colours"
crop="1800x1500+$((cx + 20))+$((cy + 80))"
blocks_shown() {
    x11_screenshot "$scratch/shot.png"
    $im/convert "$scratch/shot.png" -crop "$crop" +repage "$scratch/view.png"
    $im/convert "$scratch/view.png" -sample 50% -sample 200% "$scratch/blocks.png"
    differ=$($im/compare -metric AE "$scratch/view.png" "$scratch/blocks.png" null: 2>&1)
    $im/convert "$scratch/view.png" -unique-colors -depth 8 txt:- | awk 'NR > 1 { print $3 }' |
        sort -u >"$scratch/view.colours"
    foreign=$(comm -23 "$scratch/view.colours" "$scratch/map.colours" | wc -l)
    [ "$differ" = 0 ] && [ "$foreign" -eq 0 ] && [ "$(wc -l <"$scratch/view.colours")" -gt 2 ]
}
ok=
X11_POLL=0.25 wait_until 10 blocks_shown && ok=1
[ -n "$ok" ] || {
    mkdir -p "$X11_ARTIFACTS" && cp "$scratch/view.png" "$X11_ARTIFACTS/view.png"
    x11_fail "at 125 m the view is not the map in 2 x 2 blocks: $differ pixels off the blocks, $foreign colours not in the map"
}
kill -TERM "$APP_PID"
x11_wait_exit "$APP_PID" 10 >/dev/null
echo "hidpi: splash ${splash_size:-not shown}, 125 m view in exact 2 x 2 blocks of $(wc -l <"$scratch/view.colours") map colours"
