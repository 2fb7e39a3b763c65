#!/usr/bin/env bash
# content-check --wiring: the game's content passes; each mistake of the fixture is told at its
# file and line; a receiver misspelt in a copy of data/ fails the check with its file and line.
# Usage: check-wiring.sh CHECKER SOURCE_FOLDER WORK_FOLDER
set -uo pipefail
check=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source=$2
work=$3
fail() {
  echo "$*"
  exit 1
}

"$check" --wiring "$source/data" || fail "the content of data/ does not pass"

out=$(cd "$source/tests/content/fixtures" && "$check" --wiring wiring)
status=$?
[ "$status" -eq 1 ] || fail "exit status $status on the fixture, expected 1"
diff <(echo "$out") "$source/tests/content/fixtures/wiring-expected.txt" || fail "the fixture's faults differ"

rm -rf "$work"
mkdir -p "$work"
cp -r "$source/data" "$work/data"
file="$work/data/screens/home_templates.xml"
line=$(grep -n 'receiver="post:Players dispatcher"' "$file" | head -n 1 | cut -d: -f1)
[ -n "$line" ] || fail "no sender to \"Players dispatcher\" in $file"
sed -i "${line}s/post:Players dispatcher/post:Players dispatchr/" "$file"
out=$("$check" --wiring "$work/data")
status=$?
echo "$out"
[ "$status" -eq 1 ] || fail "exit status $status with a misspelt receiver, expected 1"
echo "$out" | grep -qF "$file:$line: message receiver \"post:Players dispatchr\" is declared nowhere" ||
  fail "the misspelt receiver is not told at $file:$line"
rm -rf "$work"
