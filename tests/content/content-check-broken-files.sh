#!/usr/bin/env bash
# content-check over files that cannot be read (broken XML, a missing file) and a settings.ini with
# bad lines: one English line a fault, each with the file and its line, no check text without words
# and nothing about a backup that is not there.
# Usage: content-check-broken-files.sh CONTENT_CHECK WORK_FOLDER
set -uo pipefail
check=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failed=0
# The output is searched in here-strings: grep -q ends at its first match, which would end a writer
# still writing into a pipe, and pipefail would count that as a fault.
# name | content (printf format) | the one line expected
cases=(
  'quote.xml|<Resources>\n<Strings>\n<string name="a" value=x/>\n</Strings>\n</Resources>\n|quote.xml:3: the file cannot be read as XML: found "x" where a quote (" or '"'"') is expected'
  'endtag.xml|<Templates>\n<Template templateName="a">\n<b/>\n</Templatex>\n</Templates>\n|endtag.xml:4: the file cannot be read as XML: The end tag name Templatex does not match the start tag name Template'
  'comment.xml|<Resources>\n<!-- a -- b -->\n</Resources>\n|comment.xml:2: the file cannot be read as XML: found a blank where ">" is expected'
  'two-roots.xml|<Resources/>\n<Resources/>\n|two-roots.xml:2: the file cannot be read as XML: found "<" where the end of the text after the root element is expected'
  'cut.xml|<Resources>\n<Strings>\n<string name="a" value="x"/>\n|cut.xml:4: the file cannot be read as XML: found the end of the text where it is not allowed'
  'empty.xml||empty.xml:1: the file cannot be read as XML: found the end of the text where "<" is expected'
  'missing.xml|-|missing.xml: the file cannot be read as XML: the file does not exist'
  'settings.ini|path=.\nuseAppData=True\ndebug=true\nrecreateLog\n|settings.ini:2: the value "True" of useAppData is neither true nor false; useAppData stays true'
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  rest=${c#*|}
  content=${rest%%|*}
  expected=${rest#*|}
  [ "$content" = "-" ] || printf "$content" > "$name"
  out=$("$check" "$name" 2>/dev/null)
  status=$?
  first=$(printf '%s\n' "$out" | head -n 1)
  if [ $status -ne 1 ] || [ "$first" != "$expected" ]; then
    echo "$name: expected (status 1) $expected"
    echo "$name: got (status $status) $out"
    failed=1
  fi
  if grep -q -e '\.bak' -e 'Assertion failed' -e '[^ -~]' <<<"$out"; then
    echo "$name: a backup, a bare check or a byte outside printable ASCII in: $out"
    failed=1
  fi
  if [ "$name" != settings.ini ] && [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ]; then
    echo "$name: more than one line for one fault: $out"
    failed=1
  fi
  if [ "$name" = settings.ini ]; then
    for line in 'settings.ini:3: the key is "debug" where "recreateLog" belongs; the line is ignored and recreateLog stays true' \
                'settings.ini:4: "recreateLog" is no "dev=..." line; it is ignored and dev stays false' \
                'settings.ini:5: the file ends before this line (advertisement); advertisement and adVisible keep their defaults'; do
      grep -q -x -F "$line" <<<"$out" || { echo "settings.ini: missing: $line"; failed=1; }
    done
  fi
done
rm -rf "$work"
[ $failed -eq 0 ] && echo "every broken file told in one English line at its line"
exit $failed
