#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# print.sh KRUM DATA_DIR
#
# "Печать" in the real program through the private cupsd of with-cupsd: the
# job reaches the queue's file, ghostscript renders it, and the page's map
# region holds what the view showed, under a title band that is not blank.
# The first print, at the bottom right corner, leaves the strip past the
# picture blank; a second one at the top left fills the map region. Run
# under with-x11 and with-cupsd.
set -uo pipefail
krum=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$KRUM_HARNESS_DIR/krumlib.sh"

[ -n "${KRUM_PRINT_OUTPUT:-}" ] || { echo "run under with-cupsd" >&2; exit 2; }
command -v gs >/dev/null || { echo "ghostscript is not installed" >&2; exit 77; }
krum_test_begin printing "$krum" "$data"
dir=$DIR

krum_start "$dir/log" "$dir/krum" || x11_fail "the main window was not shown maximised"
main=$KRUM_WIN
read -r vx vy W H < <(krum_viewport "$main")

# job_new BEFORE: the queue's file holds a job other than BEFORE (a checksum), and the queue
# is empty; AFTER is the file's checksum.
job_new() {
    after=$(md5sum "$KRUM_PRINT_OUTPUT" 2>/dev/null | cut -d' ' -f1)
    [ -n "$after" ] && [ "$after" != "$1" ] && [ -z "$(lpstat -o 2>/dev/null)" ]
}

# print NAME moves|stays [--edge]: one press of "Печать", the job rendered and checked against
# the view, which the print moves to 125 m or leaves where it is.
print() {
    local name=$1 view="$vx $vy $W $H" before shown=
    before=$(md5sum "$KRUM_PRINT_OUTPUT" 2>/dev/null | cut -d' ' -f1)
    [ "$2" = moves ] && shown=$(x11_snapshot "$view")
    krum_press "$main" Button3 # "Печать"
    wait_until 10 job_new "$before"
    [ -n "$after" ] && [ "$after" != "$before" ] || x11_fail "no job reached the queue's file"
    x11_wait_settled "$view" "$shown" || x11_fail "the view did not come to rest after printing"
    x11_screenshot "$X11_ARTIFACTS/$name-screen.png"
    cp "$KRUM_PRINT_OUTPUT" "$X11_ARTIFACTS/$name.ps"
    gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r150 \
        -sOutputFile="$X11_ARTIFACTS/$name-page.png" "$X11_ARTIFACTS/$name.ps" ||
        x11_fail "ghostscript could not render the job"
    "$here/pagecheck.py" "$X11_ARTIFACTS/$name-screen.png" "$X11_ARTIFACTS/$name-page.png" \
        "$vx" "$vy" "$W" "$H" "${@:3}" || x11_fail "the $name page does not show the view"
}

# Printing at 1 km switches to 125 m centred where the 1 km view was centred: the whole map
# fits a desktop's viewport at 1 km, so that is the bottom right corner at 125 m.
print corner moves --edge

# The view at the top left corner: page both scroll bars back to their starts.
for ((i = 0; i < 4; i++)); do
    x11_click $((vx + 40)) $((vy + H - 6)) # the horizontal bar, right of its arrow
    x11_click $((vx + W - 6)) $((vy + 40)) # the vertical bar, below its arrow
done
print top-left stays
kill -0 "$APP_PID" 2>/dev/null || x11_fail "the program ended"
krum_press "$main" Button4 # "Выход"
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 0 ] || { cat "$dir/log/stderr" >&2; x11_fail "exit code $status after Выход, expected 0"; }
echo "printing_x11: two pages printed, each showing its view"
