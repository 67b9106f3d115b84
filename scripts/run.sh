#!/usr/bin/env bash
# Installs what is missing, builds only the program (showing the build's
# progress) and starts it. The tests, the benchmark and the fault suite are
# left to scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
echo "Configuring build/ ..."
cmake -S . -B build >/dev/null
echo "Building the program (a first build takes a few minutes; later ones only what changed) ..."
cmake --build build -j"$(nproc)" --target ambrix
exec build/ambrix "$@"
