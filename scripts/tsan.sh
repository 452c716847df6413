#!/usr/bin/env bash
# Builds the test programs that run threads with ThreadSanitizer into
# build-tsan/ and runs them: the search index's tests (the index reads the
# books on a thread of its own while it indexes them), the worker's own test
# (tst_guard), the search window (its index built on a worker), the import
# from the reader (run on a worker), and the marks store's tests and window
# (two writers at once; the search window opened over the marks), and the
# settings (the place written on a thread of its own). The first
# report stops the test that made it and fails it. The flags are CMake's
# preset "tsan" (CMakePresets.json). Extra arguments are passed to cmake at
# configuration time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
if [ ! -f build-tsan/CMakeCache.txt ]; then
    cmake --preset tsan "$@"
fi
programs=(search_tests tst_guard tst_search tst_import marks_tests tst_marks tst_settings)
cmake --build build-tsan --parallel "$(nproc)" --target "${programs[@]}"

export QT_QPA_PLATFORM=offscreen
# A failing Qt test otherwise starts gdb for its stack trace, which waits
# forever under ThreadSanitizer.
export QTEST_DISABLE_STACK_TRACE=1
# Qt's own libraries are not built with ThreadSanitizer: what they do to hand
# work between threads it cannot see. The suppressions name each report
# that comes from there and why it is no race of ours.
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
# Left out: the merge of 100,000 bookmark lines, one thread through the
# import and SQLite (nothing for ThreadSanitizer to see), 6 s under it
# against 0.7 s in the plain build, where it runs.
filter_marks_tests=--gtest_filter=-MarksExchange.AHundredThousandLinesMergeOnce
for program in "${programs[@]}"; do
    echo "== $program"
    arguments=()
    if [ "$program" = marks_tests ]; then
        arguments=("$filter_marks_tests")
    fi
    build-tsan/bin/"$program" "${arguments[@]}"
done
