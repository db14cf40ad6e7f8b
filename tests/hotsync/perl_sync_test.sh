#!/usr/bin/env bash
# Whole HotSyncs through the real conduit library and the hotsync program, natively or under
# wine, against a handheld that Palm::PDB wrote and reads back after every run.
#   perl_sync_test.sh native|wine HOTSYNC SOURCE_DIR
# Runs the three actions in turn and compares both sides with the expected literals.
set -u
mode=$1 hotsync=$2 source=$3
pdb="perl $source/tests/hotsync/webtray_pdb.pl"
work=$(mktemp -d "${TMPDIR:-/tmp}/webtray-host-sync.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/handheld" "$work/favorites" "$work/data"
failures=0

# A path as the program under test names it.
native_path() {
  if [ "$mode" = wine ]; then printf 'Z:%s' "$1" | tr / '\\'; else printf '%s' "$1"; fi
}

run_hotsync() {
  if [ "$mode" = wine ]; then
    "$source/scripts/wine-run.sh" "$hotsync" "$@"
  else
    "$hotsync" "$@"
  fi
}

sync_with() {
  local out
  out=$(run_hotsync --data "$(native_path "$work/data")" sync \
    --handheld "$(native_path "$work/handheld")" --favorites "$(native_path "$work/favorites")" \
    --user Tester --action "$1" 2>&1)
  local rc=$?
  if [ $rc -ne 0 ]; then
    echo "FAIL: hotsync sync --action $1 exited $rc:"; echo "$out"; failures=$((failures + 1))
  fi
}

# The Favorites folder as sorted lines: "PATH -> URL" for each shortcut.
favorites_dump() {
  (cd "$work/favorites" && find . -name '*.url' -type f | LC_ALL=C sort | while read -r f; do
    printf '%s -> %s\n' "${f#./}" "$(tr -d '\r' <"$f" | sed -n 's/^URL=//p')"
  done)
}

shortcut() { # shortcut FOLDER NAME URL
  mkdir -p "$work/favorites/$1"
  printf '[InternetShortcut]\r\nURL=%s\r\n' "$3" >"$work/favorites/$1/$2.url"
}

expect() { # expect WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"; echo "--- expected"; echo "$2"; echo "--- actual"; echo "$3"
    failures=$((failures + 1))
  fi
}

$pdb init "$work/handheld" || exit 1
shortcut Desk "Desk Example" "http://desk.example/"
run_hotsync --data "$(native_path "$work/data")" conduits register WTRY "Web Tray.dll" \
  --remote-db WebTrayDBMain --local-file WebTray.txt --name "Web Tray" \
  --title "Web Tray favorites synchronizer" >/dev/null || { echo "FAIL: register"; exit 1; }

# Synchronize: each side gains what the other holds.
sync_with synchronize
handheld=$($pdb dump "$work/handheld" 2>&1)
expect "handheld after synchronize" "root Bookmarks
category Desk
  Desk Example | http://desk.example/ |  |  | 
category Perl News
  Perl Example | http://perl.example/ | three | four | five
  Perl Second | http://second.perl.example/ |  |  | 
category unfiled" "$handheld"
expect "favorites after synchronize" "Desk/Desk Example.url -> http://desk.example/
Perl News/Perl Example.url -> http://perl.example/
Perl News/Perl Second.url -> http://second.perl.example/" "$(favorites_dump)"

# A second run changes nothing on either side.
before=$(favorites_dump)
sync_with synchronize
expect "handheld after a second synchronize" "$handheld" "$($pdb dump "$work/handheld" 2>&1)"
expect "favorites after a second synchronize" "$before" "$(favorites_dump)"

# A bookmark added on the handheld reaches the desktop.
$pdb add "$work/handheld" "Perl News" "Perl Added" "http://added.perl.example/"
sync_with synchronize
expect "favorites after a handheld addition" "Desk/Desk Example.url -> http://desk.example/
Perl News/Perl Added.url -> http://added.perl.example/
Perl News/Perl Example.url -> http://perl.example/
Perl News/Perl Second.url -> http://second.perl.example/" "$(favorites_dump)"

# Desktop overwrites handheld: the handheld becomes the Favorites folder.
rm "$work/favorites/Perl News/Perl Second.url"
shortcut Desk "Desk Second" "http://second.desk.example/"
sync_with desktop-overwrites-handheld
expect "handheld after desktop overwrites handheld" "root Bookmarks
category Desk
  Desk Example | http://desk.example/ |  |  | 
  Desk Second | http://second.desk.example/ |  |  | 
category Perl News
  Perl Added | http://added.perl.example/ |  |  | 
  Perl Example | http://perl.example/ |  |  | 
category unfiled" "$($pdb dump "$work/handheld" 2>&1)"

# Handheld overwrites desktop: the Favorites folder becomes the handheld.
$pdb add "$work/handheld" "Desk" "Desk Late" "http://late.desk.example/"
shortcut Stray "Stray" "http://stray.example/"
sync_with handheld-overwrites-desktop
expect "favorites after handheld overwrites desktop" "Desk/Desk Example.url -> http://desk.example/
Desk/Desk Late.url -> http://late.desk.example/
Desk/Desk Second.url -> http://second.desk.example/
Perl News/Perl Added.url -> http://added.perl.example/
Perl News/Perl Example.url -> http://perl.example/" "$(favorites_dump)"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"; exit 1
fi
echo "all HotSyncs as expected"
