#!/usr/bin/env bash
# Every player and global value is declared once (a DeclaredValue in a StoredValues.h): prints each
# C++ line outside its declaration that spells a declared name, or a fixed part of a declared
# pattern, as a string literal, and fails when there is one. A line that holds the same text with
# another meaning (a setting of the ini file, a message) says so with "// not a stored value".
# Then every stored name the scripts (data/**/*.lua) use must be declared, as a name or a pattern.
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

# Every stored name the scripts use is declared: a whole name written out, or the written part of
# a name built at run time (tank .. " Cup" fits the pattern of " Cup"). A name the script holds
# in a variable is not seen here.
mapfile -t scripts < <(git ls-files --cached --others --exclude-standard 'data/*.lua' 2>/dev/null ||
  find data -name '*.lua')
if [ "${#scripts[@]}" -gt 0 ]; then
  python3 - "${homes[@]}" -- "${scripts[@]}" <<'EOF' || status=1
import re
import sys

args = sys.argv[1:]
split = args.index("--")
homes, scripts = args[:split], args[split + 1:]
names, patterns = set(), []
for home in homes:
    text = open(home, encoding="utf-8").read()
    for kind, texts in re.findall(r"(DeclaredValuePattern|DeclaredValue)<[^>]*>\s+[A-Z0-9_]+[{(]((?:\s*\"[^\"]*\"\s*,){1,2})", text):
        parts = re.findall(r'"([^"]*)"', texts)
        if kind == "DeclaredValuePattern":
            patterns.append((parts[0], parts[1]))
        else:
            names.add(parts[0])

def declared(head, tail, whole):
    if whole and head in names:
        return True
    for prefix, suffix in patterns:
        if whole:
            if len(head) > len(prefix) + len(suffix) and head.startswith(prefix) and head.endswith(suffix):
                return True
        # A written tail must end in the pattern's written suffix; a head only has to agree with
        # the prefix.
        elif (head.startswith(prefix) or prefix.startswith(head)) and (
                not tail or (suffix and (tail.endswith(suffix) or suffix.endswith(tail)))):
            return True
    return False

def first_argument(text, p):
    """The parts of the argument from p, joined by "..": a string literal's text, or None."""
    parts, depth, current, literal = [], 0, "", None
    while p < len(text):
        c = text[p]
        if c in "\"'":
            end = text.index(c, p + 1)
            literal = text[p + 1:end]
            p = end + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}" and depth > 0:
            depth -= 1
        elif depth == 0 and (c in ",)" or text.startswith("..", p)):
            parts.append(literal if literal is not None and not current.strip() else None)
            current, literal = "", None
            if c in ",)":
                return parts
            p += 2
            continue
        else:
            current += c
        p += 1
    return parts

faults = 0
for script in scripts:
    text = open(script, encoding="latin-1").read()
    text = re.sub(r"--\[\[.*?\]\]|--[^\n]*", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    for call in re.finditer(r"PermanentStorage\.\w*(?:Local|Global)\w*\(", text):
        parts = first_argument(text, call.end())
        if not parts or all(part is None for part in parts):
            continue
        whole = all(part is not None for part in parts)
        head = "".join(parts) if whole else (parts[0] or "")
        tail = "" if whole else (parts[-1] or "")
        if not declared(head, tail, whole):
            line = text.count("\n", 0, call.start()) + 1
            shown = "".join(part if part is not None else "..." for part in parts)
            print(f"{script}:{line}: the stored value \"{shown}\" is declared nowhere (a DeclaredValue in a StoredValues.h)")
            faults += 1
sys.exit(1 if faults else 0)
EOF
fi
exit $status
