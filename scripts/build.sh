#!/usr/bin/env bash
# Configures (once) and builds everything into build/. Extra arguments are
# passed to cmake at configuration time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMERIA_WERROR=ON "$@"
fi
cmake --build build --parallel "$(nproc)"
