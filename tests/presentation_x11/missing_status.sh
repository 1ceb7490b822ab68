#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# missing_status.sh KRUM DATA_DIR
#
# The real program with the blue status file "00001108.gk" missing: start-up
# ends before any window of its own, with only the "Application Error" box,
# whose dismissal ends the program with exit code 1. Run under with-x11.
set -uo pipefail
krum=$1
data=$2
. "$KRUM_HARNESS_DIR/krumlib.sh"

krum_test_begin missing-status "$krum" "$data"
dir=$DIR
rm "$dir/00001108.gk"

x11_start_app "$dir/log" "$dir/krum"
box=$(x11_wait_window "Application Error" 20) ||
    x11_fail "no \"Application Error\" box (stderr: $(cat "$dir/log/stderr"))"
shown=$(x11_visible_windows "$APP_PID" | cut -f2 | tr '\n' '|')
[ "$shown" = "Application Error|" ] || x11_fail "windows beside the box: $shown"

x11_key "$box" Return || x11_fail "could not press Return in the box"
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 1 ] || x11_fail "exit code $status, expected 1"
grep -q '00001108\.gk.*File not found\.$' "$dir/log/stderr" ||
    x11_fail "stderr does not name the file and \"File not found.\": $(cat "$dir/log/stderr")"
echo "presentation_x11_missing_status: $(cat "$dir/log/stderr")"
