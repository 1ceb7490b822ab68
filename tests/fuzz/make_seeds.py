#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpora of the fuzz targets into corpus/<target>/.

Each seed is one case the readers must get right: the small data set,
an empty file, a cut last record, length bytes of 255, coordinates that
wrap or fall outside the picture, a crowded grid cell, one record over
the table's capacity; for the text reader the line-end rules and a CR LF
split across the reader's 64 KiB buffer. Run it again after changing it;
the fuzzers add their own finds to copies under the build directory."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def cp1251(text):
    return text.encode("cp1251")


def short_string(text, capacity, length=None):
    raw = text[:capacity]
    n = len(raw) if length is None else length
    return bytes([n]) + raw + bytes(capacity - len(raw))


def street(name, points, attr=0, length=None):
    rec = short_string(cp1251(name) if isinstance(name, str) else name, 30, length)
    rec += bytes([attr])
    pts = list(points) + [(0, 0)] * (20 - len(points))
    for x, y in pts:
        rec += struct.pack("<ii", x, y)
    assert len(rec) == 192
    return rec


def office(name, category=0, x=100, y=100, length=None):
    rec = short_string(cp1251(name), 30, length)
    rec += short_string(cp1251("Ленина"), 30, length)
    rec += short_string(b"12", 6, length)
    rec += short_string(b"22-33-44", 20, length)
    rec += short_string(cp1251("Приём с 9 до 18"), 250, length)
    rec += short_string(b"22-33-45", 20, length)
    rec += struct.pack("<Hii", category, x, y)
    assert len(rec) == 372
    return rec


def firm(name, category=0, x=100, y=100, length=None):
    rec = short_string(cp1251(name), 60, length)
    rec += short_string(cp1251("Мира"), 30, length)
    rec += short_string(b"7a", 10, length)
    rec += short_string(b"", 20, length)
    rec += short_string(cp1251("Без выходных"), 250, length)
    rec += short_string(b"11-22-33", 20, length)
    rec += struct.pack("<iii", category, x, y)
    assert len(rec) == 408
    return rec


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def copy_data(target, name, data_file):
    with open(os.path.join(DATA, data_file), "rb") as f:
        write(target, name, f.read())


# Streets.
copy_data("streets", "data-set", "00001101.gk")
write("streets", "empty", b"")
one = street("Ленина", [(100, 200), (400, 200), (400, 700)])
write("streets", "one-record", one)
write("streets", "cut-last-record", one + b"\x05")
write("streets", "odd-values",
      street(b"\xc0" * 30, [(65536 + 100, 65536 + 100), (-5, 20), (2000, 10),
                            (10, 2100), (-40000, 3), (0x7FFF, 0x7FFF)] +
             [(i * 97 + 1, i * 101) for i in range(14)], attr=255, length=255)
      + street("Б", [(0, 50), (300, 300)]) + street("А", [(50, 50)]))
write("streets", "crowded-cell",
      b"".join(street("Улица %03d" % i, [(700, 700), (700 + i, 720)]) for i in range(80)))
write("streets", "over-capacity",
      b"".join(street("%03d" % (i % 1000), [(i + 1, i)]) for i in range(501)))

# Administrative organisations.
copy_data("offices", "data-set", "00001102.gk")
write("offices", "empty", b"")
write("offices", "one-record", office("Мэрия", 0, 900, 950))
write("offices", "length-255", office("Театр", 1, -1, 70000, length=255))
write("offices", "cut-last-record", office("Мэрия") + office("Музей", 2)[:200])
write("offices", "over-capacity", b"".join(office("Орг %d" % i, i % 3) for i in range(101)))

# Commercial organisations.
copy_data("firms", "data-set", "00001103.gk")
write("firms", "empty", b"")
write("firms", "one-record", firm("Хлеб", 0, 1200, 300))
write("firms", "length-255", firm("Реклама и Ко", -3, 0x7FFF, -1, length=255))
write("firms", "cut-last-record", firm("Хлеб") + b"\x01" * 407)
write("firms", "over-capacity", b"".join(firm("Фирма %d" % i, i % 12) for i in range(101)))

# Text lines.
copy_data("textfile", "status-lines", "00001105.gk")
write("textfile", "crlf-and-cr", b"one\r\ntwo\rthree\r\n\r\nlast without end")
write("textfile", "bare-lf", b"first\nsecond\nthird\n")
write("textfile", "eof-mark", b"kept\r\n\x1a\r\nnot text\r\n")
write("textfile", "long-lines", b"a" * 300 + b"\r\n" + b"b" * 255 + b"\r\n" + b"c" * 251 + b"\r")
write("textfile", "cr-at-buffer-end", b"x" * 65535 + b"\r\nafter the buffer\r\n")
write("textfile", "cp1251", cp1251("Город Крумь основан…\r\nЁё\r\n") + b"\x98\xff\x00\r\n")
