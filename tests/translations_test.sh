#!/usr/bin/env bash
# The German translation covers every visible string: lupdate, run over the sources now, finds
# no string that the committed translation lacks, and none is left unfinished.
# Usage: translations_test.sh SOURCE_DIR
set -u
. "$(dirname "$0")/e2e/checks.sh"
source_dir=${1:?source folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
committed="$source_dir/screens/translations/sonaro_de.ts"
cp "$committed" "$work/sonaro_de.ts"
/usr/lib/qt6/bin/lupdate -no-obsolete -locations none "$source_dir/screens" "$source_dir/app" "$source_dir/engine/StoredSettings.cpp" -ts "$work/sonaro_de.ts" >"$work/lupdate.log" 2>&1
check "lupdate ran" 0 "$?"
check "no string in the sources is missing from the translation" "$(grep -c '<source>' "$committed")" "$(grep -c '<source>' "$work/sonaro_de.ts")"
check "no translation is unfinished" 0 "$(grep -c 'type="unfinished"' "$work/sonaro_de.ts")"
check "no translation is empty" 0 "$(grep -c '<translation></translation>\|<translation/>' "$work/sonaro_de.ts")"
finish_checks
