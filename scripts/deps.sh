#!/usr/bin/env bash
# Installs the Debian packages of one set, when any is missing:
#     bash scripts/deps.sh run       building and running the program and the import tool
#     bash scripts/deps.sh test      the run set and the test tools (the default)
#     bash scripts/deps.sh package   the run set and what makes the Debian package
# Further package names given after the set are installed too.
set -euo pipefail

# What the program and lumeria-import are built from and need when they run:
# the compiler and build tools; Qt 6 (the SVG support draws the icon and the
# toolbar's glyphs; the Linguist tools build the Russian translation; Qt's own
# Russian texts); the Snowball stemmers and Hunspell's Russian dictionary for
# the search's word forms; SQLite for the marks; libzip for zipped USFM;
# libsword for SWORD modules and the verse numberings, linked in from its
# archive with the libraries its parts need; the fonts the verse list falls
# back to, and those it draws the scripts beside Cyrillic with: Ezra SIL for
# pointed Hebrew with its cantillation, Gentium Plus for polytonic Greek,
# Triodion for Church Slavonic, Noto for the other scripts.
run_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libqt6svg6
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
    libstemmer-dev libhunspell-dev hunspell-ru libsqlite3-dev
    libzip-dev libsword-dev libclucene-dev libicu-dev liblzma-dev libbz2-dev zlib1g-dev
    fonts-dejavu-core fonts-liberation
    fonts-sil-ezra fonts-sil-gentiumplus fonts-triod-postnaja fonts-noto-core
)
# What the tests, the benchmarks and the checks need besides: Google Test and
# Benchmark; the public-domain SWORD modules the tests read (Bibles,
# commentaries and dictionaries); clang-format for
# the format check; the validators of the desktop entry and the AppStream
# file; dpkg-dev and lintian for the package test; poppler's pdfinfo and
# pdftotext, which read the printed PDF files back; clang and its sanitizer
# runtime for the fuzz targets (the runtime is the one of the clang version
# installed, found once clang is there); lld, which links the test programs.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    sword-text-web sword-text-kjv sword-text-sparv
    sword-comm-mhcc sword-comm-tdavid sword-comm-scofield
    sword-dict-strongs-greek sword-dict-strongs-hebrew sword-dict-naves
    clang-format
    desktop-file-utils appstream dpkg-dev lintian
    poppler-utils
    clang lld
)
# CPack finds the package's dependencies with dpkg-shlibdeps.
package_packages=(dpkg-dev)

set_name=test
case "${1:-}" in
    run | test | package)
        set_name=$1
        shift
        ;;
esac

# Installs those of the given packages that are missing.
install_missing() {
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

case "$set_name" in
    run) install_missing "${run_packages[@]}" "$@" ;;
    package) install_missing "${run_packages[@]}" "${package_packages[@]}" "$@" ;;
    test)
        install_missing "${run_packages[@]}" "${test_packages[@]}" "$@"
        clang_major="$(clang -dumpversion | cut -d. -f1)"
        install_missing "libclang-rt-${clang_major}-dev"
        ;;
esac
