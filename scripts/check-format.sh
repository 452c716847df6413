#!/usr/bin/env bash
# Fails when a C++ source file of the repository differs from what
# clang-format makes of it (.clang-format). Skipped, with a note, when
# clang-format is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
    echo "check-format: clang-format is not installed; formatting not checked"
    exit 0
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench tools fuzz -name '*.cpp' -o -name '*.h')
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "check-format: the files above are not formatted; run: clang-format -i <file>" >&2
    exit 1
fi
