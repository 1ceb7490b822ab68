# startup_steps.sh: the real program's start-up, for black-box tests. Source it after x11lib.sh.
#
#   krum_notice_due          0 when today's date brings the notice (February to December,
#                            1997 or later)
#   krum_start DIR           start DIR/krum, close the splash (Return) and the notice when it
#                            is due; sets APP_PID and MAIN, the main window once maximised

krum_notice_due() {
    local month year
    month=$(date +%-m)
    year=$(date +%Y)
    [ "$month" -gt 1 ] && [ "$year" -ge 1997 ]
}

krum_start() {
    local dir=$1 splash notice i geometry last=
    x11_start_app "$dir/log" "$dir/krum"
    splash=$(x11_wait_window "Электронная карта города Крумь " 20) ||
        x11_fail "no splash window (stderr: $(cat "$dir/log/stderr"))"
    x11_key "$splash" Return || x11_fail "could not press Return in the splash"
    if krum_notice_due; then
        notice=$(x11_wait_window "Внимание" 10) || x11_fail "no notice window"
        x11_key "$notice" Return || x11_fail "could not press Return in the notice"
    fi
    MAIN=$(x11_wait_window "Электронная карта города Крумь" 10) || x11_fail "no main window"
    # Maximised: wait until the size has settled.
    for ((i = 0; i < 100; i++)); do
        geometry=$(x11_geometry "$MAIN")
        [ "$geometry" = "$last" ] && [ "$(cut -d' ' -f3 <<<"$geometry")" -gt 800 ] && break
        last=$geometry
        sleep 0.05
    done
    x11_activate "$MAIN" || x11_fail "the main window never took the focus"
}
