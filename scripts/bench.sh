#!/usr/bin/env bash
# Builds the benchmark (optimised, no sanitizers), makes its data sets once
# (about 3.5 GB under build-bench/data) and prints the tables in Markdown.
#   scripts/bench.sh [PAIRS]    program/anchor pairs per figure (default 15, at least 9)
# Run it as root to let the cold-cache backup figure drop the page cache;
# otherwise the source file's own pages are evicted before each run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DAMBRIX_TESTS=OFF -DAMBRIX_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target ambrix-bench
export QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME=
build-bench/ambrix-bench generate build-bench/data
build-bench/ambrix-bench run build-bench/data "${1:-15}"
