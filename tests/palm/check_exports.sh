#!/usr/bin/env bash
# Checks with objdump that the stand-in SYNC20.dll and HSLOG20.dll export exactly the entries
# of their .def files (NONAME ordinals without a name, the rest by name), and that
# palm_tests.exe, which calls the operations as the conduit does, imports them from those DLLs
# by ordinal, the two named ones by name.
#   check_exports.sh OBJDUMP BIN_DIR DEF_DIR
set -u
objdump=$1 bin=$2 defs=$3
failed=0

fail() {
  echo "$*"
  failed=1
}

# The .def's entries, one a line: "ORDINAL -" for a NONAME ordinal, "ORDINAL NAME" for a named
# ordinal, "* NAME" for a name with no fixed ordinal.
def_entries() {
  awk '/^EXPORTS/ { on = 1; next }
       on && NF && $1 !~ /^;/ {
         if ($2 ~ /^@/) print substr($2, 2) + 0, ($3 == "NONAME" ? "-" : $1)
         else print "*", $1
       }' "$1" | sort
}

# The DLL's exports in the same form: "ORDINAL -" or "ORDINAL NAME".
dll_exports() {
  "$objdump" -p "$1" | awk '
    /^Export Address Table -- Ordinal Base/ { base = $NF; table = 1; next }
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    /^$/ { table = 0; names = 0 }
    table && /\+base\[/ { match($0, /\+base\[ *[0-9]+\]/)
                          ordinal[substr($0, RSTART + 6, RLENGTH - 7) + 0] = "-" }
    names && /^\t\[/ { index_ = $0; sub(/^\t\[ */, "", index_); index_ = index_ + 0
                       named[base + index_] = $NF }
    END { for (o in ordinal) print o, (o in named ? named[o] : "-") }' | sort
}

check_dll() {
  local dll=$bin/$1 def=$defs/$2
  [ -f "$dll" ] || { fail "missing $dll"; return; }
  local want got
  want=$(def_entries "$def")
  got=$(dll_exports "$dll")
  # A name with no fixed ordinal matches whatever ordinal the linker gave it.
  local got_fixed
  got_fixed=$(echo "$got" | while read -r ordinal name; do
    if echo "$want" | grep -qx "\* $name"; then echo "* $name"; else echo "$ordinal $name"; fi
  done | sort)
  [ "$want" == "$got_fixed" ] || fail "$1 exports"$'\n'"$got"$'\n'"but $2 lists"$'\n'"$want"
}

# The test program's imports from one DLL: "ORDINAL" for an import by ordinal, "NAME" by name.
exe_imports() {
  "$objdump" -p "$1" | awk -v dll="$2" '
    /^\tDLL Name: / { on = ($3 == dll); next }
    on && /^$/ { on = 0 }
    # "VMA ORDINAL <none>" for an import by ordinal, "VMA HINT NAME" for one by name.
    on && NF == 3 { print ($3 == "<none>" ? $2 : $3) }' | sort
}

check_imports() {
  local exe=$bin/palm_tests.exe dll=$1 def=$defs/$2
  [ -f "$exe" ] || { fail "missing $exe"; return; }
  local want got
  want=$(def_entries "$def" | awk '{ print ($1 == "*" ? $2 : $1) }' | sort)
  got=$(exe_imports "$exe" "$dll")
  [ "$want" == "$got" ] || fail "palm_tests.exe imports from $dll"$'\n'"$got"$'\n'"not"$'\n'"$want"
}

check_dll SYNC20.dll SYNC20.def
check_dll HSLOG20.dll HSLOG20.def
check_imports SYNC20.dll SYNC20.def
check_imports HSLOG20.dll HSLOG20.def
[ $failed -eq 0 ] && echo "exports and imports match the .def files"
exit $failed
