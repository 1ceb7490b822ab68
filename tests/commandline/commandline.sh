#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# commandline.sh KRUM VERSION
#
# Runs the real program without any display: --help and --version print and
# exit 0; an unknown option or an argument is refused with a usage line and
# exit code 2; without a display, with one that cannot be opened, or with a
# platform Qt cannot start, the program says so in one line on standard error
# and exits 1, without aborting.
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

usage='Usage: krum \[--help \| --version\]'
# name; environment; arguments; exit code; standard output (regex); standard error: its lines,
# the first of them (regex); an unknown option is refused before Qt is asked for a window,
# so beside a display that does not run it still gives 2, not 1.
cases=(
    "help;-;--help;0;^${usage};0;"
    "short help;-;-h;0;--version  print the version and exit;0;"
    "version;-;--version;0;^krum ${version//./\\.}$;0;"
    "help beside a display;DISPLAY=:$free;--help;0;00001101\.gk;0;"
    "help after an unknown option;-;--bogus --help;0;^${usage};0;"
    "no display;-;;1;^$;1;^krum: cannot open the display: DISPLAY is not set$"
    "display not running;DISPLAY=:$free;;1;^$;1;^krum: cannot open the display \":$free\"$"
    "display option;-;-display :$free;1;^$;1;^krum: cannot open the display \":$free\"$"
    "display option with =;-;--display=:$free;1;^$;1;^krum: cannot open the display"
    "Qt's switch passed to Qt;DISPLAY=:$free;-reverse;1;^$;1;^krum: cannot open the display \":$free\"$"
    "unknown platform;DISPLAY=:$free;-platform nosuch;1;^$;1;^krum: Qt cannot start the platform \"nosuch\"$"
    "unknown option;DISPLAY=:$free;--bogus;2;^$;2;^krum: unknown option \"--bogus\"$"
    "unknown short option;-;-v;2;^$;2;^krum: unknown option \"-v\"$"
    "argument;-;00001101.gk;2;^$;2;^krum: unexpected argument \"00001101\.gk\"$"
    "option without its value;-;-platform;2;^$;2;^krum: no value after \"-platform\"$"
)
for row in "${cases[@]}"; do
    IFS=';' read -r name setting args want_code want_out want_lines want_err <<<"$row"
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
    [ "$lines" = "$want_lines" ] ||
        fail "$name: $lines lines on standard error, not $want_lines: $(cat "$dir/err")"
    if [ -n "$want_err" ]; then
        head -n 1 "$dir/err" | grep -Eq -- "$want_err" ||
            fail "$name: standard error does not begin /$want_err/: $(cat "$dir/err")"
    fi
    # A refused command line ends with the usage.
    if [ "$want_code" = 2 ]; then
        tail -n 1 "$dir/err" | grep -Eq -- "^${usage}" || fail "$name: no usage line: $(cat "$dir/err")"
    fi
done
# Nothing written where it ran.
[ -z "$(ls -A "$dir" | grep -v '^out$\|^err$')" ] || fail "files left: $(ls -A "$dir")"

[ "$failures" = 0 ] || exit 1
echo "commandline: ${#cases[@]} cases passed"
