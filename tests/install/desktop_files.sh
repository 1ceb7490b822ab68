#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# desktop_files.sh ROOT
#
# The installed desktop entry and AppStream metainfo under ROOT/usr pass
# their validators and agree with the tree: the entry starts a program that
# is installed, names an installed icon and carries the Russian name, and
# the metainfo launches the installed entry.
set -uo pipefail
usr=$1/usr
entry=$usr/share/applications/krum.desktop
metainfo=$usr/share/metainfo/ru.krum.map.metainfo.xml

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done

# desktop-file-validate exits 0 on hints too; any remark counts.
out=$(desktop-file-validate "$entry" 2>&1)
[ $? -eq 0 ] && [ -z "$out" ] || fail "desktop-file-validate: $out"

out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
# The tree check also looks for the launchable entry beside the metainfo.
out=$(appstreamcli validate-tree --no-net "$1" 2>&1) || fail "appstreamcli validate-tree: $out"

key() { # KEY: its value in the [Desktop Entry] group
    awk -F= -v k="$1" '/^\[/ { in_entry = ($0 == "[Desktop Entry]") }
                       in_entry && $1 == k { sub(/^[^=]*=/, ""); print; exit }' "$entry"
}

[ "$(key 'Name[ru]')" = "Электронная карта города Крумь" ] ||
    fail "Name[ru] is \"$(key 'Name[ru]')\""
[ -n "$(key Name)" ] && [ -n "$(key Comment)" ] && [ -n "$(key 'Comment[ru]')" ] ||
    fail "the entry lacks an English name or a comment"
grep -Eq '(^|;)Education;(.*;)?(Geography|Maps);' <<<"$(key Categories)" ||
    fail "Categories are \"$(key Categories)\""

exec_word=$(key Exec | awk '{ print $1 }')
[ -x "$usr/bin/$exec_word" ] || fail "Exec=$exec_word is not installed in bin/"
icon=$(key Icon)
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    [ -f "$usr/share/icons/hicolor/$size/apps/$icon.png" ] ||
        fail "no $size icon named \"$icon\""
done
[ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon named \"$icon\""

grep -q '<launchable type="desktop-id">krum.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch krum.desktop"
# The program's windows carry the class "krum" (checked on a real server by the accessibility
# test); the entry must name that class for docks to group the window with the launcher.
[ "$(key StartupWMClass)" = krum ] || fail "StartupWMClass is \"$(key StartupWMClass)\""
# Screenshots only under an address given at configure time, never a made-up one.
! grep -q 'example\.\(org\|com\|net\)' "$metainfo" || fail "the metainfo names an example address"
binary=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")
[ -n "$binary" ] && [ -x "$usr/bin/$binary" ] || fail "<binary>$binary</binary> is not installed"

echo "desktop_files: entry and metainfo valid, Exec=$exec_word, Icon=$icon"
