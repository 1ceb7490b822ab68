#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# stopped.sh KRUM DATA_DIR
#
# "Печать" on the private cupsd of with-cupsd once it has stopped answering: a first print goes
# through, then the scheduler is stopped (SIGSTOP) and "Печать" pressed again. The clock keeps
# changing while the job waits, the "КРУМЬ'96" box comes within seconds, and once the scheduler
# goes on no job of the second press is left in its queue; "Выход" ends the program with 0.
# Run under with-x11 and with-cupsd.
set -uo pipefail
krum=$1
data=$2
. "$KRUM_HARNESS_DIR/x11lib.sh"
. "$KRUM_HARNESS_DIR/startup_steps.sh"
. "$KRUM_HARNESS_DIR/krumlib.sh"

[ -n "${DISPLAY:-}" ] || { echo "run under with-x11" >&2; exit 2; }
[ -n "${KRUM_CUPS_DIR:-}" ] || { echo "run under with-cupsd" >&2; exit 2; }
krum_scratch stopped "$krum" "$data"
dir=$DIR
# The scheduler with-cupsd started for this test, found by its own configuration's path.
scheduler=$(pgrep -f "cupsd -f -c $KRUM_CUPS_DIR/cupsd.conf" | head -1)
[ -n "$scheduler" ] || x11_fail "no scheduler of with-cupsd found"
trap 'kill -CONT "$scheduler" 2>/dev/null; rm -rf "$DIR"' EXIT

krum_start "$dir/log" "$dir/krum" || x11_fail "the main window was not shown maximised"
krum_press "$KRUM_WIN" Button3 # "Печать": this one goes through
x11_wait_print_output 20 || x11_fail "the first job did not print"

kill -STOP "$scheduler"
krum_press "$KRUM_WIN" Button3 # "Печать" again
read -r x y w h < <(x11_geometry "$KRUM_WIN")
clock="$((x + w - 228 + 175)) $((y + 30 + 40)) 53 30"
shown=$(x11_snapshot "$clock")
_changed() { [ "$(x11_snapshot "$clock")" != "$shown" ]; }
wait_until 3 _changed || x11_fail "the clock stood still while the job waited"
x11_wait_no_window "КРУМЬ'96" 0 || x11_fail "the box came before the clock ticked"
box=$(x11_wait_window "КРУМЬ'96" 15) || x11_fail "no box within 15 s of the stopped scheduler"
x11_screenshot "$X11_ARTIFACTS/box.png"
x11_key "$box" Return || x11_fail "could not dismiss the box"
x11_wait_no_window "КРУМЬ'96" 10 || x11_fail "the box stayed after Return"

kill -CONT "$scheduler"
_queue_empty() { [ -z "$(lpstat -o 2>/dev/null)" ]; }
wait_until 10 _queue_empty || x11_fail "a job was left in the queue: $(lpstat -o)"
kill -0 "$APP_PID" 2>/dev/null || x11_fail "the program ended"
krum_press "$KRUM_WIN" Button4 # "Выход"
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 0 ] || x11_fail "exit code $status after Выход, expected 0"
[ -z "$(lpstat -o 2>/dev/null)" ] || x11_fail "a job was left in the queue: $(lpstat -o)"
lpstat -W all -o >"$X11_ARTIFACTS/jobs.txt" 2>&1
echo "printing_x11_stopped: the box within seconds, the clock going on, no job left, exit 0"
