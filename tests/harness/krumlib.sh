# SPDX-License-Identifier: GPL-3.0-or-later
# krumlib.sh: the real program started as a user sees it. Sourcing it brings x11lib.sh and
# startup_steps.sh as well.
#
#   krum_test_begin NAME KRUM DATA_DIR
#                            the opening of a test script: checks that it runs under with-x11
#                            and makes the scratch directory DIR with the program and the data
#                            (krum_scratch)
#   krum_run AREA KRUM       on the private display, in the build directory, with the
#                            artifacts under tests/AREA/artifacts (X11_ARTIFACTS, emptied
#                            first): start it, as krum_start does
#   krum_start LOGDIR KRUM   start it (APP_PID), close the splash window and the notice with
#                            Return; KRUM_WIN is the main window once its frame fills the work
#                            area (maximised, or given that area where the manager does not
#                            keep a maximised state)
#
# Places in the windows are given in layout pixels; KRUM_SCALE (1 unless set, as the
# program's QT_SCALE_FACTOR) turns them into pixels of the screen.
#   krum_viewport WIN        echo "SX SY W H": the map viewport's outer box on the screen
#                            (the client area less the top bar, the side panel and the
#                            two status lines)
#   krum_shared_area WIN     echo "X Y W H": the side panel's lower part on the screen, which
#                            the lists, the search boxes and the cards share (the clock
#                            above it changes every second)
#   krum_control_at NAME CW  echo "X Y": the middle of the main window's control NAME (its
#                            objectName) in a client area CW wide
#   krum_press WIN NAME      a left click on that control of the main window WIN

. "$(dirname "${BASH_SOURCE[0]}")/x11lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/startup_steps.sh"

KRUM_SCALE=${KRUM_SCALE:-1}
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

krum_test_begin() {
    [ -n "${DISPLAY:-}" ] || { echo "run under with-x11" >&2; exit 2; }
    krum_scratch "$@"
}

krum_start() {
    local logdir=$1 krum=$2 win
    x11_start_app "$logdir" "$krum"
    win=$(x11_wait_window "$KRUM_SPLASH_CAPTION" 20) || return 1
    x11_key "$win" Return || return 1
    # The notice follows from February to December; never in January.
    if win=$(x11_wait_window "$KRUM_NOTICE_CAPTION" 2); then
        x11_key "$win" Return || return 1
    fi
    win=$(x11_wait_window "$KRUM_MAIN_CAPTION" 20) || return 1
    x11_wait_filling "$win" || return 1
    KRUM_WIN=$win
}

# The one table of where the controls are, as the window lays them out: the top bar's buttons
# from the client's top left corner, the side panel's controls from the panel's, which is
# 228 wide at the client's right edge under the 30-pixel top bar. Each middle is the control's
# place in its group plus the group's place plus half its size.
krum_control_at() {
    local name=$1 cw=$2 panel=$(($2 - 228)) xy
    case $name in
    Button1) echo "86 13" ;;  # "Историческая справка", (6, 2) 160 x 23
    Button2) echo "228 13" ;; # "О программе", (168, 2) 120 x 23
    Button3) echo "350 13" ;; # "Печать", (290, 2)
    Button5) echo "472 13" ;; # "Телефоны", (412, 2)
    Button4) echo "594 13" ;; # "Выход", (534, 2)
    *)
        case $name in
        # GroupBox1 at (9, 69)
        BitBtnL) xy="$((9 + 6 + 11)) $((69 + 32 + 13))" ;;
        BitBtnUp) xy="$((9 + 30 + 11)) $((69 + 16 + 13))" ;;
        BitBtnRi) xy="$((9 + 54 + 11)) $((69 + 32 + 13))" ;;
        BitBtnDown) xy="$((9 + 30 + 11)) $((69 + 46 + 13))" ;;
        But_1000) xy="$((9 + 98 + 17)) $((69 + 34 + 8))" ;;
        But_500) xy="$((9 + 160 + 16)) $((69 + 34 + 8))" ;;
        But1_1) xy="$((9 + 98 + 17)) $((69 + 58 + 8))" ;;
        But1_15) xy="$((9 + 160 + 16)) $((69 + 58 + 8))" ;;
        # GroupOrg at (9, 147), GroupFind at (9, 196)
        ButAdm) xy="$((9 + 6 + 44)) $((147 + 17 + 12))" ;;
        ButKom) xy="$((9 + 112 + 44)) $((147 + 17 + 12))" ;;
        ButStreet) xy="$((9 + 6 + 97)) $((196 + 18 + 10))" ;;
        Memo1) xy="$((5 + 87)) $((18 + 28))" ;;
        Edit1) xy="$((16 + 96)) $((385 + 12))" ;;
        Edit2) xy="$((5 + 108)) $((385 + 12))" ;;
        *)
            echo "krum_control_at: no control $name" >&2
            return 2
            ;;
        esac
        set -- $xy
        echo "$((panel + $1)) $((30 + $2))"
        ;;
    esac
}

krum_press() {
    local x y cw
    read -r _ _ cw _ < <(x11_geometry "$1")
    read -r x y < <(krum_control_at "$2" $((cw / KRUM_SCALE))) || return 2
    x11_click_in "$1" $((x * KRUM_SCALE)) $((y * KRUM_SCALE))
}

# krum_about_box WIN: the about window's picture frame on the screen.
krum_about_box() {
    local x y w h
    read -r x y w h < <(x11_geometry "$1")
    echo "$((x + 5 * KRUM_SCALE)) $((y + 9 * KRUM_SCALE)) $((356 * KRUM_SCALE)) $((256 * KRUM_SCALE))"
}

# krum_about_picture WIN FILE [FROM]: the about window's picture frame as on screen once it has
# come to rest (and, given FROM, its snapshot from before, changed).
krum_about_picture() {
    local x y w h
    read -r x y w h < <(krum_about_box "$1")
    x11_wait_settled "$x $y $w $h" "${3:-}" || x11_fail "the about window's picture did not come to rest"
    /usr/bin/import -window root -crop "${w}x$h+$x+$y" +repage "$2"
}

krum_viewport() {
    local x y w h s=$KRUM_SCALE
    read -r x y w h < <(x11_geometry "$1")
    echo "$x $((y + 30 * s)) $((w - 228 * s)) $((h - 70 * s))"
}

krum_shared_area() {
    local x y w h s=$KRUM_SCALE
    read -r x y w h < <(x11_geometry "$1")
    echo "$((x + w - 228 * s)) $((y + (30 + 244) * s)) $((228 * s)) $(((467 - 244) * s))"
}
