#!/usr/bin/env bash
# Makes the Debian package of a build with CPack into a private folder and
# checks it: its name, its control fields, its file list (dpkg-deb -c), and
# that lintian reports no errors.
#     check_package.sh <build folder> <cpack> <app id> <version>
# Exit status 77 (skipped) when dpkg-deb or lintian is not installed.
set -euo pipefail
build=$1 cpack=$2 id=$3 version=$4

for tool in dpkg-deb dpkg-shlibdeps lintian; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (dpkg-dev, lintian)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$work/cpack.log")"
arch=$(dpkg --print-architecture)
deb="$work/lumeria_${version}-1_${arch}.deb"
[ -f "$deb" ] || fail "no package $deb: $(ls "$work")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lumeria ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version-1" ] || fail "Version: $(field Version)"
[ -n "$(field Section)" ] || fail "no Section"
[[ "$(field Maintainer)" == *"<"*"@"*">" ]] || fail "Maintainer: $(field Maintainer)"
# The libraries come from dpkg-shlibdeps, with their versions.
for lib in libqt6widgets6 libqt6core6 libc6 libqt6svg6 libqt6printsupport6 libsword-common libclucene-core1v5; do
    [[ "$(field Depends)" == *"$lib"* ]] || fail "Depends lacks $lib: $(field Depends)"
done
# The fonts of the scripts the verse list draws.
for font in fonts-dejavu-core fonts-sil-ezra fonts-sil-gentiumplus fonts-triod-postnaja; do
    [[ ", $(field Depends)," == *", $font,"* ]] || fail "Depends lacks $font: $(field Depends)"
done
[[ "$(field Recommends)" == *fonts-noto-core* ]] || fail "Recommends lacks fonts-noto-core: $(field Recommends)"
[[ "$(field Depends)" == *"libqt6core6 (>= "* ]] || fail "Depends without versions: $(field Depends)"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no long description"

libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
expected="./usr/bin/lumeria
./usr/bin/lumeria-import
./usr/$libdir/lumeria/liblumeria_print.so
./usr/share/applications/$id.desktop
./usr/share/doc/lumeria/changelog.Debian.gz
./usr/share/doc/lumeria/copyright
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/lumeria-import.1.gz
./usr/share/man/man1/lumeria.1.gz
./usr/share/metainfo/$id.metainfo.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort)
[ "$files" = "$expected" ] || fail "package files:
$files
expected:
$expected"
# Every path belongs to root, and the programs are stripped.
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "owners: $owners"

dpkg-deb -x "$deb" "$work/root"
for program in lumeria lumeria-import; do
    ! readelf -S "$work/root/usr/bin/$program" | grep -q '\.symtab' || fail "$program is not stripped"
done
zcat "$work/root/usr/share/doc/lumeria/changelog.Debian.gz" | head -1 | grep -q "^lumeria ($version-1)" ||
    fail "changelog does not open with this version"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$work/root/usr/share/doc/lumeria/copyright" || fail "copyright is not machine-readable"

status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
echo "$report"
[ "$status" -eq 0 ] || fail "lintian reports errors"
echo "Debian package $(basename "$deb") ($(stat -c %s "$deb") bytes): OK"
