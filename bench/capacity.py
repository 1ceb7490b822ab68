#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""capacity.py SRC OUT: the city's sources in SRC grown to the tables' capacities, into OUT.

500 streets of 20 points each, 100 offices and 100 firms, and one cell of the street grid
listing 70 streets: what the measurements of actions need to show the cost of full tables.
The streets added lie in the picture's top left cell, which no shipped street crosses, and
in the cells of its column further down; the organisations added are copies of the shipped
ones, their names numbered. Build the data files from OUT with `krumdata build OUT DIR`.
"""
import re
import shutil
import sys
from pathlib import Path

STREETS = 500
POINTS = 20
CELL_STREETS = 70
ORGANISATIONS = 100
CELL_W, CELL_H = 327, 332


def numbered(name, k, limit):
    tag = f" {k}"
    return name[: limit - len(tag)] + tag


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: capacity.py SRC OUT")
    src, out = Path(sys.argv[1]), Path(sys.argv[2])
    if out.exists():
        shutil.rmtree(out)
    shutil.copytree(src, out)

    streets = out / "streets.txt"
    lines = streets.read_text(encoding="utf-8").splitlines()
    shipped = sum(1 for l in lines if "|" in l and not l.startswith("#"))
    added = []
    for k in range(STREETS - shipped):
        if k < CELL_STREETS:
            # The crowded cell: short zigzags inside the top left cell.
            x0, y0 = 20 + (k % 10) * 28, 20 + (k // 10) * 40
        else:
            # The rest spread over the cells below it, a few each.
            j = k - CELL_STREETS
            cell = 1 + j % 5
            x0, y0 = 20 + (j // 5 % 10) * 28, cell * CELL_H + 20 + (j // 50) * 60
        points = [(x0 + (i % 2) * 12, y0 + i * 1) for i in range(POINTS)]
        path = " ".join(f"{x},{y}" for x, y in points)
        added.append(f"Запасный проезд {k + 1:03d} | 16 | {path}")
    streets.write_text("\n".join(lines + added) + "\n", encoding="utf-8")

    # The name fields hold 30 characters in an office and 60 in a firm.
    for file, tag, limit in (("offices.txt", "office", 30), ("firms.txt", "firm", 60)):
        path = out / file
        text = path.read_text(encoding="utf-8")
        records = re.findall(rf"^\[{tag}\]\n.*?(?=^\[{tag}\]|\Z)", text, re.S | re.M)
        copies = []
        k = 0
        while len(records) + len(copies) < ORGANISATIONS:
            record = records[k % len(records)]
            n = k // len(records) + 2
            copies.append(re.sub(r"^name: (.*)$", lambda m: "name: " + numbered(m.group(1), n, limit),
                                 record, count=1, flags=re.M))
            k += 1
        path.write_text(text.rstrip("\n") + "\n\n" + "".join(c.rstrip("\n") + "\n\n" for c in copies),
                        encoding="utf-8")


if __name__ == "__main__":
    main()
