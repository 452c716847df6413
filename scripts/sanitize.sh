#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs them all; the first report stops the test that made it
# and fails it. The flags and the sanitizers' options are CMake's presets
# "asan" (configure and test, CMakePresets.json). Extra arguments are passed to
# cmake at configuration time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
if [ ! -f build-asan/CMakeCache.txt ]; then
    # Line tables only (-g1): the reports name each frame's file and line,
    # and the build takes a quarter less time than with full debug data.
    cmake --preset asan "$@"
fi
cmake --build build-asan --parallel "$(nproc)"

# LeakSanitizer is on for every test, GUI tests included: none needs a
# suppression.
# Left out here (the exclude filter of the test preset "asan"): the imports
# of whole real SWORD modules with notes and markup, whose time goes into
# libsword (not built with the sanitizers), at 20 to 25 times their
# plain-build time (over three minutes for one; the Spanish module read
# twice, by the import and by libsword again to compare, takes 7 s in the
# plain build; the layers of the KJV and the WEB, each read by the import and
# again through libsword's note, heading and Strong's filters, 8 s and 14 s),
# and the package check, which
# runs none of this program's code; and the mapping of every verse between
# every two numberings libsword knows (Libsword/EveryNumbering, ten million
# calls of libsword's translateVerse, each allocating through the sanitizer's
# allocator: 25 s here against 4 s in the plain build, over half of it
# libsword's); and the imports of Debian's whole commentaries and
# dictionaries (StudyImport, and the study pane on them: tst_study_modules;
# 1 to 1.6 s each in the plain build, most of it
# libsword's); and the KJV module read whole through the library
# (Formats.SwordModuleReadThroughTheLibrary): 5 s in the plain build, three
# fifths of it libsword's rendering, but 70 to 100 s here, four fifths of it
# the sanitizer's runtime recording the call stack of each of libsword's
# allocations; for the same reason tst_parallel's realSynodalBesideTheKjvModule,
# which imports that module whole, skips itself under ASan. Damaged modules (HostileSword), the first book of a module
# (Formats.SwordModuleFoundByConfPathAndSwordPath) and the numberings' faulty
# entries (Revelation 12:18 and 13:1) still run here, and the left-out tests
# run in the plain build.
#
# The test programs' own sources are compiled unoptimised here
# (LUMERIA_TEST_COMPILE_OPTIONS in the preset): the sanitizers check every
# access there as they do at -O1, the code under test keeps -O1, and those
# sources compile in half the time.
ctest --preset asan -j "$(nproc)"
