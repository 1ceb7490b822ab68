# SPDX-License-Identifier: GPL-3.0-or-later
# startup_steps.sh: the real program in a directory of its own, for black-box tests. Source it
# after x11lib.sh (and krumlib.sh for krum_start).
#
#   krum_scratch NAME KRUM DATA_DIR
#                            a fresh directory DIR holding the program and the test data,
#                            removed at exit; X11_ARTIFACTS under the build tree's
#                            tests/artifacts/NAME
#   krum_notice_due          0 when today's date brings the notice (February to December,
#                            1997 or later)

krum_scratch() {
    DIR=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || exit 2
    trap 'rm -rf "$DIR"' EXIT
    X11_ARTIFACTS=${KRUM_BUILD_DIR:-$DIR}/tests/artifacts/$1
    rm -rf "$X11_ARTIFACTS"
    mkdir -p "$X11_ARTIFACTS"
    cp "$2" "$DIR/krum"
    cp "$3"/0000110[1-8].gk "$DIR/" || x11_fail "test data missing in $3"
}

krum_notice_due() {
    local month year
    month=$(date +%-m)
    year=$(date +%Y)
    [ "$month" -gt 1 ] && [ "$year" -ge 1997 ]
}
