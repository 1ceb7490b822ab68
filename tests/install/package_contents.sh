#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# package_contents.sh BUILD ROOT VERSION
#
# Builds the Debian package of BUILD with cpack into a scratch directory and
# checks it against the install in ROOT (prefix /usr): the same paths, the
# same link, root ownership and the usual modes; its control fields; that
# every shared library the installed programs load comes from a package the
# dependencies bring; and that lintian reports no error or warning.
set -uo pipefail
build=$1
root=$2
version=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/krum-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
log=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" 2>&1) ||
    fail "cpack failed: $log"
debs=("$scratch"/krum_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single krum_*.deb: $(ls "$scratch")"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "krum_${version}_$arch.deb" ] || fail "package file named $(basename "$deb")"

# Listing lines: mode owner size date time path [-> target]
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c failed"
paths=$(awk '{ p = $6; sub(/^\./, "", p); sub(/\/$/, "", p); if (p != "") print p }' <<<"$listing" | sort)
installed=$(cd "$root" && find . -mindepth 1 | sed 's|^\.||' | sort)
if [ "$paths" != "$installed" ]; then
    fail "package and install differ (< package, > install):
$(diff <(echo "$paths") <(echo "$installed") | grep '^[<>]')"
fi

bad_owner=$(awk '$2 != "root/root"' <<<"$listing")
[ -z "$bad_owner" ] || fail "not owned by root: $bad_owner"
# Executables are the program and the tool; everything else is plain data.
bad_mode=$(awk '
    { p = $6; sub(/^\./, "", p) }
    $1 ~ /^d/ { if ($1 != "drwxr-xr-x") print; next }
    $1 ~ /^l/ { next }
    p == "/usr/lib/krum/krum" || p == "/usr/bin/krumdata" { if ($1 != "-rwxr-xr-x") print; next }
    { if ($1 != "-rw-r--r--") print }' <<<"$listing")
[ -z "$bad_mode" ] || fail "unexpected modes: $bad_mode"
link=$(awk '$6 == "./usr/bin/krum" { print $1, $7, $8 }' <<<"$listing")
[ "$link" = "lrwxrwxrwx -> ../lib/krum/krum" ] || fail "usr/bin/krum in the package: $link"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = krum ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for pkg in libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation; do
    grep -Eq "(^|, )$pkg( |,|$)" <<<"$depends" || fail "Depends lacks $pkg: $depends"
done

# Every library the installed programs load is owned by a package in the
# closure of the dependencies (alternatives count as met by any of them).
dep_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }' | sort -u)
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances $dep_names 2>/dev/null |
    awk '/^[^ <]/ { print $1 }' | sed 's/:.*//' | sort -u)
programs=("$root/usr/lib/krum/krum")
[ -e "$root/usr/bin/krumdata" ] && programs+=("$root/usr/bin/krumdata")
libs=$(for p in "${programs[@]}"; do ldd "$p"; done | awk '$2 == "=>" && $3 ~ /^\// { print $3 }' | sort -u)
for lib in $libs; do
    real=$(readlink -f "$lib")
    owner=$(dpkg -S "$real" 2>/dev/null || dpkg -S "${real#/usr}" 2>/dev/null)
    owner=$(sed 's/:.*//; s/, .*//' <<<"$owner")
    [ -n "$owner" ] || fail "$lib belongs to no package"
    grep -qx "$owner" <<<"$closure" || fail "$lib ($owner) is not brought by Depends: $depends"
done

if command -v lintian >/dev/null; then
    tags=$(lintian --pedantic -I -E "$deb" 2>&1 | grep -v 'running with root privileges')
    echo "lintian:"
    sed 's/^/  /' <<<"${tags:-(nothing)}"
    serious=$(grep -E '^[EW]: ' <<<"$tags")
    [ -z "$serious" ] || fail "lintian errors or warnings: $serious"
else
    echo "lintian is not installed: not run"
fi

echo "package_contents: $(basename "$deb"), $(wc -l <<<"$paths") paths, Depends: $depends"
