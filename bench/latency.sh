#!/usr/bin/env bash
# latency.sh KRUM FLOOR [RUNS] [REPORT]
#
# Start-up latency of the real program KRUM against the floor program FLOOR (a minimal Qt
# program showing the same map picture), both started RUNS times (default 10) in turn on one
# private X server (Xvfb + openbox through tests/harness/with-x11), so that both are measured
# in the same run under the same load. KRUM_TRACE_PAINT=1 makes each program print, on
# standard error, the wall-clock time of the first paint of each top-level window and of the
# first key press in it; the script notes the time just before it starts a program.
#
# Per run of KRUM: start -> splash painted; "OK" (Return) in the splash -> the next window
# painted; and "OK" in the last window before the main window (the splash, or the notice on its
# dates) -> main window painted. Per run of FLOOR: start -> its window painted. Both are ended
# with alt+F4 through the window manager, and /usr/bin/time -v gives their peak RSS.
#
# Prints the medians (with the lowest and highest run) and writes the same table to REPORT
# when given. Exit status 1 when a run fails. Needs xvfb, openbox, xdotool, x11-utils, time.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
harness=$here/../tests/harness

if [ $# -lt 2 ]; then
    echo "usage: latency.sh KRUM FLOOR [RUNS] [REPORT]" >&2
    exit 2
fi
if [ -z "${KRUM_X11_TMP:-}" ]; then
    exec "$harness/with-x11" "$0" "$@"
fi

krum=$(readlink -f "$1")
floor=$(readlink -f "$2")
runs=${3:-10}
report=${4:-}
. "$harness/x11lib.sh"
work=$KRUM_X11_TMP/latency
mkdir -p "$work"

fail() {
    echo "latency: $*" >&2
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null
    exit 1
}

now_us() { echo "${EPOCHREALTIME/./}"; }

# paint_line FILE N: the N-th "paint" line of a trace, waiting up to 20 s for it.
paint_line() {
    local i line
    for ((i = 0; i < 4000; i++)); do
        line=$(grep '^krum-trace paint ' "$1" | sed -n "$2p")
        if [ -n "$line" ]; then
            echo "$line"
            return 0
        fi
        kill -0 "$APP_PID" 2>/dev/null || return 1
        sleep 0.005
    done
    return 1
}

# press_time FILE NAME: when window NAME got its first key press.
press_time() {
    local i t
    for ((i = 0; i < 400; i++)); do
        t=$(awk -v n="$2" '$2 == "press" && $3 == n { print $4; exit }' "$1")
        [ -n "$t" ] && { echo "$t"; return 0; }
        sleep 0.005
    done
    return 1
}

# start DIR PROG: runs PROG under /usr/bin/time with the trace on; sets APP_PID and T0.
start() {
    mkdir -p "$1"
    T0=$(now_us)
    KRUM_TRACE_PAINT=1 /usr/bin/time -v -o "$1/time" "$2" >"$1/stdout" 2>"$1/stderr" &
    APP_PID=$!
}

# finish DIR WIN: ends the program through the window manager; RSS := its peak RSS in kB.
finish() {
    x11_key "$2" alt+F4 >/dev/null 2>&1
    x11_wait_exit "$APP_PID" 10 || fail "$(basename "$1"): no clean exit after alt+F4"
    APP_PID=
    RSS=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$1/time")
    [ -n "$RSS" ] || fail "$(basename "$1"): no peak RSS from /usr/bin/time"
}

ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }

: >"$work/floor.tsv"
: >"$work/krum.tsv"
for ((run = 1; run <= runs; run++)); do
    # The floor.
    dir=$work/floor.$run
    start "$dir" "$floor"
    line=$(paint_line "$dir/stderr" 1) || fail "floor run $run: no window painted"
    read -r _ _ _ t win <<<"$line"
    finish "$dir" "$win"
    printf '%s\t%s\n' "$((t - T0))" "$RSS" >>"$work/floor.tsv"

    # The program: the splash, then every window up to the main one, each dismissed with Return.
    dir=$work/krum.$run
    start "$dir" "$krum"
    line=$(paint_line "$dir/stderr" 1) || fail "krum run $run: no window painted ($(cat "$dir/stderr"))"
    read -r _ _ name t win <<<"$line"
    first=$name
    start_paint=$((t - T0))
    splash_next=-
    ok_main=-
    n=1
    while [ "$name" != SDIAppForm ]; do
        x11_key "$win" Return || fail "krum run $run: cannot press Return in $name"
        pressed=$(press_time "$dir/stderr" "$name") || fail "krum run $run: $name saw no key"
        n=$((n + 1))
        line=$(paint_line "$dir/stderr" "$n") || fail "krum run $run: nothing painted after $name"
        read -r _ _ next t nextwin <<<"$line"
        [ "$n" -eq 2 ] && splash_next=$((t - pressed))
        [ "$next" = SDIAppForm ] && ok_main=$((t - pressed))
        name=$next
        win=$nextwin
    done
    finish "$dir" "$win"
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$start_paint" "$splash_next" "$ok_main" "$RSS" "$first" \
        "$n" >>"$work/krum.tsv"
    echo "run $run: floor $(ms "$(tail -1 "$work/floor.tsv" | cut -f1)") ms," \
        "krum $first $(ms "$start_paint") ms, OK -> main $( [ "$ok_main" = - ] && echo - || ms "$ok_main") ms" >&2
done

# median FILE COLUMN: "median lowest highest" of a column, "-" entries left out.
stats() {
    cut -f"$2" "$1" | grep -v '^-$' | sort -n | awk '
        { v[NR] = $1 }
        END {
            if (NR == 0) { print "- - -"; exit }
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            print m, v[1], v[NR]
        }'
}

read -r f_med f_lo f_hi < <(stats "$work/floor.tsv" 1)
read -r fr_med fr_lo fr_hi < <(stats "$work/floor.tsv" 2)
read -r k_med k_lo k_hi < <(stats "$work/krum.tsv" 1)
read -r s_med s_lo s_hi < <(stats "$work/krum.tsv" 2)
read -r o_med o_lo o_hi < <(stats "$work/krum.tsv" 3)
read -r kr_med kr_lo kr_hi < <(stats "$work/krum.tsv" 4)
first=$(cut -f5 "$work/krum.tsv" | sort | uniq -c | sort -rn | awk 'NR == 1 { print $2 }')
windows=$(cut -f6 "$work/krum.tsv" | sort -n | tail -1)

row() { # label median lo hi unit(ms|MB)
    if [ "$2" = - ]; then
        printf '%-42s %10s\n' "$1" -
    elif [ "$5" = ms ]; then
        printf '%-42s %7s ms  (%s .. %s)\n' "$1" "$(ms "$2")" "$(ms "$3")" "$(ms "$4")"
    else
        printf '%-42s %7s MB  (%s .. %s)\n' "$1" "$(awk -v k="$2" 'BEGIN { printf "%.1f", k / 1024 }')" \
            "$(awk -v k="$3" 'BEGIN { printf "%.1f", k / 1024 }')" "$(awk -v k="$4" 'BEGIN { printf "%.1f", k / 1024 }')"
    fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0 && a != "-") printf "%.2f", a / b; else print "-" }'; }

{
    echo "Start-up latency, $runs runs each, medians (lowest .. highest); screen ${KRUM_X11_SCREEN:-1280x1024x24}"
    row "floor: start -> window painted" "$f_med" "$f_lo" "$f_hi" ms
    row "krum: start -> $first painted" "$k_med" "$k_lo" "$k_hi" ms
    printf '%-42s %7s\n' "  ratio to the floor (budget 1.2)" "$(ratio "$k_med" "$f_med")"
    [ "$windows" -gt 2 ] && row "krum: OK in the splash -> notice painted" "$s_med" "$s_lo" "$s_hi" ms
    row "krum: last OK -> SDIAppForm painted" "$o_med" "$o_lo" "$o_hi" ms
    row "floor: peak RSS" "$fr_med" "$fr_lo" "$fr_hi" MB
    row "krum: peak RSS" "$kr_med" "$kr_lo" "$kr_hi" MB
    printf '%-42s %7s\n' "  ratio to the floor (budget 1.3)" "$(ratio "$kr_med" "$fr_med")"
} | tee ${report:+"$report"}
