#!/usr/bin/env bash
# Every player and global value is declared once (a DeclaredValue in a StoredValues.h): prints each
# C++ line outside its declaration that spells a declared name, or a fixed part of a declared
# pattern, as a string literal, and fails when there is one. A line that holds the same text with
# another meaning (a setting of the ini file, a message) says so with "// not a stored value".
set -euo pipefail
cd "$(dirname "$0")/.."
# The sources git knows, or every one outside the build folders where git cannot tell.
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.h' '*.cpp' '*.c' 2>/dev/null ||
  find . \( -name .git -o -name 'build*' \) -prune -o \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print)
[ "${#files[@]}" -gt 0 ] || exit 0

# The declarations, in the StoredValues.h of each layer: file:line, then each quoted text of the
# line (a name, or a prefix and a suffix).
mapfile -t homes < <(printf '%s\n' "${files[@]}" | grep '/StoredValues\.h$' || true)
[ "${#homes[@]}" -gt 0 ] || exit 0
declared=$({ grep -nHE '(DeclaredValue<[^>]*>|DeclaredValuePattern<[^>]*>|DeclaredXmlValue) +[A-Z0-9_]+[{(]"' "${homes[@]}" || true; } |
  awk '{
    match($0, /^[^:]*:[0-9]+:/); where = substr($0, 1, RLENGTH - 1); line = substr($0, RLENGTH + 1)
    pattern = line ~ /DeclaredValuePattern</
    n = 0
    while (match(line, /"[^"]*"/) && n < (pattern ? 2 : 1)) {
      text = substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH); n++
      if (text != "\"\"") print where "\t" text
    }
  }')
[ -n "$declared" ] || exit 0

status=0
# A text declared twice is two places already.
dups=$(printf '%s\n' "$declared" | cut -f2 | sort | uniq -d)
if [ -n "$dups" ]; then
  printf 'declared twice: %s\n' $dups
  status=1
fi

# Every other line that spells a declared text as a literal.
printf '%s\n' "$declared" | cut -f2 | sort -u > "${TMPDIR:-/tmp}/stored-values.$$"
trap 'rm -f "${TMPDIR:-/tmp}/stored-values.$$"' EXIT
hits=$(grep -nHF -f "${TMPDIR:-/tmp}/stored-values.$$" "${files[@]}" | grep -vF '// not a stored value' || true)
if [ -n "$hits" ]; then
  report=$(printf '%s\n' "$hits" | awk -F'\t' -v declared="$declared" '
    BEGIN {
      n = split(declared, rows, "\n")
      for (i = 1; i <= n; i++) { split(rows[i], f, "\t"); texts[f[2]] = 1; home[f[1]] = 1 }
    }
    {
      if (!match($0, /^[^:]*:[0-9]+:/)) next
      at = substr($0, 1, RLENGTH - 1); line = substr($0, RLENGTH + 1)
      if (at in home) next
      # Only whole literals count: "Money" is a declared name, "Money shown" another text.
      while (match(line, /"([^"\\]|\\.)*"/)) {
        text = substr(line, RSTART, RLENGTH); before = substr(line, RSTART - 1, 1); line = substr(line, RSTART + RLENGTH)
        # An attribute of XML text (a fixture, like the content files) may name a value.
        if ((text in texts) && before != "=") { print "undeclared use of " text ": " $0; break }
      }
    }')
  if [ -n "$report" ]; then
    printf '%s\n' "$report"
    status=1
  fi
fi
exit $status
