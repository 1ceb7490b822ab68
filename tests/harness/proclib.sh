# SPDX-License-Identifier: GPL-3.0-or-later
# proclib.sh: waiting for a condition and stopping a child by its PID, shared by with-x11,
# with-cupsd and x11lib.sh.

# wait_until SECS CMD...: runs CMD until it succeeds, every X11_POLL seconds (0.05 unless set);
# 0 once it has, 1 when it has been tried for SECS (a decimal number) of those steps first.
# The steps are counted, not the clock read: on a loaded machine, where each try takes longer,
# the wait stretches with it. CMD runs in this shell: a function may leave what it found in
# variables.
wait_until() {
    local poll=${X11_POLL:-0.05} tries
    tries=$(($(secs_us "$1") / $(secs_us "$poll")))
    shift
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep "$poll"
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
