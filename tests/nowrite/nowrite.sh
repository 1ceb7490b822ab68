#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# nowrite.sh KRUM DATA_DIR
#
# Nothing is written: the real program, in a directory of its own with the data files of
# DATA_DIR and started from there, runs under strace through start-up, both reference texts,
# a print to the private cupsd and "Выход". The trace must show every data file opened for
# reading only and nothing created, renamed or removed in the program directory; the
# directory's files are the same, byte for byte, afterwards. Run under with-x11 and with-cupsd.
set -uo pipefail
krum=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$KRUM_HARNESS_DIR/krumlib.sh"

[ -n "${KRUM_PRINT_OUTPUT:-}" ] || { echo "run under with-cupsd" >&2; exit 2; }
command -v strace >/dev/null || { echo "strace is not installed (Debian package strace)" >&2; exit 77; }
krum_test_begin nowrite "$krum" "$data"
dir=$DIR
work=$(mktemp -d "${TMPDIR:-/tmp}/nowrite-work.XXXXXX") || exit 2
trap 'rm -rf "$DIR" "$work"' EXIT

snapshot() { (cd "$dir" && find . -printf '%p %y %s %m %T@\n' | sort && md5sum ./*) ; }
snapshot >"$work/before"

# strace itself may not be traced (no ptrace in some containers): then the test cannot run.
if ! strace -f -qq -o /dev/null -e trace=openat true 2>"$work/strace-check"; then
    echo "strace cannot trace here: $(cat "$work/strace-check")" >&2
    exit 77
fi

calls=open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat
calls=$calls,link,linkat,symlink,symlinkat,truncate
# LeakSanitizer cannot work under ptrace: in the sanitizer build the leak check is left to the
# other tests.
cat >"$work/traced-krum" <<EOF
#!/bin/sh
export ASAN_OPTIONS="\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0"
exec strace -f -qq -y -s 4096 -o "$work/trace" -e trace=$calls "$dir/krum"
EOF
chmod +x "$work/traced-krum"

cd "$dir" || exit 2 # started from its own directory: a relative path would land here too
krum_start "$work/log" "$work/traced-krum" || x11_fail "the main window was not shown maximised"

for button in "86 Историческая справка" "472 Телефоны"; do
    x11_click_in "$KRUM_WIN" "${button%% *}" 13
    win=$(x11_wait_window "СПРАВКА" 20) || x11_fail "no reference text window for ${button#* }"
    x11_key "$win" Return || x11_fail "could not close the reference text window"
    x11_wait_no_window "СПРАВКА" 10 || x11_fail "the reference text window stayed"
done

krum_press "$KRUM_WIN" Button3 # "Печать"
x11_wait_print_output 30 || x11_fail "no job reached the private queue"

krum_press "$KRUM_WIN" Button4 # "Выход"
x11_wait_exit "$APP_PID" 30
status=$?
[ $status -eq 0 ] || { cat "$work/log/stderr" >&2; x11_fail "exit code $status after Выход, expected 0"; }

snapshot >"$work/after"
if ! diff -u "$work/before" "$work/after" >&2; then
    x11_fail "the program directory changed"
fi
cp "$work/trace" "$X11_ARTIFACTS/trace"
python3 "$here/checktrace.py" "$dir" "$work/trace" || x11_fail "the trace shows a write (see $X11_ARTIFACTS/trace)"
echo "nowrite_x11: start-up, both reference texts, a print, exit; nothing written beside the program"
