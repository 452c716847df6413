#!/usr/bin/env bash
# Installs what building and running the program needs (scripts/deps.sh run:
# no test tools), builds the program and the import tool alone into build/
# (CMake preset "run"; a build/ made by scripts/build.sh is used as it is) and
# starts the program. Given a text (a folder of per-book text files or a file
# in any format lumeria-import reads), imports it into build/bin/Books first:
#     bash scripts/run.sh [TEXT]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
if [ ! -f build/CMakeCache.txt ]; then
    cmake --preset run
fi
cmake --build build --parallel "$(nproc)" --target lumeria lumeria-import
if [ $# -gt 0 ]; then
    build/bin/lumeria-import --quiet "$1" build/bin/Books
fi
exec build/bin/lumeria
