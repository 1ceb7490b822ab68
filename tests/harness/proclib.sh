# SPDX-License-Identifier: GPL-3.0-or-later
# proclib.sh: waiting for a condition and stopping a child by its PID, shared by with-x11,
# with-cupsd and x11lib.sh.

# wait_until SECS CMD...: runs CMD until it succeeds, every X11_POLL seconds (0.05 unless set);
# 0 once it has, 1 when SECS (a decimal number) have passed first. SECS are measured on the
# clock, so a slow CMD does not stretch them. CMD runs in this shell: a function may leave
# what it found in variables.
wait_until() {
    local end
    end=$((${EPOCHREALTIME//[!0-9]/} + $(secs_us "$1")))
    shift
    until "$@"; do
        ((${EPOCHREALTIME//[!0-9]/} < end)) || return 1
        sleep "${X11_POLL:-0.05}"
    done
}

# Microseconds since the epoch (the locale may write the point as a comma). Loops read
# ${EPOCHREALTIME//[!0-9]/} themselves, which costs no subshell.
now_us() {
    echo "${EPOCHREALTIME//[!0-9]/}"
}

secs_us() { # "2", "0.25", ".3" -> microseconds
    local whole=${1%%.*} frac=000000
    [[ $1 == *.* ]] && frac=${1#*.}000000
    echo $((10#${whole:-0} * 1000000 + 10#${frac:0:6}))
}

pid_ended() { ! kill -0 "$1" 2>/dev/null; }

# stop_pid PID [SECS]: SIGTERM, then SIGKILL after SECS (default 2) if it is still there;
# reaps it. Nothing to do for an empty PID.
stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    wait_until "${2:-2}" pid_ended "$pid"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# run_child CMD...: runs CMD in the background so that a signal reaches the
# caller's trap at once, keeps its stdin (a non-interactive shell would give
# it /dev/null), and returns its status. child_pid names it meanwhile.
child_pid=
run_child() {
    local status
    "$@" <&0 &
    child_pid=$!
    wait "$child_pid"
    status=$?
    child_pid=
    return $status
}
