#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# guide_pictures.sh SOURCE_DIR
#
# docs/guide.md shows pictures of docs/screenshots/ only, each of them exists
# as a PNG, and each picture that tools/screenshots.sh saves is shown in the
# guide; the pictures that the package gives AppStream are among them.
set -uo pipefail
src=$1
guide=$src/docs/guide.md
shots=$src/docs/screenshots
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

shown=$(grep -o '](screenshots/[^)]*)' "$guide" | sed 's|^](screenshots/||; s|)$||' | sort -u)
[ -n "$shown" ] || fail "the guide shows no picture"
for f in $shown; do
    [ -f "$shots/$f" ] || { fail "the guide shows $f, which docs/screenshots lacks"; continue; }
    [ "$(head -c 8 "$shots/$f" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
        fail "$f is not a PNG file"
done
made=$({
    sed -n 's/^ *save\(_window\|_blinking\)\? \([a-z][a-z-]*\).*/\2.png/p' "$src/tools/screenshots.sh"
    grep -o '"$out/[a-z][a-z-]*\.png"' "$src/tools/screenshots.sh" | sed 's|^"$out/||; s|"$||'
} | sort -u)
[ -n "$made" ] || fail "no picture found in tools/screenshots.sh"
for f in $made; do
    grep -qx "$f" <<<"$shown" || fail "make screenshots makes $f, which the guide does not show"
done
# Everything in docs/screenshots is made by the script, none by hand.
for f in "$shots"/*; do
    grep -qx "$(basename "$f")" <<<"$made" || fail "docs/screenshots/$(basename "$f") is made by nothing"
done
appstream=$(sed -n 's/^set(KRUM_APPSTREAM_SCREENSHOTS \(.*\))$/\1/p' "$src/cmake/Install.cmake")
for f in $appstream; do
    grep -qx "$f" <<<"$made" || fail "AppStream screenshot $f is not made by make screenshots"
done

[ "$failures" = 0 ] || exit 1
echo "guide: $(wc -l <<<"$shown") pictures shown, all made by make screenshots"
