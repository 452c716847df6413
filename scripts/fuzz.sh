#!/usr/bin/env bash
# Builds the libFuzzer target of the book store with clang into build-fuzz/
# and runs it for the given number of seconds (default 600):
#     bash scripts/fuzz.sh 600
# The corpus is kept in build-fuzz/corpus/bible between runs; crash inputs are
# written to build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"

bash scripts/deps.sh clang libclang-rt-14-dev

if [ ! -f build-fuzz/CMakeCache.txt ]; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DLUMERIA_WERROR=ON -DLUMERIA_BUILD_FUZZ=ON -DLUMERIA_BUILD_TESTS=OFF -DLUMERIA_BUILD_BENCH=OFF
fi
cmake --build build-fuzz --target fuzz_bible --parallel "$(nproc)"

corpus=build-fuzz/corpus/bible
mkdir -p "$corpus" build-fuzz/crashes
if [ -z "$(ls -A "$corpus")" ]; then
    # A few small book files to start from: the line ends, chapters and a NUL.
    printf 'Name\r\n\r\nfirst\r\nsecond\r\n\r\nverse\r\nend\r\n' >"$corpus/crlf"
    printf 'any\n\nfirst\nsecond\n\nverse\nlast' >"$corpus/lf"
    printf 'h\n\rv1\n\rv2\rend\r' >"$corpus/lfcr"
    printf 'h\n\nv1\n \nv2\0\n\nmore\n' >"$corpus/nul"
    printf '\n\n\n' >"$corpus/empties"
fi

# Each input is written to a book file; a memory-backed folder keeps that fast.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
exec build-fuzz/bin/fuzz_bible -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/crashes/ "$corpus"
