#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# install_tree.sh BUILD ROOT HAS_TOOL HAS_ICONS
#
# Installs the build into ROOT (DESTDIR, prefix /usr) and checks that the
# tree is complete and holds nothing else: the program with its seven data
# files in lib/krum, a relative bin/krum link to it, the data tool, the
# desktop files, the manual pages and the documentation. HAS_TOOL and
# HAS_ICONS (0 or 1) say whether the build has krumdata and the emblem icons.
set -uo pipefail
build=$1
root=$2
has_tool=$3
has_icons=$4

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$root"
log=$(DESTDIR=$root cmake --install "$build" --prefix /usr 2>&1) ||
    fail "cmake --install failed: $log"

usr=$root/usr
icon_sizes=(16 22 24 32 48 64 128 256)
data=(00001101.gk 00001102.gk 00001103.gk 00001105.gk 00001106.gk 00001107.gk 00001108.gk)

# Every path of the tree, and nothing more; docs/ may grow freely.
expected=(
    bin/krum lib/krum/krum
    share/applications/krum.desktop
    share/metainfo/ru.krum.map.metainfo.xml
    share/man/man1/krum.1.gz
    share/doc/krum/README.md share/doc/krum/copyright share/doc/krum/changelog.gz
    share/krum/screenshots/window.png share/krum/screenshots/street-press.png
    share/krum/screenshots/firm.png
)
for f in "${data[@]}"; do expected+=("lib/krum/$f"); done
if [ "$has_tool" = 1 ]; then
    expected+=(bin/krumdata share/man/man1/krumdata.1.gz)
fi
if [ "$has_icons" = 1 ]; then
    for size in "${icon_sizes[@]}"; do
        expected+=("share/icons/hicolor/${size}x$size/apps/krum.png")
    done
    expected+=(share/icons/hicolor/scalable/apps/krum.svg)
fi
docs=$(dirname "$0")/../../docs
while IFS= read -r docfile; do
    expected+=("share/doc/krum/$docfile")
done < <([ -d "$docs" ] && cd "$docs" && find . ! -type d | sed 's|^\./||')

[ -d "$usr" ] || fail "nothing installed under $usr"
actual=$(cd "$usr" && find . -mindepth 1 ! -type d | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
    fail "installed files differ from the expected ones (< expected, > installed):
$(diff <(echo "$wanted") <(echo "$actual") | grep '^[<>]')"
fi
stray=$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$stray" ] || fail "installed outside the prefix: $stray"

# The program and the link that users start.
[ -x "$usr/lib/krum/krum" ] && [ ! -L "$usr/lib/krum/krum" ] ||
    fail "lib/krum/krum is not an executable file"
[ -L "$usr/bin/krum" ] || fail "bin/krum is not a symbolic link"
target=$(readlink "$usr/bin/krum")
[ "$target" = ../lib/krum/krum ] || fail "bin/krum points to \"$target\", not ../lib/krum/krum"
[ "$(readlink -f "$usr/bin/krum")" = "$(readlink -f "$usr/lib/krum/krum")" ] ||
    fail "bin/krum does not resolve to lib/krum/krum"

# The data beside it are the build's own.
for f in "${data[@]}"; do
    cmp -s "$build/$f" "$usr/lib/krum/$f" || fail "lib/krum/$f differs from $build/$f"
done

# An installed program must not look for libraries in the build tree.
programs=("$usr/lib/krum/krum")
[ "$has_tool" = 1 ] && programs+=("$usr/bin/krumdata")
for prog in "${programs[@]}"; do
    rpath=$(readelf -d "$prog" | grep -E 'RPATH|RUNPATH')
    [ -z "$rpath" ] || fail "$prog keeps a library path: $rpath"
done

if [ "$has_tool" = 1 ]; then
    help=$(QT_QPA_PLATFORM=offscreen "$usr/bin/krumdata" --help 2>&1) ||
        fail "installed krumdata --help failed: $help"
    for word in build check dump; do
        grep -qw "$word" <<<"$help" || fail "krumdata --help does not mention \"$word\""
    done
    # The installed tool accepts the installed data set.
    out=$(QT_QPA_PLATFORM=offscreen "$usr/bin/krumdata" check "$usr/lib/krum" 2>&1) ||
        fail "krumdata check of the installed data failed: $out"
fi

for gz in "$usr"/share/man/man1/*.gz "$usr/share/doc/krum/changelog.gz"; do
    gzip -t "$gz" 2>/dev/null || fail "$gz is not a valid gzip file"
done
for page in "$usr"/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# The icons are PNG pictures of the size their directory names.
if [ "$has_icons" = 1 ]; then
    for size in "${icon_sizes[@]}"; do
        png=$usr/share/icons/hicolor/${size}x${size}/apps/krum.png
        # Signature, then the header chunk's big-endian width and height.
        head=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
        [ "${head:0:16}" = 89504e470d0a1a0a ] || fail "$png is not a PNG file"
        w=$((16#${head:32:8}))
        h=$((16#${head:40:8}))
        [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x$h, not ${size}x$size"
    done
    # The SVG is the same drawing: rendered at 256 px it matches that icon but
    # for the edges' antialiasing.
    svg=$usr/share/icons/hicolor/scalable/apps/krum.svg
    xmllint --noout "$svg" || fail "$svg is not well-formed XML"
    scratch=$(mktemp -d)
    rsvg-convert -w 256 -h 256 "$svg" -o "$scratch/svg.png" || fail "rsvg-convert cannot render $svg"
    rmse=$(compare -metric RMSE "$usr/share/icons/hicolor/256x256/apps/krum.png" "$scratch/svg.png" \
        null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
    rm -rf "$scratch"
    awk -v e="$rmse" 'BEGIN { exit !(e != "" && e < 0.03) }' ||
        fail "the SVG rendered at 256 px differs from the 256 px icon (RMSE ${rmse:-unknown})"
fi

echo "install_tree: $(wc -l <<<"$actual") files under $usr"
