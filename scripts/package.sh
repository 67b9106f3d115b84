#!/usr/bin/env bash
# Builds a release of Ambrix into build-release/ and makes a Debian package of
# it there; prints the package's path. Install it with
#   sudo apt install ./build-release/ambrix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release \
  -DAMBRIX_TESTS=OFF -DAMBRIX_BENCH=OFF -DAMBRIX_FAULTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
(cd build-release && cpack -G DEB >/dev/null)
ls build-release/ambrix_*.deb
