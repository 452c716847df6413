#!/usr/bin/env bash
# Builds the program and starts it. Given a text (a folder of per-book text
# files or a file in any format lumeria-import reads), imports it into
# build/bin/Books first:
#     bash scripts/run.sh [TEXT]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ $# -gt 0 ]; then
    build/bin/lumeria-import --quiet "$1" build/bin/Books
fi
exec build/bin/lumeria
