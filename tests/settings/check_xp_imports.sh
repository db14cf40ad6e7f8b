#!/usr/bin/env bash
# Lists the imports of the Windows deliverables and fails on any function outside the
# allow-list beside this script (xp_imports.txt): every entry there is a function that
# Windows XP SP3 exports, so a deliverable that passes loads on the Windows versions that the
# Palm desktop software ran on. With --stripped it also fails on a deliverable that still
# carries a symbol table.
#   check_xp_imports.sh [--stripped] OBJDUMP FILE...
set -u
stripped=0
if [ "${1:-}" = --stripped ]; then
  stripped=1
  shift
fi
objdump=$1
shift
allowed_file=$(dirname "$0")/xp_imports.txt
# "dll function" a line, the DLL name in lower case; "dll *" allows everything of one DLL.
allowed=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$allowed_file" |
  awk '{ print tolower($1), $2 }' | sort -u)
failed=0

# The imports of one file, "dll function" a line; an import by ordinal is "dll #N".
imports() {
  "$objdump" -p "$1" | awk '
    /^\tDLL Name: / { dll = tolower($3); next }
    /^$/ { next }
    dll && /^\t[0-9a-f]+\t/ {
      if ($NF == "<none>") print dll, "#" $(NF - 1)
      else print dll, $NF
    }' | sort -u
}

for file in "$@"; do
  if [ ! -f "$file" ]; then
    echo "missing $file"
    failed=1
    continue
  fi
  list=$(imports "$file")
  if [ -z "$list" ]; then
    echo "$file: no import table found"
    failed=1
    continue
  fi
  outside=$(while read -r dll function; do
    echo "$allowed" | grep -qxF "$dll *" && continue
    echo "$allowed" | grep -qxF "$dll $function" && continue
    echo "$dll $function"
  done <<<"$list")
  echo "$file imports $(echo "$list" | wc -l) functions"
  if [ -n "$outside" ]; then
    echo "$file imports what the allow-list does not hold (not known on Windows XP):"
    echo "$outside"
    failed=1
  fi
  if [ $stripped -eq 1 ] && ! "$objdump" -t "$file" | grep -q '^no symbols'; then
    echo "$file is not stripped"
    failed=1
  fi
done
exit $failed
