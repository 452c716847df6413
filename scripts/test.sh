#!/usr/bin/env bash
# Installs the test tools (scripts/deps.sh test), builds the program, its
# tools and its tests into build/ and runs every test (CMake preset
# "normal"), then the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), then the test programs that run
# threads built with ThreadSanitizer (build-tsan/), then every fuzz target for
# a short time from its seeds (build-fuzz/; seconds a target:
# LUMERIA_FUZZ_SECONDS, default 10 here). GUI tests use the offscreen
# platform, so no display is needed. The benchmarks are not built here:
# `bash scripts/build.sh --bench` builds them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/check-format.sh
ctest --preset normal -j "$(nproc)"
bash scripts/sanitize.sh
bash scripts/tsan.sh
bash scripts/fuzz.sh "${LUMERIA_FUZZ_SECONDS:-10}"
