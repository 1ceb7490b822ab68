// SPDX-License-Identifier: GPL-3.0-or-later
/* xlatency: times what a user sees on an X server, from a program's start or an input event
 * to the last damage of the screen that answers it.
 *
 * It watches the whole screen through the DAMAGE extension (a damage object on the root
 * window reports drawing in every window) and sends input through XTEST, as a user's keyboard
 * and mouse would. Commands come one a line on standard input; each timed one prints one line
 * on standard output, "LABEL MILLISECONDS" ("LABEL none" when nothing was drawn in time):
 *
 *   exec LABEL PROG [ARG...]   start PROG; time to the last damage of its first paint
 *   key LABEL KEYSYM           press and release a key (a keysym name: Return, Cyrillic_a)
 *   click LABEL X Y [BUTTON]   move the pointer there (untimed), then press and release
 *   mark DIR                   watch the spool directory DIR of a CUPS scheduler from now on
 *   file LABEL DIR             time from the last input to the first print job's document
 *                              in DIR since "mark", seen even while an earlier command
 *                              waited for damage (the scheduler links a document into the
 *                              spool as d<job>-<n> once it has arrived whole; the request
 *                              files it writes first, a job's among them, do not count)
 *   move X Y                   move the pointer, untimed
 *   settle                     wait until the screen has been still for the quiet time
 *   sleep MS                   wait
 *   keymap KEYSYM...           put keys missing from the keyboard on spare keycodes now, so
 *                              that a program started later has them from its start
 *   ignore X Y W H             leave out damage lying wholly inside this box (a clock)
 *   blink MS                   leave out damage of a box damaged just as much MS before, give
 *                              or take a coarse timer's 5 % (a highlight blinking at MS)
 *   quit LABEL                 alt+F4, then (after 5 s) SIGTERM; prints "LABEL KB", the peak
 *                              resident set of the program started last
 *
 * A paint ends once the screen has been still for the quiet time (-q MS, default 40): the
 * time printed is that of the last damage before the stillness, read on the monotonic clock
 * when the event arrives. A command waits up to 10 s for the first damage. With -t every damage
 * rectangle is also written to standard error, with its time since the last input or start,
 * to see what the time is made of.
 *
 * Build: cc xlatency.c -lX11 -lXdamage -lXfixes -lXtst */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static Display* dpy;
static int damageEvent;
static double quietMs = 40;
static int tracing;
static double inputTime;
static pid_t child = -1;
static struct rusage childUsage;
static int childDone;

#define MAX_IGNORED 8
static XRectangle ignored[MAX_IGNORED];
static int ignoredCount;

static double nowMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/* The damage seen lately, timed or not, for telling a blink by its period. */
#define MAX_SEEN 256
static struct {
    XRectangle area;
    double at;
} seen[MAX_SEEN];
static int seenNext;
static double blinkMs;

static int isBlink(const XDamageNotifyEvent* e, double at) {
    int blink = 0;
    for (int i = 0; i < MAX_SEEN && blinkMs > 0 && !blink; ++i) {
        const XRectangle* r = &seen[i].area;
        const double ago = at - seen[i].at;
        blink = r->x == e->area.x && r->y == e->area.y && r->width == e->area.width &&
                r->height == e->area.height && ago > blinkMs * 0.95 && ago < blinkMs * 1.05;
    }
    seen[seenNext].area = e->area;
    seen[seenNext].at = at;
    seenNext = (seenNext + 1) % MAX_SEEN;
    return blink;
}

static int isIgnored(const XDamageNotifyEvent* e) {
    if (isBlink(e, nowMs())) return 1;
    for (int i = 0; i < ignoredCount; ++i) {
        const XRectangle* r = &ignored[i];
        if (e->area.x >= r->x && e->area.y >= r->y &&
            e->area.x + e->area.width <= r->x + r->width &&
            e->area.y + e->area.height <= r->y + r->height)
            return 1;
    }
    return 0;
}

/* The spool marked for a print job: an inotify descriptor on it (-1 when none), and the time
 * the first document arrived there (0 until then). It is looked for in every wait, so that its
 * time is not that of the end of the screen's stillness after the press. */
static int watchFd = -1;
static double fileTime;

static void noteNewFile(void) {
    char buf[4096] __attribute__((aligned(__alignof__(struct inotify_event))));
    ssize_t n;
    while ((n = read(watchFd, buf, sizeof buf)) > 0) {
        for (char* p = buf; p < buf + n;) {
            const struct inotify_event* e = (const struct inotify_event*)p;
            if (!fileTime && e->len && e->name[0] == 'd') fileTime = nowMs();
            p += sizeof *e + e->len;
        }
    }
}

static void mark(const char* dir) {
    if (watchFd >= 0) close(watchFd);
    fileTime = 0;
    watchFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watchFd >= 0 && inotify_add_watch(watchFd, dir, IN_CREATE | IN_MOVED_TO) < 0) {
        fprintf(stderr, "xlatency: cannot watch %s: %s\n", dir, strerror(errno));
        close(watchFd);
        watchFd = -1;
    }
}

/* Reads the events waiting, or waits for one until the deadline; the time of the last damage
 * that counts, or 0 when none came. */
static double pump(double deadline) {
    double last = 0;
    for (;;) {
        if (watchFd >= 0) noteNewFile();
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == damageEvent + XDamageNotify) {
                const XDamageNotifyEvent* d = (XDamageNotifyEvent*)&ev;
                if (isIgnored(d)) continue;
                last = nowMs();
                if (tracing)
                    fprintf(stderr, "  %8.2f ms  %4d,%-4d %4dx%-4d drawable 0x%lx\n",
                            last - inputTime, d->area.x, d->area.y, d->area.width, d->area.height,
                            d->drawable);
            }
        }
        if (last) return last;
        const double left = deadline - nowMs();
        if (left <= 0) return 0;
        struct pollfd p[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {watchFd, POLLIN, 0}};
        poll(p, watchFd >= 0 ? 2 : 1, (int)(left + 1));
        if (p[1].revents & POLLIN) noteNewFile();
        if (!(p[0].revents & POLLIN) && nowMs() >= deadline) return 0;
    }
}

/* The last damage before a still period, the first one waited for up to firstWaitMs; 0 when
 * nothing was drawn. */
static double lastDamage(double firstWaitMs) {
    double last = pump(nowMs() + firstWaitMs);
    if (!last) return 0;
    for (;;) {
        const double next = pump(last + quietMs);
        if (!next) return last;
        last = next;
    }
}

static void settle(void) {
    while (lastDamage(quietMs)) {
    }
}

static void print(const char* label, double ms) {
    if (tracing) {
        /* The input's wall-clock time too, to lay the trace beside a program's own. */
        struct timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        const double inputWall = wall.tv_sec + wall.tv_nsec / 1e9 - (nowMs() - inputTime) / 1e3;
        fprintf(stderr, "%s: %.2f ms, input at %.6f\n", label, ms, inputWall);
    }
    if (ms < 0)
        printf("%s none\n", label);
    else
        printf("%s %.2f\n", label, ms);
    fflush(stdout);
}

static KeyCode keycodeFor(KeySym sym) {
    KeyCode code = XKeysymToKeycode(dpy, sym);
    if (code) return code;
    /* Not on the keyboard (a Cyrillic letter on a US map): put it on a spare key, as a
     * keyboard layout would, and let the clients see the new map before the press. */
    int minCode, maxCode, perCode;
    XDisplayKeycodes(dpy, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(dpy, minCode, maxCode - minCode + 1, &perCode);
    for (int c = maxCode; c >= minCode; --c) {
        int empty = 1;
        for (int k = 0; k < perCode; ++k)
            if (map[(c - minCode) * perCode + k] != NoSymbol) empty = 0;
        if (empty) {
            KeySym syms[2] = {sym, sym};
            XChangeKeyboardMapping(dpy, c, 2, syms, 1);
            XSync(dpy, False);
            code = (KeyCode)c;
            break;
        }
    }
    XFree(map);
    settle();
    return code;
}

static double timed(double start) {
    const double last = lastDamage(10000);
    return last ? last - start : -1;
}

static void key(const char* label, const char* name, int withAlt) {
    const KeySym sym = XStringToKeysym(name);
    const KeyCode code = sym == NoSymbol ? 0 : keycodeFor(sym);
    if (!code) {
        fprintf(stderr, "xlatency: no key %s\n", name);
        print(label, -1);
        return;
    }
    const KeyCode alt = XKeysymToKeycode(dpy, XK_Alt_L);
    inputTime = nowMs();
    if (withAlt) XTestFakeKeyEvent(dpy, alt, True, 0);
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    if (withAlt) XTestFakeKeyEvent(dpy, alt, False, 0);
    XFlush(dpy);
    if (label) print(label, timed(inputTime));
}

static void move(int x, int y) {
    XTestFakeMotionEvent(dpy, -1, x, y, 0);
    XFlush(dpy);
    settle();
}

static void click(const char* label, int x, int y, int button) {
    move(x, y);
    inputTime = nowMs();
    XTestFakeButtonEvent(dpy, button, True, 0);
    XTestFakeButtonEvent(dpy, button, False, 0);
    XFlush(dpy);
    print(label, timed(inputTime));
}

static int reap(int options) {
    if (child < 0 || childDone) return 1;
    int status;
    const pid_t r = wait4(child, &status, options, &childUsage);
    if (r == child) childDone = 1;
    return childDone;
}

static void start(const char* label, char** argv) {
    settle();
    if (child > 0 && !childDone) {
        kill(child, SIGTERM);
        reap(0);
    }
    childDone = 0;
    const double t0 = inputTime = nowMs();
    child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        fprintf(stderr, "xlatency: cannot start %s: %s\n", argv[0], strerror(errno));
        _exit(127);
    }
    print(label, timed(t0));
}

static void quit(const char* label) {
    if (child < 0) return;
    key(NULL, "F4", 1);
    const double deadline = nowMs() + 5000;
    while (!reap(WNOHANG) && nowMs() < deadline)
        usleep(2000);
    if (!childDone) {
        kill(child, SIGTERM);
        reap(0);
    }
    printf("%s %ld\n", label, childUsage.ru_maxrss);
    fflush(stdout);
    child = -1;
    settle();
}

int main(int argc, char** argv) {
    int opt;
    while ((opt = getopt(argc, argv, "q:t")) != -1) {
        if (opt == 'q')
            quietMs = atof(optarg);
        else if (opt == 't')
            tracing = 1;
        else {
            fprintf(stderr, "usage: xlatency [-q QUIET_MS] [-t] < COMMANDS\n");
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xlatency: cannot open the display\n");
        return 1;
    }
    int damageError, major, minor, xtestEvent, xtestError;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError) ||
        !XTestQueryExtension(dpy, &xtestEvent, &xtestError, &major, &minor)) {
        fprintf(stderr, "xlatency: the X server has no DAMAGE or XTEST extension\n");
        return 1;
    }
    XDamageCreate(dpy, DefaultRootWindow(dpy), XDamageReportRawRectangles);
    XSync(dpy, False);

    char line[4096];
    while (fgets(line, sizeof line, stdin)) {
        char* words[64];
        int n = 0;
        for (char* w = strtok(line, " \t\n"); w && n < 63; w = strtok(NULL, " \t\n"))
            words[n++] = w;
        words[n] = NULL;
        if (n == 0 || words[0][0] == '#') continue;
        const char* cmd = words[0];
        if (!strcmp(cmd, "exec") && n >= 3) {
            start(words[1], words + 2);
        } else if (!strcmp(cmd, "key") && n == 3) {
            key(words[1], words[2], 0);
        } else if (!strcmp(cmd, "click") && n >= 4) {
            click(words[1], atoi(words[2]), atoi(words[3]), n > 4 ? atoi(words[4]) : 1);
        } else if (!strcmp(cmd, "mark") && n == 2) {
            mark(words[1]);
        } else if (!strcmp(cmd, "file") && n == 3) {
            /* The input was given by the command before; the job counts from that input. */
            const double deadline = nowMs() + 10000;
            while (watchFd >= 0 && !fileTime && nowMs() < deadline) {
                struct pollfd p = {watchFd, POLLIN, 0};
                poll(&p, 1, (int)(deadline - nowMs()) + 1);
                noteNewFile();
            }
            print(words[1], fileTime ? fileTime - inputTime : -1);
            if (watchFd >= 0) close(watchFd);
            watchFd = -1;
        } else if (!strcmp(cmd, "move") && n == 3) {
            move(atoi(words[1]), atoi(words[2]));
        } else if (!strcmp(cmd, "settle")) {
            settle();
            printf("settled\n");
            fflush(stdout);
        } else if (!strcmp(cmd, "keymap")) {
            for (int k = 1; k < n; ++k) {
                const KeySym sym = XStringToKeysym(words[k]);
                if (sym != NoSymbol) keycodeFor(sym);
            }
        } else if (!strcmp(cmd, "sleep") && n == 2) {
            usleep((useconds_t)(atof(words[1]) * 1000));
        } else if (!strcmp(cmd, "ignore") && n == 5 && ignoredCount < MAX_IGNORED) {
            ignored[ignoredCount++] =
                (XRectangle){(short)atoi(words[1]), (short)atoi(words[2]),
                             (unsigned short)atoi(words[3]), (unsigned short)atoi(words[4])};
        } else if (!strcmp(cmd, "blink") && n == 2) {
            blinkMs = atof(words[1]);
        } else if (!strcmp(cmd, "quit") && n == 2) {
            quit(words[1]);
        } else {
            fprintf(stderr, "xlatency: unknown command: %s\n", cmd);
            return 2;
        }
    }
    if (child > 0 && !childDone) {
        kill(child, SIGTERM);
        reap(0);
    }
    XCloseDisplay(dpy);
    return 0;
}
