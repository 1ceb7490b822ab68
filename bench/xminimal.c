// SPDX-License-Identifier: GPL-3.0-or-later
/* The least an X client does to show a window: one window of the splash's size, filled with
 * one colour on every expose; it ends when the window manager asks it to close the window.
 * The start-up measurement shows how far any toolkit is from this. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

int main(void) {
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) return 1;
    const int screen = DefaultScreen(dpy);
    const Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, 768, 576, 0,
                                           BlackPixel(dpy, screen), WhitePixel(dpy, screen));
    XStoreName(dpy, win, "xminimal");
    Atom wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, win, &wmDelete, 1);
    XSelectInput(dpy, win, ExposureMask);
    const GC gc = XCreateGC(dpy, win, 0, NULL);
    XSetForeground(dpy, gc, 0x808000);
    XMapWindow(dpy, win);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == Expose && ev.xexpose.count == 0)
            XFillRectangle(dpy, win, gc, 0, 0, 768, 576);
        else if (ev.type == ClientMessage && (Atom)ev.xclient.data.l[0] == wmDelete)
            break;
    }
    XCloseDisplay(dpy);
    return 0;
}
