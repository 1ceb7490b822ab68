#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# find.sh KRUM DIRCHECK
#
# The real program, maximised on an 800 x 600 screen. "Улицы", then the beginning of a
# Cyrillic street name typed into the search box: the view must move, at 125 m, to the first
# street of that beginning and its outline must blink (seen drawn on one screenshot and gone on
# another). Then "Коммерчес.", the category "Реклама" and the first name listed: the view moves
# to that organisation and its marker blinks. "Выход" ends the program with 0. Run under
# with-x11.
set -uo pipefail
krum=$1
dircheck=$2
. "$KRUM_HARNESS_DIR/x11lib.sh"
. "$KRUM_HARNESS_DIR/krumlib.sh"

[ -n "${DISPLAY:-}" ] || { echo "run under with-x11" >&2; exit 2; }
X11_ARTIFACTS=$KRUM_BUILD_DIR/tests/directories_x11/artifacts
rm -rf "$X11_ARTIFACTS"
mkdir -p "$X11_ARTIFACTS"

main_caption="Электронная карта города Крумь"
typed="Речн" # Речная набережная and Речная улица: the first in name order wins
category=2   # Реклама, item 2 of the commercial categories

# A Russian keyboard before the program starts: xdotool then finds every letter on a key of
# its own, instead of binding a spare key to each letter while Qt may still read the old map.
setxkbmap -layout ru || x11_fail "no Russian keyboard layout"

# Start as a user would: the splash window, perhaps the notice, then the main window.
x11_start_app "$X11_ARTIFACTS/log" "$krum"
win=$(x11_wait_window "$main_caption " 20) || x11_fail "no splash window"
x11_key "$win" Return || x11_fail "the splash window took no key"
if win=$(x11_wait_window "Внимание" 2); then
    x11_key "$win" Return || x11_fail "the notice took no key"
fi
win=$(x11_wait_window "$main_caption" 20) || x11_fail "no main window"
x11_wait_maximised "$win" || x11_fail "the main window was not shown maximised"
read -r cx cy cw ch < <(x11_geometry "$win")
# The viewport under the 30-pixel top bar, beside the 228-pixel side panel, above the two
# 20-pixel status lines; controls of the side panel by their places in it.
vx=$cx vy=$((cy + 30)) vw=$((cw - 228)) vh=$((ch - 70))
panel=$((cw - 228))
view="$vx $vy $vw $vh"
shared=$(krum_shared_area "$win")
# A press changes the side panel's lower part, or the view as well: each comes to rest.
press() { # a control's NAME, or WHAT X Y within the side panel
    if [ $# -eq 1 ]; then
        krum_press "$win" "$1" || x11_fail "could not press $1"
    else
        x11_click_in "$win" $((panel + $2)) $((30 + $3)) || x11_fail "could not press $1"
    fi
    x11_wait_settled "$shared" || x11_fail "the side panel did not come to rest after $1"
}

# Screenshots a quarter of a second apart until one shows the highlight and another does
# not; every one must show the view right.
blink_seen() { # NAME CHECK-ARGS...: one more shot; 0 once both have been seen
    local name=$1 shown plain total
    n=$((n + 1))
    x11_screenshot "$X11_ARTIFACTS/$name-$n.png"
    "$dircheck" "$2" "$X11_ARTIFACTS/$name-$n.png" "$vx" "$vy" "$vw" "$vh" "$3" \
        >"$X11_ARTIFACTS/$name-$n.txt" ||
        x11_fail "$name: the view is wrong on shot $n: $(tr '\n' ' ' <"$X11_ARTIFACTS/$name-$n.txt")"
    read -r _ shown _ plain _ total < <(grep '^shown' "$X11_ARTIFACTS/$name-$n.txt")
    [ "$shown" -eq "$total" ] && seen_shown=$n
    [ "$plain" -eq "$total" ] && seen_plain=$n
    [ -n "$seen_shown" ] && [ -n "$seen_plain" ]
}
blinks() { # NAME CHECK-ARGS...
    n=0 seen_shown='' seen_plain=''
    X11_POLL=0.25 wait_until 3 blink_seen "$@" ||
        x11_fail "$1: the highlight does not blink ($(grep -h '^shown' "$X11_ARTIFACTS/$1"-*.txt | tr '\n' ';'))"
    echo "$1: drawn on shot $seen_shown, gone on shot $seen_plain"
}

# The street directory: "Улицы", then the search box.
shown=$(x11_snapshot "$view")
press ButStreet
press Edit1
x11_type "$win" "$typed" || x11_fail "could not type"
x11_wait_settled "$view" "$shown" || x11_fail "the view did not come to rest on the street"
blinks street street "$typed"

# The commercial directory: "Коммерчес.", then a category of ListBox3 at (6, 247) with items
# 15 high, then a name of ListBox1 at (5, 247) with items 12 high.
shown=$(x11_snapshot "$view")
press ButKom
press "Реклама" 100 $((247 + 2 + category * 15 + 7))
press "the first name" 100 $((247 + 2 + 12 + 6))
x11_wait_settled "$view" "$shown" || x11_fail "the view did not come to rest on the firm"
blinks firm firm "$category"

krum_press "$win" Button4 || x11_fail "could not press Выход"
x11_wait_exit "$APP_PID" 10
status=$?
[ "$status" -eq 0 ] || x11_fail "the program ended with $status"
echo "ok"
