#!/usr/bin/env bash
# content-check --wiring: the game's content and the program's sends pass; each mistake of the
# fixture is told at its file and line; in a copy of data/, a misspelt receiver and a misspelt
# command to a script function fail the check with their file and line; so does a misspelt
# receiver in a send of the program's sources, told at its source file and line.
# Usage: check-wiring.sh CHECKER SOURCE_FOLDER WORK_FOLDER PYTHON LAYER...
set -uo pipefail
check=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source=$2
work=$3
python=$4
shift 4
layers=("$@")
fail() {
  echo "$*"
  exit 1
}
# Runs the check over the folder; it must fail and tell the fault at the place.
expect_fault() {
  local folder=$1 place=$2 text=$3
  shift 3
  out=$("$check" --wiring "$folder" "$@")
  status=$?
  echo "$out"
  [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
  echo "$out" | grep -qF "$place: $text" || fail "not told at $place: $text"
}

"$check" --wiring "$source/data" || fail "the content of data/ does not pass"

out=$(cd "$source/tests/content/fixtures" && "$check" --wiring wiring --content-only)
status=$?
[ "$status" -eq 1 ] || fail "exit status $status on the fixture, expected 1"
diff <(echo "$out") "$source/tests/content/fixtures/wiring-expected.txt" || fail "the fixture's faults differ"

rm -rf "$work"
mkdir -p "$work"
cp -r "$source/data" "$work/data"
# A receiver misspelt in a template.
file="$work/data/screens/home_templates.xml"
line=$(grep -n 'receiver="post:Players dispatcher"' "$file" | head -n 1 | cut -d: -f1)
[ -n "$line" ] || fail "no sender to \"Players dispatcher\" in $file"
sed -i "${line}s/post:Players dispatcher/post:Players dispatchr/" "$file"
expect_fault "$work/data" "$file:$line" 'message receiver "post:Players dispatchr" is declared nowhere'
sed -i "${line}s/post:Players dispatchr/post:Players dispatcher/" "$file"

# A command to a script function misspelt on a button.
file="$work/data/screens/main_menu.xml"
line=$(grep -n 'value="credits" receiver="post:lua:MainCommand"' "$file" | head -n 1 | cut -d: -f1)
[ -n "$line" ] || fail "no \"credits\" button in $file"
sed -i "${line}s/value=\"credits\"/value=\"credit\"/" "$file"
expect_fault "$work/data" "$file:$line" '"credit" is not a message that the script function "MainCommand" handles'
sed -i "${line}s/value=\"credit\"/value=\"credits\"/" "$file"

# A receiver misspelt in a send of the program: the table read from a copy of the sources.
folders=()
for layer in "${layers[@]}"; do
  if [ "$layer" = match3 ]; then
    cp -r "$source/match3" "$work/match3"
    folders+=("$work/match3")
  else
    folders+=("$source/$layer")
  fi
done
file=match3/ZovGameFieldUpdate.cpp
line=$(grep -n 'SendMessage("Statistics modal dialog"' "$work/$file" | head -n 1 | cut -d: -f1)
[ -n "$line" ] || fail "no send to \"Statistics modal dialog\" in $file"
sed -i "${line}s/Statistics modal dialog/Statistics modal dialgo/" "$work/$file"
"$python" "$source/content/tools/message-verbs.py" "$work/verbs.txt" "${folders[@]}" || fail "message-verbs.py failed"
expect_fault "$work/data" "$file:$line" 'message receiver "Statistics modal dialgo" is declared nowhere' \
  --verbs "$work/verbs.txt"
rm -rf "$work"
