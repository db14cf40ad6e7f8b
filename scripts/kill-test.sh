#!/usr/bin/env bash
# Kills the host `hotsync` with SIGKILL at random moments of a HotSync of a realistic collection
# (200 bookmarks in eight categories, changed on both sides since the last HotSync: adds,
# deletes, edits, a category renamed and one deleted on each side, a folder kept out of
# synchronisation), in each mode in turn, and after each kill runs a normal HotSync and one
# more. Each kill holds when that HotSync succeeds, both sides then hold the same bookmarks,
# every bookmark that the killed run's own result keeps is on both sides with its texts 3 to
# 5, every .pdb file reads, and the HotSync after it changes nothing.
#   scripts/kill-test.sh [KILLS] [SEED]     (default 300 kills)
# Prints one line per kill that did not hold, then the figures; exits 1 when any did not hold.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-300}
RANDOM=${2:-$$}
build=${WEBTRAY_KILL_BUILD:-$root/build/kill-test}
mkdir -p "$build" && build=$(cd "$build" && pwd) || exit 1
# The kill-test preset of CMakePresets.json, in its own folder or in the one WEBTRAY_KILL_BUILD
# names.
configure=(--preset kill-test)
compile=(--preset kill-test)
if [ -n "${WEBTRAY_KILL_BUILD:-}" ]; then
  configure+=(-B "$build")
  compile=("$build")
fi
jobs=$(nproc 2>/dev/null || echo 2)
(cd "$root" && cmake "${configure[@]}" && cmake --build "${compile[@]}" -j "$jobs") >/dev/null ||
  exit 1
hotsync=$build/bin/hotsync

work=$(mktemp -d "${TMPDIR:-/tmp}/webtray-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
prepared=$work/prepared
mkdir -p "$prepared/handheld" "$prepared/favorites" "$prepared/data"

# A HotSync of the collection in folder $1 with action $2; each run works on a copy of the
# prepared folders, which the host takes for moved ones.
start_sync() {
  "$hotsync" --data "$1/data" sync --handheld "$1/handheld" --favorites "$1/favorites" \
    --favorites-moved --user kill --action "$2"
}

# The handheld's bookmarks, one a line: category, name, URL and texts 3 to 5, tab-separated.
handheld_lines() {
  "$hotsync" handheld list "$1/handheld" | awk -F'"' '
    /^category / { category = $2 }
    /^  bookmark / { print category "\t" $2 "\t" $4 "\t" $6 "\t" $8 "\t" $10 }' | sort
}

# The desktop's bookmarks, one a line: category ("unfiled" for the Favorites folder itself),
# name and URL, names decoded from their %xx escapes; the excluded folder is left out.
desktop_lines() {
  (
    cd "$1/favorites" || exit 1
    {
      find . -name '*.url' -type f -not -path './Private/*' -empty
      find . -name '*.url' -type f -not -path './Private/*' -not -empty -print0 | xargs -0 -r awk '
        FNR == 1 { if (file != "") print file "\t" url; file = FILENAME; url = ""; found = 0 }
        !found && /^URL=/ { url = substr($0, 5); sub(/\r$/, "", url); found = 1 }
        END { if (file != "") print file "\t" url }'
    } | awk -F'\t' '
      function decode(text,   out, i, hex) {
        out = ""
        for (i = 1; i <= length(text); i++) {
          hex = tolower(substr(text, i + 1, 2))
          if (substr(text, i, 1) == "%" && hex ~ /^[0-9a-f][0-9a-f]$/) {
            out = out sprintf("%c", (index("0123456789abcdef", substr(hex, 1, 1)) - 1) * 16 + \
                                    index("0123456789abcdef", substr(hex, 2, 1)) - 1)
            i += 2
          } else {
            out = out substr(text, i, 1)
          }
        }
        return out
      }
      {
        n = split(substr($1, 3), parts, "/")
        name = parts[n]
        sub(/\.url$/, "", name)
        print decode(n > 1 ? parts[1] : "unfiled") "\t" decode(name) "\t" $2
      }'
  ) | sort
}

sync_quietly() {
  start_sync "$1" "$2" >"$1/sync.log" 2>&1
}

# The collection before the changes, on both sides, and its first HotSync.
"$hotsync" handheld init "$prepared/handheld" >/dev/null || exit 1
"$hotsync" --data "$prepared/data" conduits register WTRY "Web Tray.dll" \
  --remote-db WebTrayDBMain --local-file WebTray.txt --name "Web Tray" >/dev/null || exit 1
for category in Arts Business Computers Games Health Science Sport unfiled; do
  count=26
  [ $category = unfiled ] && count=18
  [ $category = unfiled ] || mkdir -p "$prepared/favorites/$category"
  dir=$prepared/favorites/$category
  [ $category = unfiled ] && dir=$prepared/favorites
  for i in $(seq 0 $((count - 1))); do
    name="$category site $i"
    url="http://$(echo $category | tr A-Z a-z).example/$i"
    printf '[InternetShortcut]\r\nURL=%s\r\n' "$url" >"$dir/$name.url"
    if [ $((i % 3)) -eq 0 ]; then
      "$hotsync" handheld add "$prepared/handheld" "$category" "$name" "$url" "note $i" key tag
    else
      "$hotsync" handheld add "$prepared/handheld" "$category" "$name" "$url"
    fi >/dev/null || exit 1
  done
done
mkdir -p "$prepared/favorites/Private"
printf '[Web Tray]\r\nSynchronize=0\r\n' >"$prepared/favorites/Private/desktop.ini"
printf '[InternetShortcut]\r\nURL=http://bank.example/\r\n' >"$prepared/favorites/Private/Bank.url"
sync_quietly "$prepared" synchronize || { cat "$prepared/sync.log"; exit 1; }
handheld_lines "$prepared" | cut -f2,3 | sort -u >"$work/synced-before.txt"

# The changes since then: on the desktop, on the handheld.
fav=$prepared/favorites
printf '[InternetShortcut]\r\nURL=http://gallery.example/\r\n' >"$fav/Arts/Gallery.url"
printf '[InternetShortcut]\r\nURL=http://weather.example/\r\n' >"$fav/Weather.url"
printf '[InternetShortcut]\r\nURL=http://arts.example/moved\r\n' >"$fav/Arts/Arts site 4.url"
mv "$fav/Arts/Arts site 5.url" "$fav/Arts/Arts site five.url"
rm "$fav/Business/Business site 2.url" "$fav/Business/Business site 3.url"
mv "$fav/Computers" "$fav/Computing"
rm -r "$fav/Games"
mkdir "$fav/Desk new"
printf '[InternetShortcut]\r\nURL=http://maps.example/\r\n' >"$fav/Desk new/Maps.url"
printf '[InternetShortcut]\r\nURL=http://tax.example/\r\n' >"$fav/Private/Tax.url"
hh=$prepared/handheld
{
  "$hotsync" handheld add "$hh" Health Clinic http://clinic.example/ c3 c4 c5
  "$hotsync" handheld remove "$hh" Health "Health site 7"
  "$hotsync" handheld remove "$hh" Health "Health site 8"
  "$hotsync" handheld edit "$hh" Science "Science site 3" --url http://science.example/moved
  "$hotsync" handheld edit "$hh" Science "Science site 4" --text3 "changed note"
  "$hotsync" handheld edit "$hh" Science "Science site 6" --name "Science site six"
  "$hotsync" handheld add "$hh" unfiled Radio http://radio.example/ r3
  "$hotsync" handheld rename-category "$hh" Business "Business world"
  "$hotsync" handheld remove "$hh" Sport
  "$hotsync" handheld add "$hh" "Palm new" Notes http://notes.example/ n3 n4 n5
} >/dev/null || exit 1

# Name and URL of each bookmark on both sides now: one of the last HotSync that is not, a side
# deleted (by name and URL, so that the bookmarks of a renamed category count as kept).
handheld_lines "$prepared" | cut -f2,3 | sort -u >"$work/handheld-now.txt"
desktop_lines "$prepared" | cut -f2,3 | sort -u >"$work/desktop-now.txt"
comm -12 "$work/handheld-now.txt" "$work/desktop-now.txt" >"$work/on-both.txt"
# The texts the handheld holds now: a desktop-overwrites-handheld run drops them, and one
# stopped before it did may keep them.
handheld_lines "$prepared" >"$work/texts-now.txt"

modes=(synchronize handheld-overwrites-desktop desktop-overwrites-handheld)
declare -A required duration
for mode in "${modes[@]}"; do
  run=$work/reference
  rm -rf "$run" && cp -a "$prepared" "$run"
  start=$(date +%s%N)
  sync_quietly "$run" "$mode" || { cat "$run/sync.log"; exit 1; }
  duration[$mode]=$((($(date +%s%N) - start) / 1000)) # microseconds
  # What the run keeps that neither side deleted: the bookmarks of the last HotSync on both
  # sides now, and those new since.
  required[$mode]=$work/required-$mode
  handheld_lines "$run" | awk -F'\t' -v last="$work/synced-before.txt" -v both="$work/on-both.txt" '
    FILENAME == last { synced[$0] = 1; next }
    FILENAME == both { kept[$0] = 1; next }
    !(($2 FS $3) in synced) || (($2 FS $3) in kept)' "$work/synced-before.txt" "$work/on-both.txt" - \
    >"${required[$mode]}"
done

# The lines of handheld listing $1 that lose a bookmark or texts of file $2: a required
# bookmark missing, or held only with other texts than the run's or the ones it started with.
lost_lines() {
  awk -F'\t' -v started="$work/texts-now.txt" -v recovered="$1" '
    FILENAME == started { before[$0] = 1; next }
    FILENAME == recovered {
      now[$0] = 1; item = $1 FS $2 FS $3; have[item] = 1
      if ($0 in before) unchanged[item] = 1
      next
    }
    { item = $1 FS $2 FS $3 }
    !(item in have) { print "lost: " $0; exit }
    !($0 in now) && !(item in unchanged) { print "texts lost: " $0; exit }' \
    "$work/texts-now.txt" "$1" "$2"
}

held=0
finished=0
for kill in $(seq 1 "$kills"); do
  mode=${modes[$((kill % 3))]}
  run=$work/run
  rm -rf "$run" && cp -a "$prepared" "$run"
  # A moment within the run's own time.
  at=$(((RANDOM * 32768 + RANDOM) % (duration[$mode] + 1)))
  start_sync "$run" "$mode" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%06d' $((at / 1000000)) $((at % 1000000)))"
  kill -9 $pid 2>/dev/null || finished=$((finished + 1))
  wait $pid 2>/dev/null

  problem=
  if ! sync_quietly "$run" synchronize; then
    problem="the next HotSync failed: $(grep -v '^$' "$run/sync.log" | tail -n 1)"
  elif ! handheld_lines "$run" >"$run/handheld.txt"; then
    problem="a .pdb file does not read"
  else
    desktop_lines "$run" >"$run/desktop.txt"
    cut -f1-3 "$run/handheld.txt" >"$run/handheld-items.txt"
    lost=$(lost_lines "$run/handheld.txt" "${required[$mode]}")
    if [ -n "$lost" ]; then
      problem=$lost
    elif ! cmp -s "$run/desktop.txt" "$run/handheld-items.txt"; then
      problem="sides differ: $(diff "$run/desktop.txt" "$run/handheld-items.txt" | grep '^[<>]' | head -n 1)"
    else
      cp "$run/handheld.txt" "$run/before.txt"
      if ! sync_quietly "$run" synchronize; then
        problem="the HotSync after it failed"
      elif ! handheld_lines "$run" | cmp -s - "$run/before.txt" ||
        ! desktop_lines "$run" | cmp -s - "$run/desktop.txt"; then
        problem="the HotSync after it changed the sides"
      fi
    fi
  fi
  [ $((kill % 50)) -eq 0 ] && echo "kill-test: $kill kills, $((held + (${#problem} == 0))) held" >&2
  if [ -z "$problem" ]; then
    held=$((held + 1))
  else
    echo "kill $kill ($mode at ${at} us of ${duration[$mode]} us): $problem"
  fi
done
echo "kill-test: $kills kills ($finished after the run had ended), $held held"
[ "$held" -eq "$kills" ]
