#!/usr/bin/env bash
# Builds the test programs that run threads with ThreadSanitizer into
# build-tsan/ and runs them: the search index's tests (the index reads the
# books on a thread of its own while it indexes them). The first report
# stops the test that made it and fails it. Extra arguments are passed to
# cmake at configuration time.
#
# The GUI tests that run threads (tst_search: the window builds its index on
# a worker thread; tst_import: the import runs on one) are not in this list
# yet: Qt's libraries are not built with ThreadSanitizer, and their run under
# it has not been brought to a clean end (see the README). Add a program to
# `programs` once it runs clean.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ ! -f build-tsan/CMakeCache.txt ]; then
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMERIA_WERROR=ON -DLUMERIA_BUILD_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=thread -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" "$@"
fi
programs=(search_tests)
cmake --build build-tsan --parallel "$(nproc)" --target "${programs[@]}"

export QT_QPA_PLATFORM=offscreen
# Qt's own libraries are not built with ThreadSanitizer: what they do to hand
# work between threads it cannot see. The suppressions name each report
# that comes from there and why it is no race of ours.
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
for program in "${programs[@]}"; do
    echo "== $program"
    build-tsan/bin/"$program"
done
