#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# queues.sh KRUM DATA_DIR EMBLEM.bmp
#
# "Печать" in the real program on queues that are not the plain default one,
# through the private cupsd of with-cupsd:
#   - a queue whose own default orientation is landscape: the page still comes
#     out portrait, laid out as the view showed it (pagecheck.py);
#   - a PDF queue, which keeps the job as the program sent it: both pictures
#     are in it losslessly and the map is the view pixel for pixel, drawn
#     over the page's map rectangle (jobcheck.py);
#   - a queue that rejects jobs: the error box, and the program goes on.
# Each queue is the default of one run of the program. Run under with-x11
# and with-cupsd.
set -uo pipefail
krum=$1
data=$2
emblem=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$KRUM_HARNESS_DIR/krumlib.sh"

[ -n "${KRUM_CUPS_DIR:-}" ] || { echo "run under with-cupsd" >&2; exit 2; }
for tool in gs pdfimages pdftocairo; do
    command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 77; }
done
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
cupsreject=$(command -v cupsreject || echo /usr/sbin/cupsreject)
krum_test_begin queues "$krum" "$data"
dir=$DIR

# queue NAME DRIVER [OPTIONS...]: a file-backed queue made the default; its output is
# $KRUM_CUPS_DIR/NAME.out. DRIVER is a cupsd driver name or a PPD file.
queue() {
    local name=$1 driver=(-m "$2")
    [ -f "$2" ] && driver=(-P "$2")
    shift 2
    "$lpadmin" -p "$name" -E -v "file:$KRUM_CUPS_DIR/$name.out" "${driver[@]}" "$@" 2>/dev/null &&
        "$lpadmin" -d "$name" 2>/dev/null || x11_fail "could not set up the queue $name"
}

# press_print NAME: start the program, press "Печать" once; VIEW is the viewport's box, and
# SHOWN its snapshot from before the press, at 1 km.
press_print() {
    krum_start "$dir/log-$1" "$dir/krum" || x11_fail "$1: the main window was not shown maximised"
    read -r vx vy W H < <(krum_viewport "$KRUM_WIN")
    view="$vx $vy $W $H"
    shown=$(x11_snapshot "$view")
    krum_press "$KRUM_WIN" Button3 # "Печать"
}

job_done() { [ -s "$KRUM_CUPS_DIR/$1.out" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; }

# wait_job NAME: the queue's file holds a finished job, and the view has come to rest at 125 m.
wait_job() {
    wait_until 10 job_done "$1" || x11_fail "$1: no job reached the queue's file"
    x11_wait_settled "$view" "$shown" || x11_fail "$1: the view did not come to rest at 125 m"
}

quit() {
    kill -0 "$APP_PID" 2>/dev/null || x11_fail "$1: the program ended"
    krum_press "$KRUM_WIN" Button4 # "Выход"
    x11_wait_exit "$APP_PID" 10
    local status=$?
    [ $status -eq 0 ] || x11_fail "$1: exit code $status after Выход, expected 0"
}

# Landscape by default: the page stays portrait and upright.
queue landscape drv:///sample.drv/generic.ppd -o orientation-requested-default=4
press_print landscape
wait_job landscape
x11_screenshot "$X11_ARTIFACTS/landscape-screen.png"
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r150 \
    -sOutputFile="$X11_ARTIFACTS/landscape-page.png" "$KRUM_CUPS_DIR/landscape.out" ||
    x11_fail "ghostscript could not render the landscape queue's job"
read -r pw ph < <(identify -format '%w %h' "$X11_ARTIFACTS/landscape-page.png")
[ "$pw" -lt "$ph" ] || x11_fail "the page came out landscape (${pw}x$ph)"
"$here/pagecheck.py" "$X11_ARTIFACTS/landscape-screen.png" "$X11_ARTIFACTS/landscape-page.png" \
    "$vx" "$vy" "$W" "$H" --edge || x11_fail "the landscape queue's page does not show the view"
quit landscape

# PDF: the job itself, as the program made it.
queue pdf "$here/passthrough.ppd"
press_print pdf
wait_job pdf
x11_screenshot "$X11_ARTIFACTS/pdf-screen.png"
cp "$KRUM_CUPS_DIR/pdf.out" "$X11_ARTIFACTS/pdf-job.pdf"
mkdir -p "$dir/images"
"$here/jobcheck.py" "$X11_ARTIFACTS/pdf-job.pdf" "$X11_ARTIFACTS/pdf-screen.png" \
    "$vx" "$vy" "$W" "$H" "$emblem" "$dir/images" || x11_fail "the job does not carry the view"
quit pdf

# Rejecting jobs: a printer error, never silence.
queue rejecting drv:///sample.drv/generic.ppd
"$cupsreject" rejecting 2>/dev/null || x11_fail "could not make the queue reject jobs"
press_print rejecting
box=$(x11_wait_window "КРУМЬ'96" 10) || x11_fail "rejecting: no error box"
x11_screenshot "$X11_ARTIFACTS/rejecting-box.png"
x11_key "$box" Return || x11_fail "rejecting: could not dismiss the box"
x11_wait_no_window "КРУМЬ'96" 10 || x11_fail "rejecting: the box stayed after Return"
[ ! -e "$KRUM_CUPS_DIR/rejecting.out" ] || x11_fail "rejecting: a job was printed"
quit rejecting

echo "printing_x11_queues: portrait on a landscape queue, the view losslessly in the job," \
    "a rejecting queue reported"
