#!/usr/bin/env bash
# Every text of the program is in the German translation, and every entry is
# finished: lupdate, run over the sources into a copy of the .ts file, finds
# nothing new and leaves nothing unfinished.
#   translations_test.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for ts in "$src"/translations/*.ts; do
  copy=$work/$(basename "$ts")
  cp "$ts" "$copy"
  out=$("$lupdate" -no-obsolete -locations none -recursive "$src/src" -ts "$copy" 2>&1)
  echo "$out"
  grep -Eq '\(0 new and [0-9]+ already existing\)' <<<"$out" || fail "$(basename "$ts") lacks texts of the sources"
  if grep -q 'type="unfinished"' "$copy"; then
    grep -B2 'type="unfinished"' "$copy" | grep '<source>' >&2 || true
    fail "$(basename "$ts") has unfinished entries"
  fi
  # Texts that vanished from the sources would still be in the file but not
  # in the copy, which lupdate cleaned.
  [ "$(grep -c '<source>' "$ts")" = "$(grep -c '<source>' "$copy")" ] ||
    fail "$(basename "$ts") holds texts that are no longer in the sources"
done
echo "translations complete"
