# SPDX-License-Identifier: GPL-3.0-or-later
# proclib.sh: stopping a child by its PID, shared by with-x11 and with-cupsd.

# stop_pid PID [STEPS]: SIGTERM, then SIGKILL after STEPS × 50 ms (default
# 40, 2 s) if it is still there; reaps it. Nothing to do for an empty PID.
stop_pid() {
    local pid=$1 steps=${2:-40} i
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    for ((i = 0; i < steps; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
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
