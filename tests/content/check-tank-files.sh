#!/usr/bin/env bash
# content-check on control trees: each tank's own files (its catalogue and scenery, as tanks.xml
# names them) and the fish templates of every tank pass alone, without a fault; the fixture's two
# broken templates are told at their lines, and a file of another root is told as unchecked.
# Usage: check-tank-files.sh CHECKER FOLDER FIXTURES
set -uo pipefail
check=$1
folder=$2
fixtures=$3
fail() {
  echo "$*"
  exit 1
}
mapfile -t files < <(grep -oE '(catalogue|scenery)="[^"]*"' "$folder/tanks.xml" | sed -E 's/^[a-z]+="(.*)"$/\1/; s|\\|/|g')
[ "${#files[@]}" -ge 2 ] || fail "no tank's files in $folder/tanks.xml"
for f in "${files[@]}" screens/fish_templates.xml; do
  out=$("$check" --game-folder "$folder" "$folder/$f" 2>&1)
  status=$?
  [ "$status" -eq 0 ] && [ -z "$out" ] || fail "$f: exit status $status, faults: $out"
done
out=$("$check" "$fixtures/tree-templates.xml" "$folder/PlLevels.xml" 2>/dev/null)
status=$?
echo "$out"
[ "$status" -eq 1 ] || fail "exit status $status on the fixture, expected 1"
[ "$(echo "$out" | wc -l)" -eq 3 ] || fail "three faults expected"
grep -q 'tree-templates.xml:8: the attribute "templateName" of <Template> is missing$' <<<"$out" || fail "line 8 not told"
grep -q 'tree-templates.xml:11: Template NowhereTemplate not found$' <<<"$out" || fail "line 11 not told"
grep -q 'PlLevels.xml:[0-9]*: the root <Levels> makes no resource list' <<<"$out" || fail "PlLevels.xml not told"
