#!/usr/bin/env bash
# The first command on a fresh machine: installs what is missing, builds the host and the
# conduit in build/native, prepares an example handheld and an example Favorites folder in
# ./example/ on first use, registers the conduit, runs a HotSync and shows both sides.
# Running it again changes no bookmark: a second HotSync finds both sides in step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/native
example=$root/example
hotsync=$build/bin/hotsync
data=$example/hotsync-data

"$root/scripts/install-deps.sh" native

echo "=== build (build/native)"
mkdir -p "$build"
(cd "$root" && cmake --preset native) >"$build/quickstart-configure.log" 2>&1 ||
  { cat "$build/quickstart-configure.log"; exit 1; }
(cd "$root" && cmake --build --preset native -j "$(nproc 2>/dev/null || echo 2)" \
  --target hotsync webtray_installer_program webtray_library webtray_manual_pages) >/dev/null

shortcut() { # shortcut FILE URL
  mkdir -p "$(dirname "$1")"
  printf '[InternetShortcut]\r\nURL=%s\r\n' "$2" >"$1"
}

if [ ! -d "$example" ]; then
  echo "=== example handheld and Favorites folder (example/)"
  mkdir -p "$example/handheld" "$example/Favorites"
  "$hotsync" handheld init "$example/handheld"
  "$hotsync" handheld add "$example/handheld" News "Debian News" "https://www.debian.org/News/"
  "$hotsync" handheld add "$example/handheld" News "LWN" "https://lwn.net/" "" "read daily"
  "$hotsync" handheld add "$example/handheld" Reference "Wikipedia" "https://en.wikipedia.org/"
  shortcut "$example/Favorites/Reading/Project Gutenberg.url" "https://www.gutenberg.org/"
  shortcut "$example/Favorites/Search.url" "https://duckduckgo.com/"
fi

registered=$("$hotsync" --data "$data" conduits list)
if ! grep -q '^WTRY ' <<<"$registered"; then
  echo "=== register the conduit"
  "$hotsync" --data "$data" conduits register WTRY "Web Tray.dll" --remote-db WebTrayDBMain \
    --local-file WebTray.txt --name "Web Tray" --folder "Web Tray" \
    --title "Web Tray favorites synchronizer" --priority 4
fi

echo "=== HotSync"
"$hotsync" --data "$data" sync --handheld "$example/handheld" --favorites "$example/Favorites" \
  --user Example

echo
echo "=== the handheld (example/handheld)"
"$hotsync" handheld list "$example/handheld"
echo
echo "=== the Favorites folder (example/Favorites)"
(cd "$example/Favorites" && find . -mindepth 1 | LC_ALL=C sort | while read -r entry; do
  if [ -d "$entry" ]; then
    echo "${entry#./}/"
  else
    printf '%s -> %s\n' "${entry#./}" "$(tr -d '\r' <"$entry" | sed -n 's/^URL=//p')"
  fi
done)

echo
echo "=== next (from the top of the tree)"
echo "The example keeps its registrations and its user in the data folder example/hotsync-data:"
echo "give every command --data example/hotsync-data to work with it."
echo "  build/native/bin/hotsync --data example/hotsync-data sync --handheld example/handheld --verbose"
echo "  build/native/bin/hotsync --data example/hotsync-data handheld restore example/handheld --list"
echo "  build/native/bin/hotsync --data example/hotsync-data log"
