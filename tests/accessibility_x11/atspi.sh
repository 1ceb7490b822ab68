#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# atspi.sh KRUM
#
# Runs atspi_walk.py on a session bus of its own: the harness keeps other tests off any session
# bus, and a desktop's own bus must not see this program. The accessibility bus and registry
# are started on demand by that bus and end with it. Run under with-x11.
set -uo pipefail
krum=$1
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "run under with-x11" >&2; exit 2; }
artifacts=$KRUM_BUILD_DIR/tests/accessibility_x11/artifacts
rm -rf "$artifacts"
mkdir -p "$artifacts"
for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null ||
        { echo "atspi: $tool is missing (packages dbus and at-spi2-core)" >&2; exit 1; }
done
# Debian's own interpreter: the bindings are a Debian package.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null ||
    { echo "atspi: pyatspi is missing (package python3-pyatspi)" >&2; exit 1; }
cd "$KRUM_BUILD_DIR" || exit 2
unset DBUS_SESSION_BUS_ADDRESS
# The accessibility bus puts its socket in the runtime directory: a private one, so that a
# desktop's own accessibility bus is never touched.
runtime=$(mktemp -d "${KRUM_X11_TMP:-${TMPDIR:-/tmp}}/atspi-runtime.XXXXXX") || exit 2
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
dbus-run-session -- env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$python" "$here/atspi_walk.py" "$krum" "$artifacts"
status=$?
rm -rf "$runtime"
exit $status
