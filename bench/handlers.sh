#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# handlers.sh BENCHDIR [RUNS] [REPORT]
#
# Each handler of the main window timed cold: BENCHDIR/bench_mapview --cold runs every handler
# once, in the order a user comes to them, in a fresh process on the offscreen platform, and
# the process is started RUNS times (default 10), on the shipped city beside the build and on
# the same city grown to the tables' capacities (bench/capacity.py, built with krumdata). Each
# figure is the median of the runs, with the lowest and highest, judged against 1 ms; what the
# handler left for the event loop (the repaint) is shown beside it, unjudged. The table also
# goes to REPORT. Pin it to CPUs with taskset to compare runs.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -lt 1 ]; then
    echo "usage: handlers.sh BENCHDIR [RUNS] [REPORT]" >&2
    exit 2
fi
benchdir=$(readlink -f "$1")
runs=${2:-10}
report=${3:+$(realpath -m "$3")}
build=$(dirname "$benchdir")
prog=$benchdir/bench_mapview
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$build/xdg-runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

work=$(mktemp -d "$benchdir/handlers.XXXXXX")
trap 'rm -rf "$work"' EXIT
# krumdata warns of much in a city grown this way; its words are shown only if it fails.
if ! python3 "$here/capacity.py" "$here/../data" "$work/capacity-src" >/dev/null ||
    ! "$build/tools/krumdata" build "$work/capacity-src" "$work/capacity" >/dev/null \
        2>"$work/krumdata.log"; then
    cat "$work/krumdata.log" >&2
    echo "handlers: cannot build the data set at capacity" >&2
    exit 1
fi

load() { cut -d' ' -f1-3 /proc/loadavg; }
cpus=$(taskset -pc $$ 2>/dev/null | sed 's/.*: //')
load_before=$(load)

# DIR LABEL: RUNS cold runs on the city in DIR, into $work/times.LABEL.
measure() {
    local dir=$1 label=$2 points run
    points=$(KRUM_CITY_DIR=$dir "$prog" --test-points 2>"$work/log") ||
        { cat "$work/log" >&2; echo "handlers: no hit test points in $dir" >&2; return 1; }
    read -r hx hy mx my cell_streets <<<"$points"
    echo "$cell_streets" >"$work/cell.$label"
    : >"$work/times.$label"
    for ((run = 1; run <= runs; run++)); do
        KRUM_CITY_DIR=$dir "$prog" --cold "$hx" "$hy" "$mx" "$my" >"$work/run" 2>"$work/log" ||
            { cat "$work/log" >&2; echo "handlers: the cold run failed on $dir" >&2; return 1; }
        cat "$work/run" >>"$work/times.$label"
    done
}

stats() { # FILE NAME -> "median lowest highest"
    awk -v n="$2" '$1 == n { print $2 }' "$1" | sort -g | awk '
        { v[NR] = $1 }
        END {
            if (NR == 0) { print "- - -"; exit }
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%.3f %.3f %.3f\n", m, v[1], v[NR]
        }'
}

table() { # LABEL TITLE
    local label=$1 name m l h em el eh verdict
    echo
    echo "$2; the hit test in the fullest cell, which lists $(cat "$work/cell.$label") streets"
    printf '%-22s %-28s %-8s %s\n' handler "cold (lowest .. highest)" "<= 1 ms" \
        "event loop after it"
    # The handlers in the order they ran.
    awk '$1 !~ /\/events$/ && !seen[$1]++ { print $1 }' "$work/times.$label" | while read -r name; do
        read -r m l h < <(stats "$work/times.$label" "$name")
        read -r em el eh < <(stats "$work/times.$label" "$name/events")
        verdict=$(awk -v m="$m" 'BEGIN { print m <= 1 ? "met" : "missed" }')
        printf '%-22s %-28s %-8s %s\n' "$name" "$m ms ($l .. $h)" "$verdict" \
            "$em ms ($el .. $eh)"
    done
}

measure "$build" shipped && measure "$work/capacity" capacity || exit 1
{
    echo "Handlers cold (the first call in a fresh process), $runs runs, medians (lowest .. highest)"
    echo "CPUs ${cpus:-all}; load $load_before before, $(load) after"
    table shipped "Shipped city ($build)"
    table capacity "At the tables' capacities (bench/capacity.py)"
} | tee ${report:+"$report"}
