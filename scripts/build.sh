#!/usr/bin/env bash
# Configures and builds Ambrix into build/ (or build-sanitize/ with --sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build
SANITIZE=OFF
for arg in "$@"; do
  case "$arg" in
    --sanitize) SANITIZE=ON; BUILD_DIR=build-sanitize ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done
cmake -S . -B "$BUILD_DIR" -DAMBRIX_SANITIZE=$SANITIZE >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
echo "$BUILD_DIR"
