#!/usr/bin/env bash
# No file holds a merge's leftover conflict marker: a line that begins with seven '<', '=', '>' or
# '|' followed by a space or nothing. The files git tracks, as they are in the working copy, by
# git's own test (`git diff --check`, its whitespace rules off); a file that must hold such a line
# gets a longer conflict-marker-size in .gitattributes, which git's merges then keep to as well.
# Where git cannot tell, every file outside the build folders.
set -uo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -c core.whitespace=-blank-at-eol,-blank-at-eof,-space-before-tab,-indent-with-non-tab,-tab-in-indent \
    --no-pager diff --no-ext-diff --no-textconv --check "$(git hash-object -t tree /dev/null)" -- .
  case $? in
  0) exit 0 ;;
  2) ;;
  *) echo "git could not look for conflict markers" && exit 1 ;;
  esac
else
  found=$(find . \( -name .git -o -name 'build*' \) -prune -o -type f \
    -exec grep -nHIE $'^(<{7}|={7}|>{7}|\\|{7})([ \t\r]|$)' {} +)
  [ -n "$found" ] || exit 0
  echo "$found"
fi
echo "conflict markers left from a merge: the lines above"
exit 1
