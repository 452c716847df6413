#!/usr/bin/env bash
# Builds every libFuzzer target (each CMake target named fuzz_*) with clang
# into build-fuzz/ (CMake preset "fuzz") and runs each for the given number of seconds (default:
# $LUMERIA_FUZZ_SECONDS, else 20):
#     bash scripts/fuzz.sh 600
# A target starts from its seeds in fuzz/corpus/<target>/ (created empty
# when missing) and keeps what it finds in build-fuzz/corpus/<target>/;
# inputs that crash are written to build-fuzz/crashes/. The first target that
# fails stops the script with its status.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-${LUMERIA_FUZZ_SECONDS:-20}}"
# Under CI the mutations follow a fixed seed, so a run explores the same
# inputs each time from a fresh clone (a slower machine only fewer of them)
# and a failure can be run again; by hand each run takes a new one.
# LUMERIA_FUZZ_SEED sets it either way.
if [ -n "${LUMERIA_FUZZ_SEED:-}" ]; then
    seed="$LUMERIA_FUZZ_SEED"
elif [ -n "${CI:-}" ]; then
    seed=1
else
    seed=0 # libFuzzer's own choice
fi

bash scripts/deps.sh test

if [ ! -f build-fuzz/CMakeCache.txt ]; then
    cmake --preset fuzz
fi
mapfile -t targets < <(ninja -C build-fuzz -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): phony$/\1/p' | sort -u)
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz.sh: the fuzz build defines no fuzz_* target" >&2
    exit 1
fi
cmake --build build-fuzz --target "${targets[@]}" --parallel "$(nproc)"

# Each input is written to a file; a memory-backed folder keeps that fast.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
mkdir -p build-fuzz/crashes
for target in "${targets[@]}"; do
    seeds="fuzz/corpus/$target"
    corpus="build-fuzz/corpus/$target"
    mkdir -p "$seeds" "$corpus"
    echo "== $target: ${seconds} s"
    # New inputs go to the first folder only; the seeds stay as they are.
    log="build-fuzz/$target.log"
    if ! build-fuzz/bin/"$target" -max_total_time="$seconds" -seed="$seed" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix=build-fuzz/crashes/"$target"- "$corpus" "$seeds" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "fuzz.sh: $target failed; the input is in build-fuzz/crashes/" >&2
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
done
