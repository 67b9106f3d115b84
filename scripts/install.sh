#!/usr/bin/env bash
# Builds a release of Ambrix into build-release/ and installs it.
#   scripts/install.sh [PREFIX]    PREFIX defaults to ~/.local (no root needed);
#                                  /usr/local installs for every user (as root)
# The records then live in ~/.local/share/Ambrix/ambrix.mdb of each user.
set -euo pipefail
cd "$(dirname "$0")/.."
PREFIX=${1:-$HOME/.local}
scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release \
  -DAMBRIX_TESTS=OFF -DAMBRIX_BENCH=OFF -DAMBRIX_FAULTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
cmake --install build-release --prefix "$PREFIX" --strip
echo "Installed into $PREFIX: start it from the desktop's menu or with $PREFIX/bin/ambrix"
