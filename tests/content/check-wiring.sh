#!/usr/bin/env bash
# content-check --wiring: the game's content and the program's sends pass; each mistake of the
# fixture is told at its file and line; in a copy of data/, a misspelt receiver and a misspelt
# command to a script function (a button's, and the way to another tank's with its number to come)
# fail the check with their file and line; so does a misspelt receiver in a send of the program's
# sources, told at its source file and line.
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
  grep -qF "$place: $text" <<<"$out" || fail "not told at $place: $text"
}
# The number of the first line of the file that holds the text, with `from` there made `to`.
misspell() {
  local file=$1 holding=$2 from=$3 to=$4
  line=$(grep -nF -- "$holding" "$file" | head -n 1 | cut -d: -f1)
  [ -n "$line" ] || fail "no $holding in $file"
  sed -i "${line}s/$from/$to/" "$file"
}

"$check" --wiring "$source/data" || fail "the content of data/ does not pass"

out=$(cd "$source/tests/content/fixtures" && "$check" --wiring wiring --content-only)
status=$?
[ "$status" -eq 1 ] || fail "exit status $status on the fixture, expected 1"
diff <(echo "$out") "$source/tests/content/fixtures/wiring-expected.txt" || fail "the fixture's faults differ"

rm -rf "$work"
mkdir -p "$work"
cp -r "$source/data" "$work/data"
# A receiver misspelt in a template, and a command to a script function misspelt on a button.
file="$work/data/screens/home_templates.xml"
misspell "$file" 'receiver="post:Players dispatcher"' "Players dispatcher" "Players dispatchr"
expect_fault "$work/data" "$file:$line" 'message receiver "post:Players dispatchr" is declared nowhere'
misspell "$file" 'receiver="post:Players dispatchr"' "Players dispatchr" "Players dispatcher"
file="$work/data/screens/main_menu.xml"
misspell "$file" 'value="credits" receiver="post:lua:MainCommand"' "credits" "credit"
expect_fault "$work/data" "$file:$line" '"credit" is not a message that the script function "MainCommand" handles'
misspell "$file" 'value="credit" receiver="post:lua:MainCommand"' "credit" "credits"
# The aquarium's way to a tank: its verb is written before the tank's number, which comes later.
file="$work/data/screens/tank_templates.xml"
misspell "$file" 'value="go to tank [tank]"' "go to tank" "go to tnak"
expect_fault "$work/data" "$file:$line" '"go to tnak ..." is not a message that the script function "MainCommand" handles'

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
misspell "$work/$file" 'SendMessage("Statistics modal dialog"' "Statistics modal dialog" "Statistics modal dialgo"
"$python" "$source/content/tools/message-verbs.py" "$work/verbs.txt" "${folders[@]}" || fail "message-verbs.py failed"
expect_fault "$work/data" "$file:$line" 'message receiver "Statistics modal dialgo" is declared nowhere' \
  --verbs "$work/verbs.txt"
rm -rf "$work"
