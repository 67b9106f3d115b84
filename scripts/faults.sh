#!/usr/bin/env bash
# Installs what is missing, builds the fault suite and runs every case: one
# line per case ("N tried, 0 lost" or what went wrong), then a total. The exit
# status is 1 when anything was lost.
#
#   scripts/faults.sh             every case with its full count of tries
#   scripts/faults.sh --quick     reduced counts, as CI runs them
#   scripts/faults.sh --case=1,8  only those cases; --tries=N sets every count
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=$(scripts/build.sh | tail -n 1)
# Cases 11 and 14 run the fuzz targets of the image header reader and the
# photo decoder where clang builds them.
if command -v clang++ >/dev/null 2>&1; then
  cmake --build "$BUILD_DIR" --target fuzz -j2 >/dev/null 2>&1 ||
    echo "The fuzz target did not build; case 11 is skipped and case 14 uses its own mutations only." >&2
fi
export QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME=
exec "$BUILD_DIR/faults/ambrix-faults" "$@"
