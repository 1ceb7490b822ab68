#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pagecheck.py SCREEN.png PAGE.png VIEW_X VIEW_Y W H [--edge]

Compares a printed page, rendered at 150 dpi from a job laid out at 300 dpi
with a 12 pt printable-area margin, with a screenshot taken right after the
print. VIEW_X, VIEW_Y: the screen corner of the map viewport (its frame
included); W, H: its outer size. The map's pixel i, j of the view lies on
the page at 100 + (i + 0.5) (W + 400) / W, 200 + (j + 0.5) (H + 350) / H.

Checks: where the screen shows one colour over a small neighbourhood, the
page holds that colour; the title band is not blank; with --edge (the view
at the map's bottom right corner) the strip past the picture's right and
bottom edges is blank paper, without it the map fills its region to the
edges. Prints what it found; exit 1 on a failure.
"""
import subprocess
import sys

PAGE_DPI = 300
RENDER_DPI = 150
MARGIN = 50  # 12 pt at 300 dpi
TOLERANCE = 40  # per channel; the job's images may be compressed


def load(path):
    ppm = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "ppm:-"],
                         check=True, capture_output=True).stdout
    # P6 header: magic, width, height, maxval, each ended by whitespace.
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not ppm[pos:pos + 1].isspace():
            pos += 1
        fields.append(ppm[start:pos])
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    return width, height, ppm[pos:]


class Image:
    def __init__(self, path):
        self.width, self.height, self.data = load(path)

    def pixel(self, x, y):
        o = 3 * (y * self.width + x)
        return tuple(self.data[o:o + 3])


def near(a, b):
    return all(abs(p - q) <= TOLERANCE for p, q in zip(a, b))


def on_page(dev):
    return int((dev + MARGIN) * RENDER_DPI / PAGE_DPI)


def page_x(i, w):
    return on_page(100 + (i + 0.5) * (w + 400) / w)


def page_y(j, h):
    return on_page(200 + (j + 0.5) * (h + 350) / h)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    edge = "--edge" in sys.argv
    screen, page = Image(args[0]), Image(args[1])
    vx, vy, w, h = map(int, args[2:6])
    failures = []

    # Map colours: sample the view on a grid, away from frame and scroll bars.
    compared = matched = 0
    for j in range(24, h - 40, 23):
        for i in range(24, w - 40, 29):
            sx, sy = vx + 3 + i, vy + 3 + j
            colour = screen.pixel(sx, sy)
            if any(screen.pixel(sx + dx, sy + dy) != colour
                   for dx in (-5, 0, 5) for dy in (-5, 0, 5)):
                continue  # an edge of the map's drawing: alignment would decide
            compared += 1
            if near(page.pixel(page_x(i + 3, w), page_y(j + 3, h)), colour):
                matched += 1
    print(f"map: {matched} of {compared} uniform view points match the page")
    if compared < 40:
        failures.append(f"only {compared} uniform points in the view")
    elif matched < 0.95 * compared:
        failures.append(f"map region differs from the view ({matched}/{compared})")

    # The title band, from the title's top down to the date line: not blank.
    dark = sum(1 for y in range(on_page(20), on_page(60))
               for x in range(on_page(100), on_page(1000))
               if sum(page.pixel(x, y)) < 300)
    print(f"title band: {dark} dark pixels")
    if dark < 50:
        failures.append("the title band is blank")

    # The last source columns and rows: past the picture when the view is at its bottom right
    # corner, as the frame and the scroll bar reach beyond it, blank paper there; map otherwise.
    white = lambda p: min(p) >= 245
    strip_right = all(white(page.pixel(page_x(w - 6, w), page_y(j, h))) for j in range(0, h, 7))
    strip_bottom = all(white(page.pixel(page_x(i, w), page_y(h - 6, h))) for i in range(0, w, 7))
    map_inside = not white(page.pixel(page_x(w - 40, w), page_y(h - 40, h)))
    print(f"edges: right strip blank {strip_right}, bottom strip blank {strip_bottom}, "
          f"map inside {map_inside}")
    if not map_inside:
        failures.append("no map inside the page's map region")
    if edge and not (strip_right and strip_bottom):
        failures.append("the strip past the picture's edge is not blank paper")
    if not edge and (strip_right or strip_bottom):
        failures.append("the map stops short of its region's edge")

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
