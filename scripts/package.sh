#!/usr/bin/env bash
# Builds the Debian package: a Release build of the programs alone in
# build-package/ (CMake preset "package"), stripped, packed by CPack; the package is put in the
# repository's top folder:
#     bash scripts/package.sh
#     sudo apt install ./lumeria_1.0-1_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
if [ ! -f build-package/CMakeCache.txt ]; then
    cmake --preset package "$@"
fi
cmake --build build-package --parallel "$(nproc)"
rm -f build-package/lumeria_*.deb
(cd build-package && cpack -G DEB)
for deb in build-package/lumeria_*.deb; do
    cp "$deb" .
    echo "Package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"
done
