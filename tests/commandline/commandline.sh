#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# commandline.sh KRUM VERSION
#
# Runs the real program without any display: --help and --version print and
# exit 0; without a display, or with one that cannot be opened, the program
# says so in one line on standard error and exits 1, without aborting.
set -uo pipefail
krum=$1
version=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A display server that surely does not run: the first free number from 90 up.
free=90
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

# name; environment; arguments; exit code; standard output (regex); standard error (regex)
cases=(
    "help;-;--help;0;^Usage: krum \[--help \| --version\];^$"
    "short help;-;-h;0;--version  print the version and exit;^$"
    "version;-;--version;0;^krum ${version//./\\.}$;^$"
    "help beside a display;DISPLAY=:$free;--help;0;00001101\.gk;^$"
    "no display;-;;1;^$;^krum: cannot open the display: DISPLAY is not set$"
    "display not running;DISPLAY=:$free;;1;^$;^krum: cannot open the display \":$free\"$"
    "display option;-;-display :$free;1;^$;^krum: cannot open the display \":$free\"$"
)
for row in "${cases[@]}"; do
    IFS=';' read -r name setting args want_code want_out want_err <<<"$row"
    env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE)
    [ "$setting" = - ] || env+=("$setting")
    # shellcheck disable=SC2086 # the arguments are words
    (cd "$dir" && "${env[@]}" "$krum" $args >"$dir/out" 2>"$dir/err")
    code=$?
    [ "$code" = "$want_code" ] || fail "$name: exit code $code, not $want_code (stderr: $(cat "$dir/err"))"
    if [ "$want_out" = '^$' ]; then
        [ ! -s "$dir/out" ] || fail "$name: standard output is not empty: $(cat "$dir/out")"
    else
        grep -Eq -- "$want_out" "$dir/out" ||
            fail "$name: standard output does not match /$want_out/: $(cat "$dir/out")"
    fi
    lines=$(wc -l <"$dir/err")
    if [ "$want_err" = '^$' ]; then
        [ "$lines" = 0 ] && [ ! -s "$dir/err" ] || fail "$name: standard error: $(cat "$dir/err")"
    else
        [ "$lines" = 1 ] || fail "$name: $lines lines on standard error, not 1: $(cat "$dir/err")"
        grep -Eq -- "$want_err" "$dir/err" ||
            fail "$name: standard error does not match /$want_err/: $(cat "$dir/err")"
    fi
done
# Nothing written where it ran.
[ -z "$(ls -A "$dir" | grep -v '^out$\|^err$')" ] || fail "files left: $(ls -A "$dir")"

[ "$failures" = 0 ] || exit 1
echo "commandline: ${#cases[@]} cases passed"
