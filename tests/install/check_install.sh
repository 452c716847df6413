#!/usr/bin/env bash
# Installs a build into a private folder, once through DESTDIR and once
# through --prefix, and checks what lands there: exactly the programs and
# the desktop files, a desktop entry and an AppStream file that validate, the
# program's own icon, and the project's version in the release entry.
#     check_install.sh <build folder> <app id> <version> <icon source>
# Exit status 77 (skipped) when the validators are not installed.
set -euo pipefail
build=$1 id=$2 version=$3 icon=$4

for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (desktop-file-utils, appstream)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The print module goes into the library folder the build was configured with.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$libdir" ] || fail "no CMAKE_INSTALL_LIBDIR in $build/CMakeCache.txt"
expected="bin/lumeria
bin/lumeria-import
$libdir/lumeria/liblumeria_print.so
share/applications/$id.desktop
share/doc/lumeria/changelog.Debian.gz
share/doc/lumeria/copyright
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/lumeria-import.1.gz
share/man/man1/lumeria.1.gz
share/metainfo/$id.metainfo.xml"

DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >/dev/null
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for root in "$work/dest/usr" "$work/prefix"; do
    listing=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    [ "$listing" = "$expected" ] || fail "installed into $root:
$listing
expected:
$expected"
done

root="$work/dest/usr"
desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" || fail "AppStream file"
grep -q "<release version=\"$version\"" "$root/share/metainfo/$id.metainfo.xml" ||
    fail "no release $version in the AppStream file"
grep -q "^Icon=$id\$" "$root/share/applications/$id.desktop" || fail "the entry's icon is not $id"
grep -q "^Exec=lumeria\$" "$root/share/applications/$id.desktop" || fail "the entry does not start lumeria"
cmp -s "$icon" "$root/share/icons/hicolor/scalable/apps/$id.svg" || fail "the icon is not the window's"
for page in lumeria lumeria-import; do
    source=$(zcat "$root/share/man/man1/$page.1.gz") || fail "man page $page is not gzip"
    head -1 <<<"$source" | grep -q '^\.TH ' || fail "man page $page has no .TH line"
    if command -v man >/dev/null 2>&1; then
        text=$(MANWIDTH=80 man -l - <<<"$source" 2>&1) || fail "man page $page: $text"
        grep -q "^NAME" <<<"$text" && grep -q "^ *$page" <<<"$text" || fail "man page $page: $text"
    fi
done
[ -x "$root/bin/lumeria" ] && [ -x "$root/bin/lumeria-import" ] || fail "programs not executable"
"$root/bin/lumeria-import" --version | grep -q "$version" || fail "lumeria-import --version"
echo "installed files: OK"
