#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# --sanitize builds the tests with the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=$(scripts/build.sh "$@" | tail -n 1)
export QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME=
ctest --test-dir "$BUILD_DIR" --output-on-failure -j2
