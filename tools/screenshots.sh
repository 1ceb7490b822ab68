#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# screenshots.sh BUILD OUT
#
# The pictures of the user's guide: the real program of BUILD, driven with
# real key presses and clicks on the private X server of with-x11 (and the
# private print queue of with-cupsd), as a resident uses it, one picture a
# step, written into OUT as PNG. Run by `make screenshots`; every place it
# presses is worked out from the city's data, so the pictures follow the city.
set -uo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
. "$KRUM_HARNESS_DIR/x11lib.sh"
. "$KRUM_HARNESS_DIR/krumlib.sh"

[ -n "${DISPLAY:-}" ] || { echo "run under with-x11" >&2; exit 2; }
[ -n "${KRUM_PRINT_OUTPUT:-}" ] || { echo "run under with-cupsd" >&2; exit 2; }
work=$(mktemp -d "${KRUM_X11_TMP:-/tmp}/screenshots.XXXXXX")
X11_ARTIFACTS=$work/artifacts
krum=$build/krum
sources=$(dirname "$0")/../data
say() { echo "screenshots: $*"; }


# --- Places worked out from the data ------------------------------------------

# The street whose longest segment has its middle nearest the middle of the map: "NAME<TAB>X<TAB>Y".
central_street() {
    awk -F'|' '!/^#/ && NF == 3 {
        name = $1; gsub(/^ +| +$/, "", name)
        n = split($3, p, " ")
        best = 0
        for (k = 2; k <= n; k++) {
            split(p[k - 1], a, ","); split(p[k], b, ",")
            len = sqrt((a[1] - b[1]) ^ 2 + (a[2] - b[2]) ^ 2)
            if (len > best) { best = len; mx = int((a[1] + b[1]) / 2); my = int((a[2] + b[2]) / 2) }
        }
        if (best < 60) next
        d = (mx - 978) ^ 2 + (my - 995) ^ 2
        if (!found || d < bestd) { found = 1; bestd = d; bn = name; bx = mx; by = my }
    } END { printf "%s\t%d\t%d\n", bn, bx, by }' "$sources/streets.txt"
}

# The first word of a street name that is not the central one, for the search.
search_word() { # CENTRAL-NAME
    local names
    names=$(grep -v '^#' "$sources/streets.txt" | cut -d'|' -f1 | sed 's/ *$//' |
        LC_ALL=C.UTF-8 grep -P '^\p{Lu}\p{Ll}+ая улица$' | grep -vxF "$1")
    sed -n "$(($(wc -l <<<"$names") / 2 + 1))p" <<<"$names" | cut -d' ' -f1
}

# --- The screen ---------------------------------------------------------------

# A window with its frame: "X Y W H".
framed() {
    local x y w h l r t b
    read -r x y w h < <(x11_geometry "$1")
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
    echo $((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))
}

# save NAME [X Y W H]: the screen, or a part of it, as OUT/NAME.png.
save() {
    local name=$1 shot=$work/$1-screen.png
    x11_screenshot "$shot" || x11_fail "no screenshot for $name"
    if [ $# -eq 5 ]; then
        /usr/bin/convert "$shot" -crop "$4x$5+$2+$3" +repage "$out/$name.png"
    else
        /usr/bin/convert "$shot" +repage "$out/$name.png"
    fi
    say "$name.png"
}

# save_window NAME WIN: one window with its frame.
save_window() {
    local x y w h
    read -r x y w h < <(framed "$2")
    save "$1" "$x" "$y" "$w" "$h"
}

# How much of the highlight a shot shows: the street outline is drawn with XOR, so its
# pixels are in none of the map's colours; the marker is a square of pure red.
highlight() { # SHOT
    local off red
    /usr/bin/convert "$1" -crop "${vw}x$vh+$vx+$vy" +repage "$work/view.png"
    /usr/bin/convert "$work/view.png" +dither -remap "$build/resources/city/pictures/map.bmp" \
        "$work/remapped.png"
    off=$(/usr/bin/compare -metric AE "$work/view.png" "$work/remapped.png" null: 2>&1)
    red=$(/usr/bin/convert "$work/view.png" -fill black +opaque '#FF0000' -fill white \
        -opaque '#FF0000' -format '%[fx:round(mean*w*h)]' info:)
    echo $((${off%.*} + ${red%.*}))
}

# save_blinking NAME: the whole screen at a moment the highlight is drawn. The shots are
# taken first, in a quick burst across more than one blink, and judged afterwards.
save_blinking() {
    local name=$1 n count best=-1 least= bestshot=
    for ((n = 1; n <= 8; n++)); do
        x11_screenshot "$work/$name-$n.png"
        sleep 0.07
    done
    for ((n = 1; n <= 8; n++)); do
        count=$(highlight "$work/$name-$n.png")
        if [ "$count" -gt "$best" ]; then
            best=$count
            bestshot=$work/$name-$n.png
        fi
        [ -n "$least" ] && [ "$least" -le "$count" ] || least=$count
    done
    # Both phases of the blink must be among the shots, or none shows it for sure.
    [ "$best" -gt "$least" ] || x11_fail "$name: no shot shows the highlight blink"
    /usr/bin/convert "$bestshot" +repage "$out/$name.png"
    say "$name.png (highlight score $best)"
}

press() { # CONTROL: a control of the main window by its name
    krum_press "$win" "$1" || x11_fail "could not press $1"
    sleep 0.4
}

# choose WHAT X Y: a line of a list, at a point of the side panel.
choose() {
    x11_click_in "$win" $((panel + $2)) $((30 + $3)) || x11_fail "could not choose $1"
    sleep 0.4
}

# --- The program --------------------------------------------------------------

IFS=$'\t' read -r street sx sy < <(central_street)
word=$(search_word "$street")
[ -n "$street" ] && [ -n "$word" ] || x11_fail "no street to show in $sources/streets.txt"
say "pressing on $street at ($sx, $sy), searching for $word"

# Letters typed by xdotool each find a key of their own on a Russian layout.
setxkbmap -layout ru || x11_fail "no Russian keyboard layout"
cd "$work" || exit 2
x11_start_app "$work/log" "$krum"
dialog=$(x11_wait_window "$KRUM_SPLASH_CAPTION" 20) || x11_fail "no splash window"
sleep 0.3
save_window splash "$dialog"
x11_key "$dialog" Return || x11_fail "the splash window took no key"
if dialog=$(x11_wait_window "$KRUM_NOTICE_CAPTION" 3); then
    sleep 0.3
    save_window notice "$dialog"
    x11_key "$dialog" Return || x11_fail "the notice took no key"
fi
win=$(x11_wait_window "$KRUM_MAIN_CAPTION" 20) || x11_fail "no main window"
for ((i = 0; i < 100; i++)); do
    xprop -id "$win" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_HORZ && break
    sleep "$X11_POLL"
done
read -r cx cy cw ch < <(x11_geometry "$win")
read -r vx vy vw vh < <(krum_viewport "$win")
panel=$((cw - 228))
sleep 1.5 # the clock shows the time
save window

# A press on a street at 1 km: the map comes to 125 m around it, the name is shown, the
# outline blinks.
x11_click $((vx + sx / 4)) $((vy + sy / 4)) || x11_fail "could not press on the map"
sleep 0.6
save_blinking street-press

# A press on a green area at 125 m: the first pixel of its colour in the view, well inside it.
/usr/bin/convert "$work/street-press-1.png" -crop "$((vw - 60))x$((vh - 60))+$((vx + 30))+$((vy + 30))" \
    +repage "$work/inner.png"
green=$(/usr/bin/convert "$work/inner.png" -fill black +opaque '#008400' -morphology Erode Disk:4 \
    -threshold 1% txt:- 2>/dev/null | awk -F'[,:]' '/#FFFFFF|white/ { print $1, $2; exit }')
if [ -n "$green" ]; then
    read -r gx gy <<<"$green"
    x11_click $((vx + 30 + gx)) $((vy + 30 + gy)) || x11_fail "could not press on the green area"
    sleep 0.6
    save area-press "$((cx + panel))" "$((cy + 30))" 228 78
else
    say "no green area in view: no area-press.png"
fi

# The magnifier: the right button on the street.
x11_click $((vx + vw / 2)) $((vy + vh / 2)) 3 || x11_fail "no right press"
dialog=$(x11_wait_window "УВЕЛИЧЕНИЕ" 10) || x11_fail "no magnifier"
sleep 0.4
save_window magnifier "$dialog"
x11_key "$dialog" Return || x11_fail "the magnifier took no key"
x11_wait_no_window "УВЕЛИЧЕНИЕ" 5

# The street directory: "Улицы", the beginning of a name typed, the street shown.
press ButStreet
press Edit1
x11_type "$win" "$word" || x11_fail "could not type"
sleep 0.6
save_blinking streets

# The commercial directory: "Коммерчес.", the categories, the first category, its first firm.
# ListBox3 at (6, 247) with items 15 high, ListBox1 at (5, 247) with items 12 high under
# its header line.
press ButKom
save firm-categories "$((cx + panel))" "$((cy + 30))" 228 440
choose "the first category" 100 $((247 + 2 + 7))
choose "the first name" 100 $((247 + 2 + 12 + 6))
save_blinking firm

# The administrative directory: "Администр.", the first category, its first office.
# ListBox2 at (6, 248) with items 16 high.
press ButAdm
choose "the first category" 100 $((248 + 2 + 8))
choose "the first name" 100 $((247 + 2 + 12 + 6))
save_blinking office

# The reference texts.
press Button1
dialog=$(x11_wait_window "СПРАВКА" 10) || x11_fail "no historical note"
sleep 0.4
save_window history "$dialog"
x11_key "$dialog" Return
x11_wait_no_window "СПРАВКА" 5
press Button5
dialog=$(x11_wait_window "СПРАВКА" 10) || x11_fail "no telephone list"
sleep 0.4
save_window phones "$dialog"
x11_key "$dialog" Return
x11_wait_no_window "СПРАВКА" 5

# The about window.
press Button2
dialog=$(x11_wait_window "Электронная карта города КРУМЬ" 10) || x11_fail "no about window"
sleep 0.4
save_window about "$dialog"
x11_key "$dialog" Return
sleep 0.4

# Printing: the page as the printer gets it.
press Button3
x11_wait_print_output 30 || x11_fail "nothing printed"
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r50 -sOutputFile="$work/page.png" \
    "$KRUM_PRINT_OUTPUT" || x11_fail "ghostscript cannot render the page"
/usr/bin/convert "$work/page.png" -bordercolor '#909090' -border 1 "$out/print.png"
say "print.png"

press Button4
x11_wait_exit "$APP_PID" 10 || x11_fail "the program did not end"

# A data file missing: what start-up says. The box names the directory, so a fixed one keeps
# the picture the same from run to run.
broken=/tmp/krum
mkdir "$broken" 2>/dev/null || broken=$(mktemp -d /tmp/krum.XXXXXX)
cp "$krum" "$broken/krum"
for f in "$build"/0000110?.gk; do cp "$f" "$broken/"; done
rm "$broken/00001102.gk"
x11_start_app "$work/broken-log" "$broken/krum"
dialog=$(x11_wait_window "Application Error" 20) || x11_fail "no start-up error box"
sleep 0.4
save_window missing-file "$dialog"
x11_key "$dialog" Return
x11_wait_exit "$APP_PID" 10
rm -rf "$broken"

[ "${KRUM_SCREENSHOTS_KEEP:-}" = 1 ] && cp -r "$work" /tmp/screenshots-work || rm -rf "$work"
say "done: $(ls "$out" | wc -l) pictures in $out"
