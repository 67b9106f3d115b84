#!/usr/bin/env bash
# Renders the PNG sizes of the program's icon from resources/icons/ambrix.svg.
# Needs rsvg-convert (Debian package librsvg2-bin); run it after changing the SVG
# and commit the PNG files with it.
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" ambrix.svg -o "ambrix-$size.png"
done
