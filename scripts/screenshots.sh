#!/usr/bin/env bash
# Takes the README's screenshots of the Windows settings windows of "Web Tray.dll": the settings
# window over 25 Favorites folders, scrolled by the keyboard, the HotSync action dialog opened
# from it, and the window over a Favorites folder without subfolders; and of "Web Tray Conduit
# Installer.exe": its dialog, its about box and the message of a finished install. The
# windows run under wine on a virtual display of their own (Xvfb); the PNG files go to
# docs/screenshots/ unless another folder is named. Needs the Windows build and python3.
#   screenshots.sh [WIN32_BUILD_DIR [OUTPUT_DIR]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/win32}
out=${2:-$root/docs/screenshots}
mkdir -p "$build" "$out"
build=$(cd "$build" && pwd)
out=$(cd "$out" && pwd)

# The win32 preset of CMakePresets.json, in its own folder or in the one named.
configure=(--preset win32)
compile=(--preset win32)
if [ $# -gt 0 ]; then
  configure+=(-B "$build")
  compile=("$build")
fi
cd "$root"
[ -f "$build/CMakeCache.txt" ] || cmake "${configure[@]}" >/dev/null
cmake --build "${compile[@]}" --target settings_screenshots installer_screenshots \
  -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/webtray-screenshots.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
"$root/scripts/with-xvfb.sh" "$root/scripts/wine-run.sh" "$build/bin/settings_screenshots.exe" \
  "Z:$scratch"
WEBTRAY_BIN_DIR="$build/bin" "$root/scripts/with-xvfb.sh" "$root/scripts/wine-run.sh" \
  "$build/bin/installer_screenshots.exe" "Z:$scratch"

for name in settings-window action-dialog settings-empty installer-dialog installer-about \
  installer-installed; do
  python3 - "$scratch/$name.bmp" "$out/$name.png" <<'PYTHON'
# A bottom-up 24-bit BMP as an RGB PNG.
import struct, sys, zlib
bmp = open(sys.argv[1], "rb").read()
offset = struct.unpack_from("<I", bmp, 10)[0]
width, height = struct.unpack_from("<ii", bmp, 18)
stride = (width * 3 + 3) // 4 * 4
rows = []
for y in range(height - 1, -1, -1):
    row = bmp[offset + y * stride: offset + y * stride + width * 3]
    rgb = bytearray(len(row))
    rgb[0::3], rgb[1::3], rgb[2::3] = row[2::3], row[1::3], row[0::3]
    rows.append(b"\0" + bytes(rgb))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
PYTHON
  echo "$out/$name.png"
done
