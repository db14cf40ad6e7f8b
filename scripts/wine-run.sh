#!/usr/bin/env bash
# Runs one Windows program under wine in a fresh prefix of its own, in a temporary folder,
# so that nothing depends on the machine's own prefix or home folder; exits with its code.
# A caller that runs several programs in turn may name a prefix folder of its own making in
# WEBTRAY_WINE_PREFIX: the programs then share it (wine starts once), and the caller stops its
# wineserver and removes it.
set -u
if [ -n "${WEBTRAY_WINE_PREFIX:-}" ]; then
  prefix=$WEBTRAY_WINE_PREFIX
else
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/webtray-wine.XXXXXX")
  cleanup() {
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
    rm -rf "$prefix"
  }
  trap cleanup EXIT
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win32
# The program's own folder is where Windows looks for its DLLs first; wine does the same.
wine "$@"
