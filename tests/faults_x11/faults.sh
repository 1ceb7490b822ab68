#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# faults.sh KRUM DATA_DIR CASE [FAILALLOC.so]
#
# One fault met by the real program on a real X server, and what the user must see:
#
#   CASE              fault                                      the user sees              exit
#   middle-click      middle button on Memo1 and Edit2 (street   nothing; the program runs  0
#                     search), nobody owning PRIMARY
#   printer-BEHAVIOUR "Печать" with a print server that          the "КРУМЬ'96" error box   0
#                     misbehaves (printserver.py BEHAVIOUR; the  within seconds, the clock
#                     rows below)                                ticking while it waits; it
#                                                                runs on
#   printer-second-press  a second "Печать" while the first job  the box at once; the first  0
#                     waits for the server's answer              job ends well
#   printer-exit      "Выход" while the job waits for a server   the program ends within a  0
#                     that never answers                         few seconds
#   alloc-print       every allocation of 1 MB or more fails     the "КРУМЬ'96" error box;  0
#                     from the first "Печать" on (FAILALLOC.so)  it runs on
#   stderr-closed     started with standard error closed and     the "Application Error"    1
#                     the street file missing                    box
#   stderr-broken     the same with standard error a pipe        the "Application Error"    1
#                     nobody reads                               box
#   alloc-1mb         every allocation of 1 MB or more fails     the "Application Error"    1
#                     (FAILALLOC.so)                             box
#   alloc-15mb        every allocation of 15 MB or more fails    the "Application Error"    1
#                                                                box
#   history-100mb     "Историческая справка" on a history text   the "КРУМЬ'96" error box   0
#                     of 100 MB in one line                      within a second; it runs on
#   open-interrupted  a signal interrupts the first open of a    the map as always; "Выход" 0
#                     record file and of a status file (EINTR,   ends it
#                     injected by strace)
#
# The print server's rows, the BEHAVIOUR of printserver.py each:
#   silent                 never answers
#   after-print            stops answering once one job has come in whole (a first
#                          "Печать" goes through, the second meets it)
#   after-2-requests       answers two requests, then stops
#   mid-job                stops reading in the middle of the document
#   trickle                answers a byte every 50 ms
#   reject                 refuses the job
#   gone                   the queue is gone when the job is made
#   close-mid-job          closes the connection in the middle of the document; the
#                          program cancels the job it holds in part
#   garbage                answers bytes that are not HTTP
#
# Run under with-x11.
set -uo pipefail
krum=$1
data=$2
case=$3
failalloc=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$KRUM_HARNESS_DIR/krumlib.sh"

krum_test_begin "faults-$case" "$krum" "$data"
dir=$DIR

# A box titled TITLE shows within SECS; Return dismisses it.
dismiss_box() {
    local title=$1 secs=$2 box
    box=$(x11_wait_window "$title" "$secs") || x11_fail "$case: no \"$title\" box within $secs s"
    x11_screenshot "$X11_ARTIFACTS/box.png"
    x11_key "$box" Return || x11_fail "$case: could not dismiss the box"
    x11_wait_no_window "$title" 10 || x11_fail "$case: the box stayed after Return"
}

# The program ends with CODE once the box is gone.
expect_exit() {
    x11_wait_exit "$APP_PID" 10
    local status=$?
    [ "$status" -eq "$1" ] ||
        x11_fail "$case: exit code $status, expected $1 (stderr: $(cat "$dir/log/stderr" 2>/dev/null))"
}

# "Выход" ends the program with 0: it was still running and taking input.
quit_normally() {
    kill -0 "$APP_PID" 2>/dev/null || x11_fail "$case: the program ended"
    krum_press "$KRUM_WIN" Button4 # "Выход"
    expect_exit 0
}

# The side panel's corner on the screen.
panel_origin() {
    local x y w h
    read -r x y w h < <(x11_geometry "$KRUM_WIN")
    echo "$((x + w - 228)) $((y + 30))"
}

# The clock's corner of the side panel.
clock_box() {
    local x y w h
    read -r x y w h < <(x11_geometry "$KRUM_WIN")
    echo "$((x + w - 228 + 175)) $((y + 30 + 40)) 53 30"
}

_changed() { [ "$(x11_snapshot "$1")" != "$2" ]; }

# The clock shows another time within 3 s: the window goes on.
clock_ticks() {
    local box shown
    box=$(clock_box)
    shown=$(x11_snapshot "$box")
    wait_until 3 _changed "$box" "$shown"
}

# Memo1 on the screen.
memo_box() {
    local x y w h
    read -r x y w h < <(x11_geometry "$KRUM_WIN")
    echo "$((x + w - 228 + 5)) $((y + 30 + 18)) 175 56"
}

memo_shows() { [ "$(x11_snapshot "$1")" = "$2" ]; }

# The print server of printserver.py, behaving as BEHAVIOUR, the program's printing system.
start_print_server() {
    python3 "$here/printserver.py" "$dir/cups.sock" "$1" "$dir/server.log" &
    server=$!
    trap 'kill $server 2>/dev/null; rm -rf "$DIR"' EXIT
    x11_wait_file "$dir/cups.sock" 5 || x11_fail "$case: the print server did not start"
    export CUPS_SERVER=$dir/cups.sock
}

# The server's log has a line matching PATTERN.
served() { grep -q "$1" "$dir/server.log" 2>/dev/null; }

case $case in
middle-click)
    krum_start "$dir/log" "$dir/krum" || x11_fail "the main window was not shown maximised"
    read -r px py < <(panel_origin)
    shared=$(krum_shared_area "$KRUM_WIN")
    shown=$(x11_snapshot "$shared")
    x11_click $((px + 90)) $((py + 45)) 2 # Memo1
    x11_click $((px + 112)) $((py + 224)) # "Улицы": Edit2 appears
    x11_wait_settled "$shared" "$shown" || x11_fail "$case: the side panel did not show Edit2"
    x11_click $((px + 110)) $((py + 397)) 2 # Edit2
    x11_wait_settled "$shared" || x11_fail "$case: the side panel did not come to rest"
    quit_normally
    ;;
printer-*)
    behaviour=${case#printer-}
    first_print=
    case $behaviour in
    after-print) behaviour=stall-after-print first_print=1 ;;
    after-2-requests) behaviour=stall-after=2 ;;
    second-press) behaviour=slow=4 ;;
    exit) behaviour=silent ;;
    esac
    start_print_server "$behaviour"
    krum_start "$dir/log" "$dir/krum" || x11_fail "the main window was not shown maximised"
    memo=$(memo_box)
    idle=$(x11_snapshot "$memo")
    if [ -n "$first_print" ]; then
        krum_press "$KRUM_WIN" Button3 # "Печать": this one goes through
        wait_until 10 served "^document" || x11_fail "$case: the first job did not reach the server"
        wait_until 10 memo_shows "$memo" "$idle" || x11_fail "$case: the first job had no answer"
        x11_wait_no_window "КРУМЬ'96" 0.5 || x11_fail "$case: the first job had a box"
    fi
    krum_press "$KRUM_WIN" Button3 # "Печать"
    if [ "${case#printer-}" = second-press ]; then
        # The server holds its answer to the whole document for 4 s.
        wait_until 10 served "^document" || x11_fail "$case: the job did not reach the server"
        krum_press "$KRUM_WIN" Button3 # "Печать" again: "Printing in progress."
        dismiss_box "КРУМЬ'96" 3
        clock_ticks || x11_fail "$case: the clock stood still while the job waited"
        wait_until 10 memo_shows "$memo" "$idle" || x11_fail "$case: the first job had no answer"
        x11_wait_no_window "КРУМЬ'96" 0.5 || x11_fail "$case: the first job ended in a box"
        [ "$(grep -c '^document' "$dir/server.log")" -eq 1 ] ||
            x11_fail "$case: not one document reached the server: $(cat "$dir/server.log")"
        quit_normally
        echo "faults_x11 $case: as expected"
        exit 0
    fi
    if [ "${case#printer-}" = exit ]; then
        wait_until 5 served "^connection" || x11_fail "$case: the job did not reach the server"
        krum_press "$KRUM_WIN" Button4 # "Выход": the job is given up after a short wait
        expect_exit 0
        echo "faults_x11 $case: as expected"
        exit 0
    fi
    # Waits for the server are long enough to watch the window go on meanwhile.
    case $behaviour in
    silent | stall-* | mid-job | trickle)
        clock_ticks || x11_fail "$case: the clock stood still while the job waited"
        x11_wait_no_window "КРУМЬ'96" 0 || x11_fail "$case: the box came before the clock ticked"
        ;;
    esac
    dismiss_box "КРУМЬ'96" 15
    [ "$(x11_snapshot "$memo")" = "$idle" ] || x11_fail "$case: the memo still says something"
    if [ "$behaviour" = close-mid-job ]; then
        wait_until 5 served "^Cancel-Job" ||
            x11_fail "$case: the job held in part was not cancelled: $(cat "$dir/server.log")"
    fi
    quit_normally
    ;;
stderr-closed | stderr-broken)
    rm "$dir/00001101.gk"
    mkdir -p "$dir/log"
    if [ "$case" = stderr-closed ]; then
        "$dir/krum" >"$dir/log/stdout" 2>&- &
        APP_PID=$!
    else
        exec {pipe}> >(exec true) # its reader is gone before the program writes
        wait_until 5 pid_ended $! || x11_fail "$case: the pipe's reader did not end"
        "$dir/krum" >"$dir/log/stdout" 2>&$pipe &
        APP_PID=$!
        exec {pipe}>&-
    fi
    dismiss_box "Application Error" 20
    expect_exit 1
    ;;
alloc-1mb | alloc-15mb)
    [ -n "$failalloc" ] || { echo "no allocation shim given" >&2; exit 2; }
    bytes=1000000 # above the tables, below the map picture's 15.6 MB and its copies
    [ "$case" = alloc-15mb ] && bytes=15000000 # only the map picture itself
    x11_start_app "$dir/log" env LD_PRELOAD="$failalloc" KRUM_FAIL_ALLOC_FROM=$bytes "$dir/krum"
    dismiss_box "Application Error" 20
    expect_exit 1
    grep -q 'Out of memory\.$' "$dir/log/stderr" ||
        x11_fail "$case: stderr does not end \"Out of memory.\": $(cat "$dir/log/stderr")"
    ;;
alloc-print)
    [ -n "$failalloc" ] || { echo "no allocation shim given" >&2; exit 2; }
    start_print_server well
    printf '#!/bin/sh\nexec env LD_PRELOAD="%s" KRUM_FAIL_ALLOC_FROM=1000000 KRUM_FAIL_ALLOC_WHILE="%s" "%s"\n' \
        "$failalloc" "$dir/no-memory" "$dir/krum" >"$dir/lean-krum"
    chmod +x "$dir/lean-krum"
    krum_start "$dir/log" "$dir/lean-krum" || x11_fail "the main window was not shown maximised"
    touch "$dir/no-memory" # from now on the large allocations fail
    krum_press "$KRUM_WIN" Button3 # "Печать"
    x11_wait_window "КРУМЬ'96" 15 >/dev/null ||
        x11_fail "$case: no box (stderr: $(cat "$dir/log/stderr" 2>/dev/null))"
    dismiss_box "КРУМЬ'96" 1
    rm "$dir/no-memory"
    quit_normally
    ;;
history-100mb)
    rm "$dir/00001106.gk"
    truncate -s 100M "$dir/00001106.gk" # NUL bytes and no line end: one line
    krum_start "$dir/log" "$dir/krum" || x11_fail "the main window was not shown maximised"
    krum_press "$KRUM_WIN" Button1 # "Историческая справка"
    dismiss_box "КРУМЬ'96" 1
    quit_normally
    ;;
open-interrupted)
    command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 77; }
    strace -f -qq -o /dev/null true 2>/dev/null || { echo "strace cannot trace here" >&2; exit 77; }
    # LeakSanitizer cannot work under ptrace: in the sanitizer build leaks are left to the others.
    printf '#!/bin/sh\nexport ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"\nexec strace -f -qq -o "%s" -P "%s" -P "%s" -e trace=openat -e inject=openat:error=EINTR:when=1 "%s"\n' \
        "$dir/trace" "$dir/00001103.gk" "$dir/00001105.gk" "$dir/krum" >"$dir/traced-krum"
    chmod +x "$dir/traced-krum"
    krum_start "$dir/log" "$dir/traced-krum" ||
        x11_fail "$case: the main window was not shown maximised ($(cat "$dir/log/stderr"))"
    grep -q 'EINTR' "$dir/trace" || x11_fail "$case: no open was interrupted"
    quit_normally
    ;;
*)
    echo "unknown case $case" >&2
    exit 2
    ;;
esac
echo "faults_x11 $case: as expected"
