#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# actions.sh KRUM BENCHDIR [RUNS] [REPORT]
#
# The user's actions in the real program KRUM, each timed from its input event to the last X
# damage of its result, once cold (the first time in a fresh process) and once warm (the same
# action again), on a private X server (Xvfb + openbox) with a private printing system. Input
# goes through XTEST and the times are taken by BENCHDIR/xlatency; printing is timed to the
# job's arrival in the printing system's spool. The clock's box and the highlights' blinking are
# left out of the times. The program is started RUNS times (default 3);
# each figure is the median of the runs, with the lowest and highest. The peak RSS is read at
# the end, after every scale has been visited.
#
# KRUM_DATA_DIR, when set, is a directory of data files to run on instead of those beside KRUM
# (bench/capacity.py makes the sources of one at the tables' capacities).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
harness=$here/../tests/harness

if [ $# -lt 2 ]; then
    echo "usage: actions.sh KRUM BENCHDIR [RUNS] [REPORT]" >&2
    exit 2
fi
if [ -z "${KRUM_X11_TMP:-}" ]; then
    exec "$harness/with-x11" "$0" "$@"
fi
if [ -z "${KRUM_CUPS_DIR:-}" ]; then
    exec "$harness/with-cupsd" "$0" "$@"
fi

krum=$(readlink -f "$1")
benchdir=$(readlink -f "$2")
runs=${3:-3}
report=${4:+$(realpath -m "$4")}
work=$KRUM_X11_TMP/actions
mkdir -p "$work"
. "$harness/x11lib.sh"

# The program runs from a copy beside the data files, as installed.
prog=$work/krum
cp "$krum" "$prog"
datadir=${KRUM_DATA_DIR:-$(dirname "$krum")}
cp "$datadir"/*.gk "$work"/

# A street point in the fullest cell of the street grid, in map pixels.
read -r hit_x hit_y cell_streets < <(KRUM_CITY_DIR=$work "$benchdir/bench_mapview" --hit-point 2>/dev/null) ||
    { echo "actions: no hit point" >&2; exit 1; }

notice=0
[ "$(date +%-m)" -gt 1 ] && notice=1
spool=$KRUM_CUPS_DIR/spool
title="Электронная карта города Крумь"

: >"$work/results"
for ((run = 1; run <= runs; run++)); do
    coproc XL { cd "$work" && "$benchdir/xlatency" ${ACTIONS_TRACE:+-t}; }
    send() { echo "$*" >&"${XL[1]}"; }
    take() { # the answer to the last timed command
        local line
        read -r line <&"${XL[0]}" || return 1
        echo "$line" >>"$work/results"
        echo "$line"
    }
    send "keymap Cyrillic_be Cyrillic_o"
    send "exec start $prog"
    take >/dev/null
    send "key splash Return"
    take >/dev/null
    if [ "$notice" = 1 ]; then
        send "key notice Return"
        take >/dev/null
    fi
    win=$(x11_wait_window "$title" 10) || { echo "actions: no main window" >&2; exit 1; }
    read -r cx cy cw ch < <(x11_geometry "$win")
    px=$((cx + cw - 228)) # the side panel
    py=$((cy + 30))
    vx=$((cx + 1)) # the map, inside the view's frame
    vy=$((cy + 30 + 1))
    send "ignore $((px + 175)) $((py + 40)) 53 30" # the clock
    send "blink 500"                                # the street's and the marker's blinking
    send "settle"
    read -r _ <&"${XL[0]}"

    click() { send "click $1 $(($2)) $(($3)) ${4:-1}"; take >/dev/null; }
    key() { send "key $1 $2"; take >/dev/null; }
    for phase in cold warm; do
        # A press on a street at 1 km: switches to 125 m and shows the street.
        click scale.1km.$phase "$px + 124" "$py + 111"
        click press.street.$phase "$vx + hit_x / 4" "$vy + hit_y / 4"
        # The magnifier at 125 m, closed again.
        click magnifier.$phase "$vx + 300" "$vy + 300" 3
        key magnifier.close.$phase Escape
        # Scales, each from the one before.
        click scale.500m.$phase "$px + 185" "$py + 111"
        click scale.200m.$phase "$px + 124" "$py + 135"
        click scale.125m.$phase "$px + 185" "$py + 135"
        click arrow.right.$phase "$px + 74" "$py + 114"
        # The street list and its search box.
        click streets.$phase "$px + 112" "$py + 224"
        key search.first.$phase Cyrillic_be
        key search.later.$phase Cyrillic_o
        # The firms' categories, one chosen, a result chosen.
        click firms.$phase "$px + 165" "$py + 176"
        click category.$phase "$px + 100" "$py + 247 + 2 + 15 * 2 + 7"
        click result.$phase "$px + 100" "$py + 247 + 2 + 12 + 6"
        # Printing, to the job's arrival in the spool.
        if [ -d "$spool" ]; then
            send "mark $spool"
            click print.screen.$phase "$cx + 350" "$cy + 14"
            send "file print.job.$phase $spool"
            take >/dev/null
            send "settle"
            read -r _ <&"${XL[0]}"
        fi
    done
    send "quit rss"
    take >/dev/null
    exec {XL[1]}>&-
    wait "$XL_PID" 2>/dev/null
done

status=0
if grep -q ' none$' "$work/results"; then
    echo "actions: some actions drew nothing (a control not where it was looked for?):" >&2
    grep ' none$' "$work/results" | sort | uniq -c >&2
    status=1
fi

stats() { # NAME -> "median lowest highest"
    awk -v n="$1" '$1 == n && $2 != "none" { print $2 }' "$work/results" | sort -g | awk '
        { v[NR] = $1 }
        END {
            if (NR == 0) { print "- - -"; exit }
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            print m, v[1], v[NR]
        }'
}
{
    echo "Actions, input -> last damage of the result, $runs runs, medians (lowest .. highest)"
    echo "Data: $datadir; the street pressed lies in the fullest cell, which lists $cell_streets streets"
    printf '%-22s %-24s %-24s\n' action cold warm
    for a in press.street magnifier magnifier.close scale.1km scale.500m scale.200m scale.125m \
        arrow.right streets search.first search.later firms category result print.screen \
        print.job; do
        read -r cm cl ch < <(stats "$a.cold")
        read -r wm wl wh < <(stats "$a.warm")
        [ "$cm" = - ] && [ "$wm" = - ] && continue
        printf '%-22s %-24s %-24s\n' "$a" "$cm ms ($cl .. $ch)" "$wm ms ($wl .. $wh)"
    done
    read -r rm rl rh < <(stats rss)
    awk -v m="$rm" -v a="$rl" -v b="$rh" \
        'BEGIN { printf "%-22s %.1f MB (%.1f .. %.1f)\n", "peak RSS", m / 1024, a / 1024, b / 1024 }'
} | tee ${report:+"$report"}
exit $status
