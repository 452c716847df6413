#!/usr/bin/env bash
# Builds the program, its tools and every test into build/ (CMake preset
# "normal", which holds the flags); with --bench, the benchmarks too (preset
# "bench", in the same folder):
#     bash scripts/build.sh [--bench] [CMAKE ARGUMENTS...]
# build/ is configured once, and again when it was configured without the
# tests (by scripts/run.sh) or when --bench is given; the extra arguments are
# passed to cmake then. `cmake --preset normal` leaves the benchmarks out again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
preset=normal
if [ "${1:-}" = "--bench" ]; then
    preset=bench
    shift
fi
if [ ! -f build/CMakeCache.txt ] || [ "$preset" = bench ] ||
    grep -q '^LUMERIA_BUILD_TESTS:BOOL=OFF$' build/CMakeCache.txt; then
    cmake --preset "$preset" "$@"
fi
cmake --build build --parallel "$(nproc)"
