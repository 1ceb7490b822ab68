#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""jobcheck.py JOB.pdf SCREEN.png VIEW_X VIEW_Y W H EMBLEM.bmp WORKDIR

Looks into a print job as the program handed it to the printing system (a
PDF, from a raw queue). Its images must all be stored losslessly: first the
emblem, 32 x 32, equal to EMBLEM.bmp pixel for pixel, then the map at the
view's own pixel size, W x H, in bands of rows one under the other, each band
after the first starting with the same number of the last rows of the band
above again, drawn on (W + 400) x (H + 350) of the page's 300 dpi pixels
without smoothing asked for. The map's pixel x, y is the view's map pixel
x, y. The view is
the screenshot's viewport at VIEW_X, VIEW_Y, W x H outer; its frame width is
found, then every job pixel whose source the screen shows (the frame and
scroll bars left out) must equal that screen pixel exactly. Rendered as a
viewer smooths pictures (cairo, 97 dpi), no row across the map may come out
lighter than the rows on either side of it, as at a seam between bands.
Exit 1 on a difference.
"""
import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pagecheck import Image  # noqa: E402

SCROLL_BAR = 24  # at least the bar and the frame on the far side


class Bands:
    """The map's bands as one picture, the rows each band repeats left out."""

    def __init__(self, bands, repeated):
        self.width = bands[0].width
        self.data = bands[0].data
        for band in bands[1:]:
            self.data += band.data[3 * band.width * repeated:]
        self.height = len(self.data) // (3 * self.width)

    def pixel(self, x, y):
        o = 3 * (y * self.width + x)
        return tuple(self.data[o:o + 3])


def images(job):
    out = subprocess.run(["pdfimages", "-list", job], check=True, capture_output=True,
                         text=True).stdout.splitlines()
    rows = []
    for line in out[2:]:
        f = line.split()
        rows.append({"width": int(f[3]), "height": int(f[4]), "enc": f[8], "interp": f[9],
                     "ppi": (int(f[12]), int(f[13]))})
    return rows


def seam_rows(job, work):
    """Rows of the page, rendered smoothed, lighter than both neighbours across the map."""
    png = os.path.join(work, "smoothed")
    subprocess.run(["pdftocairo", "-png", "-singlefile", "-r", "97", job, png], check=True)
    page = Image(png + ".png")
    left, right = page.width // 10, page.width * 6 // 10  # inside the map's columns
    seams = []
    for y in range(1, page.height - 1):
        lighter = 0
        for x in range(left, right):
            here = sum(page.pixel(x, y))
            if here > sum(page.pixel(x, y - 1)) + 15 and here > sum(page.pixel(x, y + 1)) + 15:
                lighter += 1
        if lighter > (right - left) * 0.4:
            seams.append(y)
    return seams


def main():
    job, screen_png = sys.argv[1], sys.argv[2]
    vx, vy, w, h = map(int, sys.argv[3:7])
    emblem_bmp, work = sys.argv[7], sys.argv[8]
    failures = []

    listed = images(job)
    print("images in the job: " +
          ", ".join(f"{r['width']}x{r['height']} {r['enc']}" for r in listed))
    if len(listed) < 2:
        print(f"FAIL: {len(listed)} images in the job, expected the emblem and the map")
        return 1
    for r in listed:
        if r["enc"] in ("jpeg", "jpx", "jbig2", "ccitt"):
            failures.append(f"a {r['width']}x{r['height']} image is stored as {r['enc']}")
        if r["interp"] != "no":
            failures.append(f"a {r['width']}x{r['height']} image asks to be smoothed")
    bands = listed[1:]
    repeated, left = divmod(sum(r["height"] for r in bands) - h, max(len(bands) - 1, 1))
    if any(r["width"] != w for r in bands) or left or repeated < 0 or \
            (len(bands) == 1 and repeated):
        failures.append(f"the map's bands do not make {w}x{h}")
        repeated = 0
    # pdfimages rounds the resolution each picture is drawn at.
    ppi = (300 * w / (w + 400), 300 * h / (h + 350))
    if any(abs(r["ppi"][0] - ppi[0]) > 1 or abs(r["ppi"][1] - ppi[1]) > 1 for r in bands):
        failures.append(f"the map is not drawn on {w + 400}x{h + 350} of the page")
    print(f"map: {len(bands)} bands, each after the first repeating {repeated} rows")

    subprocess.run(["pdfimages", "-png", job, os.path.join(work, "img")], check=True)
    emblem_png, *band_pngs = sorted(glob.glob(os.path.join(work, "img-*.png")))
    emblem, expected = Image(emblem_png), Image(emblem_bmp)
    if (emblem.width, emblem.height) != (32, 32) or emblem.data != expected.data[:len(emblem.data)]:
        failures.append("the emblem differs from its picture")

    band_images = [Image(p) for p in band_pngs]
    for above, band in zip(band_images, band_images[1:]):
        if repeated and band.data[:3 * band.width * repeated] != \
                above.data[-3 * above.width * repeated:]:
            failures.append("a band does not start with the last rows of the band above")
            break
    shot, page_map = Image(screen_png), Bands(band_images, repeated)
    pw, ph = page_map.width, page_map.height
    cols, rows = list(range(pw)), list(range(ph))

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

    seams = seam_rows(job, work)
    print(f"smoothed at 97 dpi: {len(seams)} seam rows {seams[:10]}")
    if seams:
        failures.append("the map's bands show seams where a viewer smooths them")

    for message in failures:
        print("FAIL: " + message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
