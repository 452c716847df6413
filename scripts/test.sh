#!/usr/bin/env bash
# Builds everything and runs every test. GUI tests use the offscreen platform,
# so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/check-format.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 300 -j "$(nproc)"
