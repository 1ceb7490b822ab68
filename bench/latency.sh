#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# latency.sh KRUM BENCHDIR [RUNS] [REPORT]
#
# Start-up latency of the real program KRUM against four others, all started RUNS times
# (default 10) in turn on one private X server (Xvfb + openbox through tests/harness/with-x11),
# so that all are measured in the same run under the same load:
#   floor     BENCHDIR/krumfloor: a plain Qt window showing the splash picture, nothing else
#   floorok   the same window with the splash's "OK" button (krumfloor --ok-button): the floor
#             plus the cost of the first caption a Qt program draws
#   feh       Debian's image viewer showing the splash picture
#   xminimal  BENCHDIR/xminimal: a bare Xlib window of the splash's size
# The floor and feh draw what the program's splash draws, so the ratios compare equal work.
# Every time is taken by BENCHDIR/xlatency from outside the programs: from just before the
# program is started, or just before an XTEST key press, to the last X damage of the paint
# that answers it. Per run of KRUM: start -> splash painted; Return in the splash -> the
# notice painted (on the notice's dates); Return in the last window -> main window painted.
# Each program is ended with alt+F4 through the window manager; its peak RSS comes from wait4.
#
# Prints the medians (with the lowest and highest run) and writes the same table to REPORT
# when given. Exit status 1 when a run fails. Needs xvfb, openbox, feh, x11-utils.
# KRUM_BEFORE=PROG measures another build of the program in the same runs.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
harness=$here/../tests/harness

if [ $# -lt 2 ]; then
    echo "usage: latency.sh KRUM BENCHDIR [RUNS] [REPORT]" >&2
    exit 2
fi
if [ -z "${KRUM_X11_TMP:-}" ]; then
    exec "$harness/with-x11" "$0" "$@"
fi

krum=$(readlink -f "$1")
benchdir=$(readlink -f "$2")
runs=${3:-10}
# Made absolute: the script changes directory before it writes the report.
report=${4:+$(realpath -m "$4")}
# KRUM_BEFORE: another build of the program (an earlier one, beside the same data files),
# measured in the same runs, for a comparison of before and after.
before=${KRUM_BEFORE:+$(readlink -f "$KRUM_BEFORE")}
splash=$(dirname "$krum")/resources/city/pictures/splash.bmp
work=$KRUM_X11_TMP/latency
mkdir -p "$work"
[ -f "$splash" ] || { echo "latency: no splash picture at $splash" >&2; exit 1; }
command -v feh >/dev/null || { echo "latency: feh is not installed" >&2; exit 1; }

# The notice follows the splash from February on (the program's own rule).
notice=0
[ "$(date +%-m)" -gt 1 ] && notice=1

# The data files are beside the program; it runs from there as installed.
cd "$(dirname "$krum")" || exit 1
results=$work/results
: >"$results"
for ((run = 1; run <= runs; run++)); do
    {
        echo "exec floor.start $benchdir/krumfloor"
        echo "quit floor.rss"
        echo "exec floorok.start $benchdir/krumfloor --ok-button"
        echo "quit floorok.rss"
        echo "exec feh.start feh $splash"
        echo "quit feh.rss"
        echo "exec xminimal.start $benchdir/xminimal"
        echo "quit xminimal.rss"
        for who in krum ${before:+before}; do
            [ "$who" = krum ] && prog=$krum || prog=$before
            echo "exec $who.start $prog"
            if [ "$notice" = 1 ]; then
                echo "key $who.notice Return"
            fi
            echo "key $who.main Return"
            echo "quit $who.rss"
        done
    } | "$benchdir/xlatency" >"$work/run.$run" || { echo "latency: run $run failed" >&2; exit 1; }
    if grep -q ' none$' "$work/run.$run"; then
        echo "latency: run $run: nothing painted:" >&2
        cat "$work/run.$run" >&2
        exit 1
    fi
    cat "$work/run.$run" >>"$results"
    echo "run $run:" $(awk '!/rss/ { printf "%s %s ms, ", $1, $2 }' "$work/run.$run") >&2
done

# stats NAME: "median lowest highest" of one measure over the runs.
stats() {
    awk -v n="$1" '$1 == n { print $2 }' "$results" | sort -g | awk '
        { v[NR] = $1 }
        END {
            if (NR == 0) { print "- - -"; exit }
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            print m, v[1], v[NR]
        }'
}
median() { stats "$1" | cut -d' ' -f1; }
row() { # label measure unit(ms|MB)
    local med lo hi
    read -r med lo hi < <(stats "$2")
    if [ "$3" = ms ]; then
        printf '%-44s %7.1f ms  (%.1f .. %.1f)\n' "$1" "$med" "$lo" "$hi"
    else
        awk -v l="$1" -v m="$med" -v a="$lo" -v b="$hi" \
            'BEGIN { printf "%-44s %7.1f MB  (%.1f .. %.1f)\n", l, m / 1024, a / 1024, b / 1024 }'
    fi
}
ratio() { awk -v a="$(median "$1")" -v b="$(median "$2")" 'BEGIN { printf "%.2f", a / b }'; }

{
    echo "Start-up latency, $runs runs each, medians (lowest .. highest); screen ${KRUM_X11_SCREEN:-1280x1024x24}"
    row "krum: start -> splash painted" krum.start ms
    row "floor: start -> window painted" floor.start ms
    row "floor with OK button: start -> window painted" floorok.start ms
    row "feh: start -> splash picture painted" feh.start ms
    row "xminimal: start -> window painted" xminimal.start ms
    printf '%-44s %7s\n' "  krum / floor (budget 1.15)" "$(ratio krum.start floor.start)"
    printf '%-44s %7s\n' "  krum / floor with OK button" "$(ratio krum.start floorok.start)"
    printf '%-44s %7s\n' "  krum / feh" "$(ratio krum.start feh.start)"
    [ "$notice" = 1 ] && row "krum: OK in the splash -> notice painted" krum.notice ms
    row "krum: last OK -> main window painted" krum.main ms
    row "krum: peak RSS" krum.rss MB
    if [ -n "$before" ]; then
        row "before: start -> splash painted" before.start ms
        [ "$notice" = 1 ] && row "before: OK in the splash -> notice painted" before.notice ms
        row "before: last OK -> main window painted" before.main ms
        row "before: peak RSS" before.rss MB
    fi
    row "floor: peak RSS" floor.rss MB
    row "floor with OK button: peak RSS" floorok.rss MB
    row "feh: peak RSS" feh.rss MB
    row "xminimal: peak RSS" xminimal.rss MB
} | tee ${report:+"$report"}
