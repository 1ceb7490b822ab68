# SPDX-License-Identifier: GPL-3.0-or-later
# x11lib.sh: helpers for black-box tests that drive the real program on the
# private X server of with-x11. Source it from a bash test script:
#
#   . "$KRUM_HARNESS_DIR/x11lib.sh"
#
#   x11_start_app LOGDIR PROG [ARGS]   run PROG in the background; sets APP_PID,
#                                      stdout/stderr into LOGDIR/stdout, LOGDIR/stderr
#   x11_visible_windows [PID]          "id<TAB>name" for each visible named
#                                      window, or each of process PID
#   x11_activate WIN                   give WIN the focus and wait until it has it
#   x11_key WIN KEY...                 activate WIN, then press keys (xdotool
#                                      names: Return, Escape, alt+F4, ...)
#   x11_type WIN TEXT                  activate WIN, then type TEXT
#   x11_move X Y                       move the pointer there and wait until it is
#   x11_click X Y [BUTTON]             click at a point of the screen
#   x11_click_in WIN X Y [BUTTON]      click at a point of WIN's client area
#   x11_double_click_in WIN X Y [BUTTON]  double-click there (the left button unless told)
#   x11_geometry WIN                   echo "X Y W H" of WIN's client area on screen
#   x11_frame WIN                      echo "X Y W H" of WIN's frame: the client area grown by
#                                      the manager's _NET_FRAME_EXTENTS (none without one)
#   x11_frame_top WIN                  echo the frame's top extent (0 when not framed)
#   x11_work_area                      echo "X Y W H" of the manager's work area, the screen
#                                      without a manager
#   x11_screenshot FILE.png            the whole screen
#   x11_pixel FILE.png X Y             echo "R G B" (0..255) of one pixel
#   x11_snapshot BOX                   echo a checksum of what BOX shows: BOX is "X Y W H" on
#                                      the screen, or a window id for its client area (where it
#                                      stands counts too); through $KRUM_X11_SNAPSHOT when set
#   x11_fail MESSAGE                   print, save a screenshot next to the logs
#                                      when X11_ARTIFACTS is set, exit 1
#
# The waits: each has a limit, SECS (decimal; the default in brackets). Past it the wait
# returns non-zero, and the caller fails with x11_fail rather than hang; those that are not
# about a window (whose callers name it best) also say on stderr what did not come.
#
#   wait_until SECS CMD...             0 once CMD succeeds (tried every X11_POLL s)
#   x11_wait_window NAME [10]          echo the id of the visible window named
#                                      exactly NAME (first of them); 1 on timeout,
#                                      or at once when $APP_PID has ended
#   x11_wait_no_window NAME [10]       0 once no visible window is named NAME
#   x11_wait_maximised WIN [5]         0 once the window manager has WIN maximised
#   x11_wait_filling WIN [5]           0 once WIN's frame fills the work area (2 pixels of
#                                      rounding either way, for a scaled screen)
#   x11_wait_settled BOX [FROM] [10]   0 once BOX (as for x11_snapshot) has shown nothing new
#                                      for X11_QUIET seconds (0.3), a blink being nothing new;
#                                      given FROM, its snapshot from before an action, once it
#                                      has changed from FROM and come to rest, or not changed at
#                                      all within SECS
#   x11_wait_file PATH [10]            0 once PATH exists
#   x11_wait_exit PID [10]             wait for PID to end; return its status, or
#                                      124 after SECS (the process is then killed)
#   x11_wait_print_output [20]         wait until the private cupsd's queue is
#                                      empty and $KRUM_PRINT_OUTPUT holds a job
#
# Keys and clicks go through the XTEST extension (real input), because Qt
# ignores synthetic events sent straight to a window. Window names are
# compared as whole strings, byte for byte (UTF-8), never as patterns.
. "$(dirname "${BASH_SOURCE[0]}")/proclib.sh"

# Polling step: xdotool's own --sync waits half a second between looks.
X11_POLL=${X11_POLL:-0.05}
# Stillness that counts as at rest: longer than the program takes to paint here.
X11_QUIET=${X11_QUIET:-0.3}

_x11_regex_quote() { # whole-string extended regex for a literal text
    printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$(){}?+|/]/\\&/g')"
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

# _x11_window_shown NAME REGEX: 0 when a visible window is named exactly NAME (its id in
# _x11_found), or when $APP_PID has ended: a program that has ended will show nothing more.
_x11_window_shown() {
    local id
    _x11_found=
    for id in $(xdotool search --onlyvisible --name "$2" 2>/dev/null); do
        # xdotool matches without regard to case; the name must be exact.
        if [ "$(x11_window_name "$id")" = "$1" ]; then
            _x11_found=$id
            return 0
        fi
    done
    [ -n "${APP_PID:-}" ] && pid_ended "$APP_PID"
}

x11_wait_window() {
    wait_until "${2:-10}" _x11_window_shown "$1" "$(_x11_regex_quote "$1")"
    [ -n "$_x11_found" ] && echo "$_x11_found" && return 0
    # Said apart from a window that never came: a program that has ended shows nothing more.
    if [ -n "${APP_PID:-}" ] && pid_ended "$APP_PID"; then
        echo "x11lib: the program (pid $APP_PID) ended before a window \"$1\" was shown" >&2
    fi
    return 1
}

_x11_no_window() { # NAME REGEX
    local id
    for id in $(xdotool search --onlyvisible --name "$2" 2>/dev/null); do
        [ "$(x11_window_name "$id")" = "$1" ] && return 1
    done
    return 0
}

x11_wait_no_window() {
    wait_until "${2:-10}" _x11_no_window "$1" "$(_x11_regex_quote "$1")"
}

# _x11_focused WIN: 0 when WIN has the focus; asks for it every half second, because a window
# that is still being mapped may miss the first request.
# Without a window manager nobody answers the request to activate a window: the focus is
# set on the window itself.
_x11_focused() {
    if [ "${KRUM_X11_WM:-}" = none ]; then
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    else
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    fi
    if ((${EPOCHREALTIME//[!0-9]/} - _x11_asked >= 500000)); then
        if [ "${KRUM_X11_WM:-}" = none ]; then
            xdotool windowfocus "$1" 2>/dev/null
        else
            xdotool windowactivate "$1" 2>/dev/null
        fi
        _x11_asked=${EPOCHREALTIME//[!0-9]/}
    fi
    return 1
}

x11_activate() {
    _x11_asked=0
    wait_until 5 _x11_focused "$1" && return 0
    echo "x11lib: window $1 never took the focus" >&2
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

_x11_pointer_at() { # X Y
    [ "$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1-2)" = "x:$1 y:$2" ]
}

x11_move() {
    # Not xdotool's --sync: it waits for a motion event that never comes when the pointer is
    # already there.
    xdotool mousemove "$1" "$2" && wait_until 2 _x11_pointer_at "$1" "$2" && return 0
    echo "x11lib: the pointer did not come to ($1, $2)" >&2
    return 1
}

x11_click() {
    x11_move "$1" "$2" && xdotool click "${3:-1}"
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

_x11_extents() { # WIN: "L R T B", zeros when the manager has not framed WIN
    local e
    e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
    echo "${e:-0 0 0 0}"
}

x11_frame() {
    local x y w h l r t b
    read -r x y w h < <(x11_geometry "$1")
    read -r l r t b < <(_x11_extents "$1")
    echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}

x11_frame_top() {
    local l r t b
    read -r l r t b < <(_x11_extents "$1")
    echo "$t"
}

x11_work_area() {
    local area
    area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= //p' | tr -d , | cut -d' ' -f1-4)
    [ -n "$area" ] || area="0 0 $(xwininfo -root | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }')"
    echo "$area"
}

_x11_filling() { # WIN
    local fx fy fw fh ax ay aw ah d
    read -r fx fy fw fh < <(x11_frame "$1")
    read -r ax ay aw ah < <(x11_work_area)
    for d in $((fx - ax)) $((fy - ay)) $((fw - aw)) $((fh - ah)); do
        ((d >= -2 && d <= 2)) || return 1
    done
}

x11_wait_filling() {
    wait_until "${2:-5}" _x11_filling "$1" && return 0
    echo "x11lib: the frame of window $1 is $(x11_frame "$1"), not the work area $(x11_work_area)" >&2
    return 1
}

x11_click_in() {
    local x y w h
    read -r x y w h < <(x11_geometry "$1")
    x11_click $((x + $2)) $((y + $3)) "${4:-1}"
}

x11_double_click_in() {
    local x y w h
    read -r x y w h < <(x11_geometry "$1")
    x11_move $((x + $2)) $((y + $3)) && xdotool click --repeat 2 --delay 80 "${4:-1}"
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
    local pid=$1
    if wait_until "${2:-10}" pid_ended "$pid"; then
        wait "$pid"
        return $?
    fi
    echo "x11lib: process $pid still running after ${2:-10} s; killed" >&2
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 124
}

_x11_job_done() {
    [ -s "$KRUM_PRINT_OUTPUT" ] && [ -z "$(lpstat -o 2>/dev/null)" ]
}

x11_wait_print_output() {
    [ -n "${KRUM_PRINT_OUTPUT:-}" ] || {
        echo "x11lib: no print queue (run under with-cupsd)" >&2
        return 1
    }
    wait_until "${1:-20}" _x11_job_done && return 0
    echo "x11lib: no finished job in $KRUM_PRINT_OUTPUT after ${1:-20} s" >&2
    return 1
}

x11_wait_file() {
    wait_until "${2:-10}" test -e "$1" && return 0
    echo "x11lib: no $1 after ${2:-10} s" >&2
    return 1
}

_x11_maximised() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_HORZ
}

x11_wait_maximised() {
    wait_until "${2:-5}" _x11_maximised "$1" && return 0
    echo "x11lib: window $1 not maximised after ${2:-5} s" >&2
    return 1
}

x11_snapshot() {
    local x y w h sum
    if [[ $1 == *" "* ]]; then
        read -r x y w h <<<"$1"
    else
        read -r x y w h < <(x11_geometry "$1") || return 1
    fi
    if [ -x "${KRUM_X11_SNAPSHOT:-}" ]; then
        sum=$("$KRUM_X11_SNAPSHOT" "$x" "$y" "$w" "$h") || return 1
        echo "$x,$y,$w,$h:$sum"
    else
        { echo "$x $y $w $h"; /usr/bin/import -window root -crop "${w}x$h+$x+$y" rgb:-; } |
            md5sum | cut -d' ' -f1
    fi
}

# _x11_still BOX: 0 once BOX has shown no new picture for X11_QUIET s, not counting _x11_from
# until the picture has changed from it. Only a picture not seen since then is new, so that a
# blinking highlight or text cursor, which goes back to pictures it has shown, is at rest too.
# The stillness is counted from the end of the snapshot that showed the last new picture to
# the start of the latest one, so that it is never more than the screen really stood still.
_x11_still() {
    local start=${EPOCHREALTIME//[!0-9]/} sum end
    sum=$(x11_snapshot "$1") || return 1
    end=${EPOCHREALTIME//[!0-9]/}
    if [ -n "$_x11_from" ]; then
        [ "$sum" = "$_x11_from" ] && return 1
        _x11_from=
    fi
    if [[ " $_x11_seen " != *" $sum "* ]]; then
        _x11_seen+=" $sum"
        _x11_since=$end
        return 1
    fi
    ((start - _x11_since >= _x11_quiet))
}

# A picture that never changes from FROM is at rest as well: the caller's own check then
# says what should have changed.
x11_wait_settled() {
    local secs=${3:-10}
    _x11_from=${2:-} _x11_seen='' _x11_quiet=$(secs_us "$X11_QUIET")
    wait_until "$secs" _x11_still "$1" && return 0
    if [ -n "$_x11_from" ]; then
        echo "x11lib: the screen at ($1) did not change within $secs s" >&2
        return 0
    fi
    echo "x11lib: the screen at ($1) still changing after $secs s" >&2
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
