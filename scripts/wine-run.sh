#!/usr/bin/env bash
# Runs one Windows program under wine in a fresh prefix of its own, in a temporary folder,
# so that nothing depends on the machine's own prefix or home folder; exits with its code.
set -u
prefix=$(mktemp -d "${TMPDIR:-/tmp}/webtray-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win32
# The program's own folder is where Windows looks for its DLLs first; wine does the same.
wine "$@"
