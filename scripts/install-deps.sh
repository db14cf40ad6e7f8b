#!/usr/bin/env bash
# Installs the Debian packages that building and testing need; quick and silent when all are
# present. `install-deps.sh native` installs only what the native build needs (the example
# HotSync; CLI11, header-only, parses the host's command line in both builds); without it, also
# the cross compiler, wine, what the test suites use (Firefox ESR and Python 3, which drives it,
# for the round trip of a bookmark file through a real browser), clang with its libFuzzer
# runtime for the fuzz targets (scripts/fuzz.sh), and dpkg-dev and file, with which CPack finds
# the Debian package's dependencies (README, "Installing").
set -euo pipefail

packages=(cmake g++ googletest libcli11-dev libxml2-dev)
[ "${1:-}" = native ] || packages+=(g++-mingw-w64-i686 wine wine32 xvfb xauth libpalm-perl clang
  libclang-rt-14-dev dpkg-dev file firefox-esr python3)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages (${missing[*]}); run this script as root" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [[ " ${missing[*]} " == *" wine32 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
