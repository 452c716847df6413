#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing. Further
# package names given as arguments are installed too. clang and its
# sanitizer runtime are for the fuzz targets: the runtime is the one of the
# clang version installed, found once clang is there.
set -euo pipefail

packages=(
    cmake ninja-build g++
    qt6-base-dev qt6-svg-dev libqt6svg6
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
    libstemmer-dev libhunspell-dev hunspell-ru libsqlite3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    pkg-config libzip-dev libsword-dev libclucene-dev libicu-dev liblzma-dev libbz2-dev zlib1g-dev
    sword-text-web sword-text-kjv
    fonts-dejavu-core fonts-liberation
    clang-format
    desktop-file-utils appstream dpkg-dev lintian
    clang
    "$@"
)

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

install_missing "${packages[@]}"
clang_major="$(clang -dumpversion | cut -d. -f1)"
install_missing "libclang-rt-${clang_major}-dev"
