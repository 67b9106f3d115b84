#!/usr/bin/env bash
# Builds the benchmark (optimised, no sanitizers), makes its data sets once
# (about 3.5 GB under build-bench/data) and prints the table.
#   scripts/bench.sh [RUNS]     RUNS per figure, median reported (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DAMBRIX_TESTS=OFF -DAMBRIX_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target ambrix-bench
export QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME=
build-bench/ambrix-bench generate build-bench/data
build-bench/ambrix-bench run build-bench/data "${1:-5}"
