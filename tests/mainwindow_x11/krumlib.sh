# krumlib.sh: the real program started as a user sees it. Source after x11lib.sh.
#
#   krum_run AREA KRUM       on the private display, in the build directory, with the
#                            artifacts under tests/AREA/artifacts (X11_ARTIFACTS, emptied
#                            first): start it, as krum_start does
#   krum_start LOGDIR KRUM   start it (APP_PID), close the splash window and the notice with
#                            Return; KRUM_WIN is the main window once it is shown maximised
#   krum_viewport WIN        echo "SX SY W H": the map viewport's outer box on the screen
#                            (the client area less the top bar, the side panel and the
#                            two status lines)

KRUM_MAIN_CAPTION="Электронная карта города Крумь"
KRUM_SPLASH_CAPTION="Электронная карта города Крумь "
KRUM_NOTICE_CAPTION="Внимание"

krum_run() {
    [ -n "${DISPLAY:-}" ] || { echo "run under with-x11" >&2; exit 2; }
    X11_ARTIFACTS=$KRUM_BUILD_DIR/tests/$1/artifacts
    rm -rf "$X11_ARTIFACTS"
    mkdir -p "$X11_ARTIFACTS"
    cd "$KRUM_BUILD_DIR" || exit 2
    krum_start "$X11_ARTIFACTS/log" "$2" || x11_fail "the main window was not shown maximised"
}

krum_start() {
    local logdir=$1 krum=$2 win i
    x11_start_app "$logdir" "$krum"
    win=$(x11_wait_window "$KRUM_SPLASH_CAPTION" 20) || return 1
    x11_key "$win" Return || return 1
    # The notice follows from February to December; never in January.
    if win=$(x11_wait_window "$KRUM_NOTICE_CAPTION" 2); then
        x11_key "$win" Return || return 1
    fi
    win=$(x11_wait_window "$KRUM_MAIN_CAPTION" 20) || return 1
    for ((i = 0; i < 100; i++)); do
        if xprop -id "$win" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_HORZ; then
            KRUM_WIN=$win
            return 0
        fi
        sleep "$X11_POLL"
    done
    return 1
}

krum_viewport() {
    local x y w h
    read -r x y w h < <(x11_geometry "$1")
    echo "$x $((y + 30)) $((w - 228)) $((h - 70))"
}
