#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# selftest.sh: checktrace.py on small made-up traces, each run in /prog: it passes the reads
# and the writes elsewhere, and fails every kind of write in the program directory.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
mkdir "$work/prog"
prog=$work/prog
reads="1 openat(AT_FDCWD</x>, \"$prog/00001101.gk\", O_RDONLY|O_CLOEXEC) = 3</p>
1 openat(AT_FDCWD</x>, \"/tmp/spool\", O_RDWR|O_CREAT|O_EXCL, 0600) = 4</tmp/spool>"
failures=0

expect() { # expect PASS|FAIL NAME TRACE-LINES
    printf '%s\n' "$3" >"$work/trace"
    if python3 "$here/checktrace.py" "$prog" "$work/trace" >"$work/out" 2>&1; then got=PASS; else got=FAIL; fi
    if [ "$got" != "$1" ]; then
        echo "FAIL: $2: checktrace said $got, expected $1" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    fi
}

expect PASS "reads only, a temporary file elsewhere" "$reads"
expect FAIL "no data file at all" "1 openat(AT_FDCWD, \"/etc/passwd\", O_RDONLY) = 3"
expect FAIL "a data file opened for reading and writing" "$reads
2 openat(AT_FDCWD</x>, \"$prog/00001105.gk\", O_RDWR) = 5</p>"
expect FAIL "a data file truncated, split by another thread" "$reads
2 openat(AT_FDCWD, \"$prog/00001108.gk\", O_WRONLY|O_TRUNC <unfinished ...>
2 <... openat resumed>) = 6"
expect FAIL "a new file beside the program, by a relative name" "$reads
1 openat(AT_FDCWD<$prog>, \"krum.log\", O_WRONLY|O_CREAT|O_APPEND, 0644) = 7"
expect FAIL "a new file under a directory descriptor" "$reads
1 openat(9<$prog>, \"cache.bin\", O_WRONLY|O_CREAT, 0644) = 7"
expect FAIL "creat" "$reads
1 creat(\"$prog/x\", 0644) = 7"
expect FAIL "a data file renamed" "$reads
1 rename(\"$prog/00001101.gk\", \"$prog/00001101.bak\") = 0"
expect FAIL "a file removed" "$reads
1 unlinkat(AT_FDCWD</x>, \"$prog/00001107.gk\", 0) = 0"
expect FAIL "a directory made" "$reads
1 mkdir(\"$prog/.cache\", 0700) = 0"

[ $failures -eq 0 ] || exit 1
echo "checktrace: 10 made-up traces judged as expected"
