// SPDX-License-Identifier: GPL-3.0-or-later
/* x11snapshot X Y W H: prints a checksum of the pixels of that box of the screen, for the waits
 * of x11lib.sh, which take several a second to see the screen come to rest. It reads the box
 * with one XGetImage; ImageMagick's import, the fallback, takes ten times as long. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static int number(const char* text, long* value) {
    char* end;
    *value = strtol(text, &end, 10);
    return *text != '\0' && *end == '\0';
}

int main(int argc, char** argv) {
    long x, y, w, h;
    if (argc != 5 || !number(argv[1], &x) || !number(argv[2], &y) || !number(argv[3], &w) ||
        !number(argv[4], &h) || w <= 0 || h <= 0) {
        fprintf(stderr, "usage: x11snapshot X Y W H\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "x11snapshot: cannot open the display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XImage* image =
        XGetImage(display, root, (int)x, (int)y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "x11snapshot: cannot read %ldx%ld+%ld+%ld\n", w, h, x, y);
        return 1;
    }
    // Only the bits of the depth are the picture; a 32-bit pixel of a 24-bit screen pads.
    const unsigned long mask = image->depth >= 32 ? ~0ul : (1ul << (unsigned)image->depth) - 1;
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (int row = 0; row < image->height; ++row)
        for (int col = 0; col < image->width; ++col) {
            const unsigned long pixel = XGetPixel(image, col, row) & mask;
            for (unsigned byte = 0; byte < 4; ++byte) {
                hash ^= (pixel >> (8 * byte)) & 0xff;
                hash *= 1099511628211ull;
            }
        }
    printf("%016llx\n", (unsigned long long)hash);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
