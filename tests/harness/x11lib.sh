# SPDX-License-Identifier: GPL-3.0-or-later
# x11lib.sh: helpers for black-box tests that drive the real program on the
# private X server of with-x11. Source it from a bash test script:
#
#   . "$KRUM_HARNESS_DIR/x11lib.sh"
#
#   x11_start_app LOGDIR PROG [ARGS]   run PROG in the background; sets APP_PID,
#                                      stdout/stderr into LOGDIR/stdout, LOGDIR/stderr
#   x11_wait_window NAME [SECS]        echo the id of the visible window named
#                                      exactly NAME (first of them); 1 on timeout,
#                                      or at once when $APP_PID has ended
#   x11_wait_no_window NAME [SECS]     0 once no visible window is named NAME
#   x11_visible_windows [PID]          "id<TAB>name" for each visible named
#                                      window, or each of process PID
#   x11_activate WIN                   give WIN the focus and wait until it has it
#   x11_key WIN KEY...                 activate WIN, then press keys (xdotool
#                                      names: Return, Escape, alt+F4, ...)
#   x11_type WIN TEXT                  activate WIN, then type TEXT
#   x11_click X Y [BUTTON]             click at a point of the screen
#   x11_click_in WIN X Y [BUTTON]      click at a point of WIN's client area
#   x11_double_click_in WIN X Y        double-click with the left button
#   x11_geometry WIN                   echo "X Y W H" of WIN's client area on screen
#   x11_screenshot FILE.png            the whole screen
#   x11_pixel FILE.png X Y             echo "R G B" (0..255) of one pixel
#   x11_wait_exit PID [SECS]           wait for PID to end; return its status, or
#                                      124 after SECS (the process is then killed)
#   x11_wait_print_output [SECS]       wait until the private cupsd's queue is
#                                      empty and $KRUM_PRINT_OUTPUT holds a job
#   x11_fail MESSAGE                   print, save a screenshot next to the logs
#                                      when X11_ARTIFACTS is set, exit 1
#
# Keys and clicks go through the XTEST extension (real input), because Qt
# ignores synthetic events sent straight to a window. Window names are
# compared as whole strings, byte for byte (UTF-8), never as patterns.

# Polling step: xdotool's own --sync waits half a second between looks.
X11_POLL=${X11_POLL:-0.05}

_x11_regex_quote() { # whole-string extended regex for a literal text
    printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$(){}?+|/]/\\&/g')"
}

_x11_steps() { # SECS -> number of polling steps
    awk -v s="$1" -v p="$X11_POLL" 'BEGIN { n = int(s / p + 0.5); print (n < 1 ? 1 : n) }'
}

x11_window_name() {
    xdotool getwindowname "$1" 2>/dev/null
}

x11_visible_windows() {
    local ids id
    if [ -n "${1:-}" ]; then
        ids=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null)
    else
        ids=$(xdotool search --onlyvisible --name '' 2>/dev/null)
    fi
    # Without a PID, unnamed windows (the window manager's frames) are left out.
    local name
    for id in $ids; do
        name=$(x11_window_name "$id")
        [ -n "$name" ] || [ -n "${1:-}" ] || continue
        printf '%s\t%s\n' "$id" "$name"
    done
}

x11_wait_window() {
    local name=$1 steps regex id i
    steps=$(_x11_steps "${2:-10}")
    regex=$(_x11_regex_quote "$name")
    for ((i = 0; i < steps; i++)); do
        for id in $(xdotool search --onlyvisible --name "$regex" 2>/dev/null); do
            # xdotool matches without regard to case; the name must be exact.
            if [ "$(x11_window_name "$id")" = "$name" ]; then
                echo "$id"
                return 0
            fi
        done
        # A program that has ended will show nothing more.
        if [ -n "${APP_PID:-}" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
            return 1
        fi
        sleep "$X11_POLL"
    done
    return 1
}

x11_wait_no_window() {
    local name=$1 steps regex id i found
    steps=$(_x11_steps "${2:-10}")
    regex=$(_x11_regex_quote "$name")
    for ((i = 0; i < steps; i++)); do
        found=
        for id in $(xdotool search --onlyvisible --name "$regex" 2>/dev/null); do
            [ "$(x11_window_name "$id")" = "$name" ] && found=1
        done
        [ -z "$found" ] && return 0
        sleep "$X11_POLL"
    done
    return 1
}

x11_activate() {
    local win=$1 i
    for ((i = 0; i < 100; i++)); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ] && return 0
        # Ask again now and then: a window that is still being mapped may
        # miss the first request.
        ((i % 10 == 0)) && xdotool windowactivate "$win" 2>/dev/null
        sleep "$X11_POLL"
    done
    echo "x11lib: window $win never took the focus" >&2
    return 1
}

x11_key() {
    local win=$1
    shift
    x11_activate "$win" || return 1
    xdotool key --clearmodifiers "$@"
}

x11_type() {
    x11_activate "$1" || return 1
    xdotool type --clearmodifiers --delay 20 -- "$2"
}

x11_click() {
    # No --sync: it waits for a motion event that never comes when the pointer is
    # already there.
    xdotool mousemove "$1" "$2" sleep 0.05 click "${3:-1}"
}

x11_geometry() {
    # xwininfo gives the client area's absolute corner, frame excluded.
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

x11_click_in() {
    local x y w h
    read -r x y w h < <(x11_geometry "$1")
    x11_click $((x + $2)) $((y + $3)) "${4:-1}"
}

x11_double_click_in() {
    local x y w h
    read -r x y w h < <(x11_geometry "$1")
    xdotool mousemove $((x + $2)) $((y + $3)) sleep 0.05 click --repeat 2 --delay 80 1
}

x11_screenshot() {
    # /usr/local/bin may hold a stand-in convert; ImageMagick's own tools only.
    /usr/bin/import -window root "$1"
}

x11_pixel() {
    /usr/bin/convert "$1" -crop "1x1+$2+$3" +repage -depth 8 rgb:- | od -An -tu1 |
        awk '{ print $1, $2, $3 }'
}

x11_start_app() {
    local logdir=$1
    shift
    mkdir -p "$logdir"
    "$@" >"$logdir/stdout" 2>"$logdir/stderr" &
    APP_PID=$!
}

x11_wait_exit() {
    local pid=$1 steps i status
    steps=$(_x11_steps "${2:-10}")
    for ((i = 0; i < steps; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            return $?
        fi
        sleep "$X11_POLL"
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 124
}

x11_wait_print_output() {
    local steps i
    steps=$(_x11_steps "${1:-20}")
    [ -n "${KRUM_PRINT_OUTPUT:-}" ] || {
        echo "x11lib: no print queue (run under with-cupsd)" >&2
        return 1
    }
    for ((i = 0; i < steps; i++)); do
        if [ -s "$KRUM_PRINT_OUTPUT" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; then
            return 0
        fi
        sleep "$X11_POLL"
    done
    return 1
}

x11_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${X11_ARTIFACTS:-}" ]; then
        mkdir -p "$X11_ARTIFACTS"
        x11_screenshot "$X11_ARTIFACTS/failure.png" 2>/dev/null &&
            echo "screenshot: $X11_ARTIFACTS/failure.png" >&2
        echo "visible windows:" >&2
        x11_visible_windows | sed 's/^/  /' >&2
    fi
    exit 1
}
