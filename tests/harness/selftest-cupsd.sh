#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The print harness itself: a job reaches the queue's file, --no-default gives
# a scheduler without a printer, and the machine's own CUPS set-up is left as
# it was, with nothing of ours left behind.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

machine_state() {
    # What a careless harness would change: the system configuration and spool.
    find /etc/cups /var/spool/cups -maxdepth 1 -printf '%p %s %T@\n' 2>/dev/null | sort
}
machine_state >"$scratch/before"

# 1. A job on the default queue lands in $KRUM_PRINT_OUTPUT as PostScript.
"$here/with-cupsd" bash -c '
    . "$0/x11lib.sh"
    echo "$KRUM_CUPS_DIR" >"$1/dir"
    [ "$(lpstat -d)" = "system default destination: krumtest" ] || exit 10
    echo "harness page" | lp -s || exit 11
    x11_wait_print_output 20 || exit 12
    head -c 4 "$KRUM_PRINT_OUTPUT" | grep -q "^%!PS" || exit 13' "$here" "$scratch"
status=$?
[ $status -eq 77 ] && { echo "cupsd cannot run here; skipped"; exit 77; }
[ $status -eq 0 ] || fail "print through the default queue: status $status"
[ ! -e "$(cat "$scratch/dir")" ] || fail "scheduler directory left behind"

# 2. No default printer at all.
"$here/with-cupsd" --no-default bash -c '
    lpstat -d 2>&1 | grep -q "no system default destination" || exit 10
    [ -z "${KRUM_PRINT_OUTPUT:-}" ] || exit 11
    echo x | lp -s 2>/dev/null && exit 12
    exit 0'
status=$?
[ $status -eq 0 ] || fail "scheduler without a printer: status $status"

# 3. CMD's status comes back.
"$here/with-cupsd" --no-default sh -c 'exit 9'
[ $? -eq 9 ] || fail "exit status not passed on"

machine_state >"$scratch/after"
diff "$scratch/before" "$scratch/after" >&2 || fail "the machine's own CUPS files changed"
echo "with-cupsd: ok"
