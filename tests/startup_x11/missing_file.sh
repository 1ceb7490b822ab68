#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# missing_file.sh KRUM DATA_DIR
#
# The real program on a real X server, started in a directory whose street
# file is missing: it shows only the "Application Error" box, says the same
# on one stderr line ending "File not found.", and exits with 1 once the box
# is dismissed with Return. Run under with-x11.
set -uo pipefail
krum=$1
data=$2
. "$KRUM_HARNESS_DIR/x11lib.sh"

[ -n "${DISPLAY:-}" ] || { echo "run under with-x11" >&2; exit 2; }
dir=$(mktemp -d "${KRUM_X11_TMP:-/tmp}/startup.XXXXXX")
X11_ARTIFACTS=${KRUM_BUILD_DIR:-$dir}/tests/startup_x11/artifacts
rm -rf "$X11_ARTIFACTS"

files=(00001101.gk 00001102.gk 00001103.gk 00001105.gk 00001106.gk 00001107.gk 00001108.gk)
cp "$krum" "$dir/krum" || x11_fail "no program $krum"
for f in "${files[@]}"; do
    cp "$data/$f" "$dir/" || x11_fail "data file $data/$f missing"
done
rm "$dir/00001101.gk"
before=$(ls -A "$dir")

x11_start_app "$dir/log" "$dir/krum"
box=$(x11_wait_window "Application Error" 20) ||
    x11_fail "no window \"Application Error\" (stderr: $(cat "$dir/log/stderr"))"

# Only the box: nothing else of the program is on screen. Its windows are
# found by their _NET_WM_PID, so the box must be among them.
mine=$(x11_visible_windows "$APP_PID")
grep -q "^$box"$'\t' <<<"$mine" || x11_fail "the box is not listed as the program's window"
others=$(awk -F'\t' -v box="$box" '$1 != box' <<<"$mine")
[ -z "$others" ] || x11_fail "other windows visible beside the box: $others"

# Still waiting for the user: the program ends only once the box is gone.
kill -0 "$APP_PID" 2>/dev/null || x11_fail "program ended before the box was dismissed"

x11_key "$box" Return || x11_fail "could not press Return in the box"
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 1 ] || x11_fail "exit code $status, expected 1"

lines=$(wc -l <"$dir/log/stderr")
[ "$lines" -eq 1 ] || x11_fail "stderr has $lines lines, expected 1: $(cat "$dir/log/stderr")"
grep -q 'File not found\.$' "$dir/log/stderr" ||
    x11_fail "stderr line does not end \"File not found.\": $(cat "$dir/log/stderr")"
[ ! -s "$dir/log/stdout" ] || x11_fail "unexpected stdout: $(cat "$dir/log/stdout")"

# Nothing was written beside the program.
after=$(ls -A "$dir" | grep -vx log)
[ "$after" = "$before" ] || x11_fail "the program directory changed: $(echo $after)"

echo "startup_x11: box shown alone, Return -> exit 1, stderr: $(cat "$dir/log/stderr")"
