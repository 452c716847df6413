#!/usr/bin/env bash
# Builds everything and runs every test, then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), then the
# test programs that run threads built with ThreadSanitizer (build-tsan/),
# then every fuzz target for a short time from its seeds (build-fuzz/; seconds a target:
# LUMERIA_FUZZ_SECONDS, default 10 here). GUI tests use the offscreen platform, so
# no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/check-format.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 300 -j "$(nproc)"
bash scripts/sanitize.sh
bash scripts/tsan.sh
bash scripts/fuzz.sh "${LUMERIA_FUZZ_SECONDS:-10}"
