#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""checktrace.py PROGRAM_DIR TRACE

Reads the output of `strace -f -y -o TRACE` (file system calls only) of a run whose working
directory was PROGRAM_DIR, and fails when the program opened one of its data files other than
for reading only, or created, renamed, removed or changed anything in PROGRAM_DIR. Prints a
summary: the data files opened and how often, and what was opened for writing elsewhere.
"""
import collections
import os
import re
import sys

WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND", "O_TMPFILE")
DATA_FILE = re.compile(r"0000110[1-8]\.gk$")
# "1234 openat(AT_FDCWD, "/p", O_RDONLY) = 3", also split as "<unfinished ...>" lines: the
# arguments are all in the first part.
CALL = re.compile(r"^(?:\[pid\s+)?(\d+)\]?\s+([a-z0-9_]+)\((.*)")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
DIRFD = re.compile(r"^\s*(?:AT_FDCWD|\d+)(?:<([^>]*)>)?\s*,")  # -y adds the directory

PATH_CALLS = {  # call -> indexes of its path arguments among the quoted strings
    "open": (0,), "openat": (0,), "openat2": (0,), "creat": (0,),
    "rename": (0, 1), "renameat": (0, 1), "renameat2": (0, 1),
    "unlink": (0,), "unlinkat": (0,), "mkdir": (0,), "mkdirat": (0,),
    "link": (0, 1), "linkat": (0, 1), "symlink": (1,), "symlinkat": (1,),
    "truncate": (0,),
}
CHANGES = {"creat", "rename", "renameat", "renameat2", "unlink", "unlinkat", "mkdir",
           "mkdirat", "link", "linkat", "symlink", "symlinkat", "truncate"}


def unescape(s):
    return s.encode("latin-1", "backslashreplace").decode("unicode_escape").encode(
        "latin-1").decode("utf-8", "replace")


def main():
    program_dir = os.path.realpath(sys.argv[1])
    faults = []
    data_opens = collections.Counter()
    written_elsewhere = collections.Counter()
    calls = 0

    def inside(path):
        p = os.path.normpath(path)
        return p == program_dir or p.startswith(program_dir + os.sep)

    with open(sys.argv[2], encoding="latin-1") as trace:
        for line in trace:
            m = CALL.match(line)
            if not m or m.group(2) not in PATH_CALLS:
                continue
            call, rest = m.group(2), m.group(3)
            calls += 1
            strings = [unescape(s) for s in STRING.findall(rest)]
            base = program_dir  # the run's working directory
            d = DIRFD.match(rest)
            if call.endswith("at") or call in ("openat2", "renameat2"):
                if d and d.group(1):
                    base = d.group(1)
            paths = [os.path.join(base, strings[i]) for i in PATH_CALLS[call] if i < len(strings)]
            if not paths:
                continue
            if call in CHANGES:
                for p in paths:
                    if inside(p):
                        faults.append(f"{call} in the program directory: {line.strip()}")
                if call == "creat" and not inside(paths[0]):
                    written_elsewhere[paths[0]] += 1
                continue
            path = os.path.normpath(paths[0])
            flags = rest[rest.find('"', rest.find('"') + 1) + 1:]
            writes = [f for f in WRITE_FLAGS if f in flags]
            if inside(path) and DATA_FILE.search(path):
                data_opens[os.path.basename(path)] += 1
                if writes or "O_RDONLY" not in flags:
                    faults.append(f"data file not opened read-only: {line.strip()}")
            elif inside(path) and writes:
                faults.append(f"opened for writing in the program directory: {line.strip()}")
            elif writes:
                written_elsewhere[path] += 1

    print(f"{calls} file system calls traced")
    for name, n in sorted(data_opens.items()):
        print(f"  {name}: opened {n} time(s), read-only")
    if written_elsewhere:
        print("opened for writing outside the program directory:")
        for path, n in sorted(written_elsewhere.items()):
            print(f"  {path} ({n})")
    for f in faults:
        print("FAIL:", f, file=sys.stderr)
    if calls == 0 or not data_opens:
        print("FAIL: the trace shows no data file opened", file=sys.stderr)
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
