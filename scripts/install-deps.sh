#!/usr/bin/env bash
# Installs the Debian packages that Ambrix needs to build, run and test, only
# those that are missing. Uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkgconf ccache
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6
  # translations: lupdate and lrelease, and Qt's own translated texts
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libsqlite3-dev sqlite3 libxlsxwriter-dev libzip-dev
  fonts-liberation
  # metric twin of the workbook's default font, for fitting column widths
  fonts-crosextra-carlito
  # used by the tests and the benchmark
  poppler-utils python3 python3-openpyxl python3-xlsxwriter xvfb xauth strace
  # the installed layout's test: launcher and description checks, the package
  desktop-file-utils appstream dpkg-dev file
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "This script installs packages with apt-get (Debian 12 or later)." >&2
  echo "On other systems install: a C++20 compiler, CMake >= 3.25, Qt 6.4 (Core, Gui, Widgets," >&2
  echo "PrintSupport, Test), SQLite 3 with headers, libxlsxwriter, libzip, the Liberation fonts," >&2
  echo "and for the tests poppler-utils (pdftotext) and Python 3 with openpyxl and XlsxWriter." >&2
  exit 1
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
