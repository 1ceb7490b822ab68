#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""jobcheck.py JOB.pdf SCREEN.png VIEW_X VIEW_Y W H EMBLEM.bmp WORKDIR

Looks into a print job as the program handed it to the printing system (a
PDF, from a raw queue). It must hold exactly two images, both stored
losslessly: the emblem, 32 x 32, equal to EMBLEM.bmp pixel for pixel, and
the map at the page's pixel size, (W + 400) x (H + 350), whose pixel x, y is
the view's map pixel floor((x + 0.5) W / (W + 400)), floor((y + 0.5) H /
(H + 350)). The view is the screenshot's viewport at VIEW_X, VIEW_Y, W x H
outer; its frame width is found, then every job pixel whose source the
screen shows (the frame and scroll bars left out) must equal that screen
pixel exactly. Exit 1 on a difference.
"""
import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pagecheck import Image  # noqa: E402

SCROLL_BAR = 24  # at least the bar and the frame on the far side


def images(job):
    out = subprocess.run(["pdfimages", "-list", job], check=True, capture_output=True,
                         text=True).stdout.splitlines()
    rows = []
    for line in out[2:]:
        f = line.split()
        rows.append({"width": int(f[3]), "height": int(f[4]), "enc": f[8]})
    return rows


def main():
    job, screen_png = sys.argv[1], sys.argv[2]
    vx, vy, w, h = map(int, sys.argv[3:7])
    emblem_bmp, work = sys.argv[7], sys.argv[8]
    failures = []

    listed = images(job)
    print("images in the job: " +
          ", ".join(f"{r['width']}x{r['height']} {r['enc']}" for r in listed))
    if len(listed) != 2:
        print(f"FAIL: {len(listed)} images in the job, expected 2")
        return 1
    for r in listed:
        if r["enc"] in ("jpeg", "jpx", "jbig2", "ccitt"):
            failures.append(f"a {r['width']}x{r['height']} image is stored as {r['enc']}")
    if (listed[1]["width"], listed[1]["height"]) != (w + 400, h + 350):
        failures.append(f"the map image is not {w + 400}x{h + 350}")

    subprocess.run(["pdfimages", "-png", job, os.path.join(work, "img")], check=True)
    emblem_png, map_png = sorted(glob.glob(os.path.join(work, "img-*.png")))[:2]
    emblem, expected = Image(emblem_png), Image(emblem_bmp)
    if (emblem.width, emblem.height) != (32, 32) or emblem.data != expected.data[:len(emblem.data)]:
        failures.append("the emblem differs from its picture")

    shot, page_map = Image(screen_png), Image(map_png)
    pw, ph = page_map.width, page_map.height
    cols = [(x * 2 + 1) * w // (2 * pw) for x in range(pw)]  # floor((x + 0.5) w / pw)
    rows = [(y * 2 + 1) * h // (2 * ph) for y in range(ph)]

    def differences(f, g, step, where=None):
        wrong = total = 0
        for y in range(0, ph, step):
            t = rows[y]
            if t >= h - SCROLL_BAR:
                continue
            for x in range(0, pw, step):
                s = cols[x]
                if s >= w - SCROLL_BAR:
                    continue
                total += 1
                if page_map.pixel(x, y) != shot.pixel(vx + f + s, vy + g + t):
                    wrong += 1
                    if where is not None and len(where) < 5000:
                        where.append((s, t, page_map.pixel(x, y),
                                      shot.pixel(vx + f + s, vy + g + t)))
        return wrong, total

    best = min(((differences(f, g, 17), f, g) for f in range(4) for g in range(4)),
               key=lambda r: r[0][0])
    _, f, g = best
    where = []
    wrong, total = differences(f, g, 1, where)
    print(f"map: frame {f}, {g}; {wrong} of {total} job pixels differ from the view")
    for s, t, job_pixel, view_pixel in where:
        print(f"  view pixel {s}, {t}: job {job_pixel}, view {view_pixel}")
    if total < 100000 or wrong:
        failures.append("the map image is not the view pixel for pixel")

    for message in failures:
        print("FAIL: " + message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
