#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run_installed.sh ROOT
#
# The installed program, started through its bin/krum link from another
# working directory, finds its data in lib/krum beside its real file: with
# the whole tree it comes up with its own window and no error, and F1 opens
# the installed guide; in a copy of
# the tree without the street file, the "Application Error" box appears and
# the message names that file in the copy's lib/krum. Run under with-x11.
set -uo pipefail
root=$1
. "$KRUM_HARNESS_DIR/x11lib.sh"

[ -n "${DISPLAY:-}" ] || { echo "run under with-x11" >&2; exit 2; }
scratch=$(mktemp -d "${KRUM_X11_TMP:-/tmp}/install.XXXXXX")
X11_ARTIFACTS=${KRUM_BUILD_DIR:-$scratch}/tests/install/artifacts
rm -rf "$X11_ARTIFACTS"
cd "$scratch" || exit 1

own_window() { # PID: 0 once PID shows a named window (its name in NAME), or has ended
    name=$(x11_visible_windows "$1" | awk -F'\t' '$2 != "" { print $2; exit }')
    [ -n "$name" ] || pid_ended "$1"
}
wait_own_window() { # PID SECS: the name of the first visible window of PID
    local name=
    wait_until "$2" own_window "$1"
    [ -n "$name" ] && echo "$name"
}

# 1. The complete install, with an opener of files that only notes what it was given.
mkdir -p "$scratch/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >"%s/opened"\n' "$scratch" >"$scratch/bin/xdg-open"
chmod +x "$scratch/bin/xdg-open"
PATH=$scratch/bin:$PATH x11_start_app "$scratch/full" "$root/usr/bin/krum"
name=$(wait_own_window "$APP_PID" 20) ||
    x11_fail "no window from the installed program (stderr: $(cat "$scratch/full/stderr"))"
[ "$(readlink -f "/proc/$APP_PID/exe")" = "$(readlink -f "$root/usr/lib/krum/krum")" ] ||
    x11_fail "the process runs $(readlink -f "/proc/$APP_PID/exe"), not lib/krum/krum"
case $name in
Электронная\ карта\ города*) ;;
*) x11_fail "the first window is \"$name\", not the program's own" ;;
esac
# F1 in the main window opens the installed guide through the desktop's opener.
splash=$(x11_wait_window "Электронная карта города Крумь " 20) && x11_key "$splash" Return
notice=$(x11_wait_window "Внимание" 2) && x11_key "$notice" Return
main=$(x11_wait_window "Электронная карта города Крумь" 20) || x11_fail "no main window"
x11_key "$main" F1 || x11_fail "could not press F1"
opened() { [ -s "$scratch/opened" ]; }
wait_until 10 opened || x11_fail "F1 opened nothing (stderr: $(cat "$scratch/full/stderr"))"
guide="file://$(readlink -f "$root/usr/share/doc/krum/guide.md")"
[ "$(cat "$scratch/opened")" = "$guide" ] ||
    x11_fail "F1 opened \"$(cat "$scratch/opened")\", not $guide"
[ ! -s "$scratch/full/stderr" ] || x11_fail "stderr: $(cat "$scratch/full/stderr")"
kill -TERM "$APP_PID"
x11_wait_exit "$APP_PID" 10 >/dev/null

# 2. A copy of the install without the street file.
cp -a "$root/usr" "$scratch/usr" || x11_fail "cannot copy the install"
rm "$scratch/usr/lib/krum/00001101.gk"
x11_start_app "$scratch/broken" "$scratch/usr/bin/krum"
box=$(x11_wait_window "Application Error" 20) ||
    x11_fail "no \"Application Error\" box (stderr: $(cat "$scratch/broken/stderr"))"
missing=$scratch/usr/lib/krum/00001101.gk
grep -qF "$missing" "$scratch/broken/stderr" ||
    x11_fail "the message does not name $missing: $(cat "$scratch/broken/stderr")"
grep -q 'File not found\.$' "$scratch/broken/stderr" ||
    x11_fail "the message does not end \"File not found.\": $(cat "$scratch/broken/stderr")"
x11_key "$box" Return || x11_fail "could not press Return in the box"
x11_wait_exit "$APP_PID" 10
status=$?
[ $status -eq 1 ] || x11_fail "exit code $status after the box, expected 1"

echo "run_installed: first window \"$name\"; without the street file: $(cat "$scratch/broken/stderr")"
