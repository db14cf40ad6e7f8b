#!/usr/bin/env bash
# Checks that the conduit library exports exactly the conduit's entry points, by name:
#   check_exports.sh LIBRARY native|windows
set -u
library=$1
kind=$2
expected=$(printf '%s\n' CfgConduit ConfigureConduit GetConduitInfo GetConduitName \
  GetConduitVersion OpenConduit | sort)
case "$kind" in
native)
  exports=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TDBRW]$/ {print $3}' | sort) ;;
windows)
  # The export table's name lines: "[Ordinal/Name Pointer] Table" rows "[   0] Name".
  exports=$(i686-w64-mingw32-objdump -p "$library" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort) ;;
*)
  echo "usage: check_exports.sh LIBRARY native|windows" >&2; exit 2 ;;
esac
if [ "$exports" != "$expected" ]; then
  echo "exports of $library:"; echo "$exports"; echo "expected:"; echo "$expected"
  exit 1
fi
echo "exports of $library:" $exports
