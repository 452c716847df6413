#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs them all; the first report stops the test that made it
# and fails it. Extra arguments are passed to cmake at configuration time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ ! -f build-asan/CMakeCache.txt ]; then
    # Line tables only (-g1): the reports name each frame's file and line,
    # and the build takes a quarter less time than with full debug data.
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMERIA_WERROR=ON -DLUMERIA_BUILD_BENCH=OFF \
        -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
        -DCMAKE_CXX_FLAGS="-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "$@"
fi
cmake --build build-asan --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# LeakSanitizer is on for every test, GUI tests included: none needs a
# suppression.
# Left out here: the imports of whole real SWORD modules with notes and
# markup, whose time goes into libsword (not built with the sanitizers), at 20
# to 25 times their plain-build time (over three minutes for one), and the
# package check, which runs none of this program's code; and the mapping of
# every verse between every two numberings libsword knows (Libsword/
# EveryNumbering, ten million calls of libsword's translateVerse, each
# allocating through the sanitizer's allocator: 25 s here against 4 s in the
# plain build, over half of it libsword's). Damaged modules (HostileSword), a
# whole module read through the library and the numberings' faulty entries
# (Revelation 12:18 and 13:1) still run here, and the left-out tests run in
# the plain build.
ctest --test-dir build-asan --output-on-failure --timeout 600 -j "$(nproc)" \
    -E '^(Formats\.SwordModuleSkipsBooksOutsideTheSixtySix|EveryFormat/StreamedImport\.EachBookIsWrittenAsItIsRead/"sword"|ImportToolLibrary\.RealSynodalBesideTheKjvModule|Libsword/EveryNumbering\..*|debian_package)$'
