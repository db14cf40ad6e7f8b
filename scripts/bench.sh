#!/usr/bin/env bash
# Measures whole HotSyncs of the host program against the least a program must do to read the
# same Favorites folder (bench/floor.cpp) and against Unison syncing the folder with a copy of
# it, side by side in one hyperfine invocation per case, then prints one table: each case's
# median, its ratio to the floor and to Unison, the Sync Manager calls of the no-change runs
# against N + 3C + 8, and the peak memory above the host's own baseline against the bytes of the
# names and URLs. The write modes are measured against a floor of their own as well
# (bench/write_floor.cpp): the files the mode wrote to the handheld, the snapshot and the
# Favorites folder, as many and as large, each forced to the disk and its folder after it. Then
# the Windows build: hotsync.exe against a floor cross-built for Windows (bench/floor_win32.cpp),
# both under one wine server, with a warm-up run; skipped with --no-wine.
#   scripts/bench.sh [--runs N] [--keep DIR] [--only CASE,CASE...] [--no-wine]
#   scripts/bench.sh --in-process [--files] [CATEGORIES [BOOKMARKS [REPEATS]]]
# Installs hyperfine and Unison from Debian when they are missing (as root). The trees are made
# once per invocation in a temporary folder (or DIR, kept and reused with --keep).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
jobs=$(nproc 2>/dev/null || echo 2)

# The bench preset of CMakePresets.json: what the table needs, or the targets named.
configure_and_build() { # [--target TARGET...]
  (cd "$root" && cmake --preset bench && cmake --build --preset bench -j "$jobs" "$@") >/dev/null
}

if [ "${1:-}" = --in-process ]; then
  shift
  configure_and_build --target hotsync_bench
  exec "$build/bin/hotsync_bench" "$@"
fi

runs=10
work=
only=
wine=yes
while [ $# -gt 0 ]; do
  case $1 in
  --runs) runs=$2; shift 2 ;;
  --keep) work=$2; shift 2 ;;
  --only) only=,$2,; shift 2 ;;
  --no-wine) wine=; shift ;;
  *) echo "usage: scripts/bench.sh [--runs N] [--keep DIR] [--only CASE,...] | --in-process ..." >&2
    exit 2 ;;
  esac
done

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v unison >/dev/null || missing+=(unison)
command -v /usr/bin/time >/dev/null || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "bench: missing packages (${missing[*]}); run as root or install them" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    >/dev/null
fi

configure_and_build
bin=$build/bin
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
export UNISON=$work/unison # Unison's archives, never the user's own

# Every tree has: fav (the Favorites folder), hh (the handheld), data (the host's data folder
# with the user "bench"), replica (Unison's copy of fav, its archive built) and text (the bytes
# of the names and URLs).
hotsync() { # TREE ARGS...: one HotSync of tree's user
  local tree=$1
  shift
  WEBTRAY_HOTSYNC_DATA=$tree/data "$bin/hotsync" sync --handheld "$tree/hh" \
    --favorites "$tree/fav" --user bench "$@"
}

prepare_tree() { # NAME BOOKMARKS PER_FOLDER
  local tree=$work/$1
  [ -f "$tree/ready" ] && return
  rm -rf "$tree"
  mkdir -p "$tree/hh" "$tree/data"
  "$bin/bench_favorites" "$tree/fav" "$2" "$3" >"$tree/text"
  WEBTRAY_HOTSYNC_DATA=$tree/data "$bin/hotsync" handheld init "$tree/hh" >/dev/null
  WEBTRAY_HOTSYNC_DATA=$tree/data "$bin/hotsync" conduits register WTRY "Web Tray.dll" \
    --remote-db WebTrayDBMain --local-file WebTray.txt --name "Web Tray" >/dev/null
  cp -a "$tree/hh" "$tree/hh-empty"
  hotsync "$tree" >/dev/null
  cp -a "$tree/fav" "$tree/replica"
  unison "$tree/fav" "$tree/replica" -batch -silent -auto >/dev/null
  # A pristine copy of the synced state, for the runs that change it.
  mkdir -p "$tree/pristine"
  cp -a "$tree/fav" "$tree/hh" "$tree/data" "$tree/pristine/"
  touch "$tree/ready"
}

# Writes the script $work/NAME.sh that puts tree back into its synced state and then runs the
# rest of the arguments (a shell command) there; hyperfine runs it before each timed run. It
# ends by writing the copies to the disk: otherwise the timed run's fsyncs wait behind them.
write_prepare() { # NAME TREE COMMAND
  local tree=$2
  cat >"$work/$1.sh" <<SCRIPT
set -e
cd "$tree"
rm -rf fav hh data
cp -a pristine/fav pristine/hh pristine/data .
$3
sync
SCRIPT
}

# The Windows build under wine: hotsync.exe and the Windows floor (bench_floor.exe) on trees of
# their own (the conduit's files name the Favorites folder as Windows names it), in one wine
# prefix whose server runs from the first command to the last, so that no run pays for starting
# it; hyperfine's warm-up run loads the programs once. Prints the Windows table.
measure_wine() {
  command -v wine >/dev/null || { echo "bench: wine is missing; Windows cases skipped"; return; }
  (cd "$root" && cmake --preset win32 &&
    cmake --build --preset win32 -j "$jobs" --target hotsync webtray_library bench_floor) \
    >/dev/null
  local winbin=$root/build/win32/bin
  export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win32
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -p || true # already running: it serves on
  # A command line of hotsync.exe for the tree, Windows paths throughout.
  win_sync_of() { # TREE
    local tree=$1
    echo "env WEBTRAY_HOTSYNC_DATA='$(winepath -w "$tree/data")' wine $winbin/hotsync.exe sync" \
      "--handheld '$(winepath -w "$tree/hh")' --favorites '$(winepath -w "$tree/fav")'" \
      "--user bench"
  }
  win_tree() { # NAME SOURCE: a copy of SOURCE's Favorites folder, synced once by hotsync.exe
    local tree=$work/$1 data
    [ -f "$tree/ready" ] && return
    rm -rf "$tree"
    mkdir -p "$tree/hh" "$tree/data"
    cp -a "$work/$2/fav" "$tree/fav"
    data=$(winepath -w "$tree/data")
    WEBTRAY_HOTSYNC_DATA=$data wine "$winbin/hotsync.exe" handheld init \
      "$(winepath -w "$tree/hh")" >/dev/null
    WEBTRAY_HOTSYNC_DATA=$data wine "$winbin/hotsync.exe" conduits register WTRY \
      "Web Tray.dll" --remote-db WebTrayDBMain --local-file WebTray.txt --name "Web Tray" \
      >/dev/null
    bash -c "$(win_sync_of "$tree")" >/dev/null
    touch "$tree/ready"
  }
  local name tree
  for name in nochange-20k nochange-20k-one-folder; do
    wanted "wine-$name" || continue
    case $name in
    nochange-20k) tree=w20k; win_tree w20k t20k ;;
    *) tree=w20k1; win_tree w20k1 t20k1 ;;
    esac
    echo "== wine-$name" | tee -a "$log"
    hyperfine -N --runs "$runs" --warmup 2 --export-csv "$results/wine-$name.csv" --prepare sync \
      --command-name floor "wine $winbin/bench_floor.exe '$(winepath -w "$work/$tree/fav")'" \
      --command-name hotsync "$(win_sync_of "$work/$tree")" 2>&1 | tee -a "$log"
  done
  wineserver -k || true
  echo
  echo "Windows build under wine $(wine --version), one wine server, $runs runs a command"
  printf '| %-31s | %9s | %10s | %8s |\n' case "floor ms" "hotsync ms" "/ floor"
  printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..33})" "-----------" "------------" \
    "----------"
  for name in nochange-20k nochange-20k-one-folder; do
    [ -f "$results/wine-$name.csv" ] || continue
    floor=$(median_ms "wine-$name" floor)
    sync=$(median_ms "wine-$name" hotsync)
    printf '| %-31s | %9s | %10s | %8s |\n' "wine-$name" "$floor" "$sync" "$(ratio "$sync" "$floor")"
  done
}

echo "preparing the trees in $work ..."
prepare_tree t20k 20000 100
prepare_tree t20k1 20000 20000
prepare_tree t50k 50000 250
prepare_tree tiny 1 1

results=$work/results
rm -rf "$results"
mkdir -p "$results"
log=$build/hyperfine.log # kept after the trees go
: >"$log"

# Whether CASE is one of those asked for (all when --only is not given).
wanted() { # CASE
  [ -z "$only" ] || [[ $only == *,$1,* ]]
}

# One hyperfine invocation: the floor and Unison on tree, then the HotSync command with its
# prepare command (empty for none). Every run starts with nothing left to write to the disk.

# The files that one run of COMMAND (after PREPARE) writes to the handheld, the snapshot and the
# Favorites folder, as "SIZE PATH" lines into $work/NAME.writes: what the write floor writes.
# The host's logs and backups and the shortcut stamps, which no promise forces, are left out.
list_writes() { # NAME TREE PREPARE COMMAND
  local name=$1 tree=$2
  bash "$work/restore.sh"
  [ -z "$3" ] || bash -c "$3"
  touch "$work/before-writes"
  sleep 0.05
  bash -c "$4" >/dev/null
  (cd "$tree" && find hh fav "data/bench/Web Tray" -type f -newer "$work/before-writes" \
    ! -name log.txt ! -name '*.stamps' -printf '%s %p\n') >"$work/$name.writes"
  bash "$work/restore.sh"
}

measure() { # CASE TREE PREPARE COMMAND [WRITES]
  local name=$1 tree=$2 prepare=$3 command=$4 writes=${5:-}
  wanted "$name" || return 0
  local args=(--runs "$runs" --warmup 1 --export-csv "$results/$name.csv" -N)
  if [ -n "$writes" ]; then
    list_writes "$name" "$tree" "$prepare" "$command"
    # The restore wrote every shortcut anew: the runs of a mode that leaves the tree as it was
    # take their URLs from the stamps, as a user's would, once a run has noted them, which it
    # does only of files written at least 2 seconds before it (hyperfine's warm-up run).
    [ -n "$prepare" ] || sleep 2.1
    printf 'rm -rf "%s" && mkdir "%s" && sync\n' "$work/written" "$work/written" \
      >"$work/clear-written.sh"
    args+=(--prepare "bash $work/clear-written.sh"
      --command-name write-floor "$bin/bench_write_floor $work/$name.writes $work/written")
  fi
  if [ -n "$prepare" ]; then
    # The floor reads the whole synced tree; Unison is left out, as it would carry the run's
    # changes into its copy.
    args+=(--prepare "bash $work/restore.sh" --command-name floor "$bin/bench_floor $tree/fav"
      --prepare "$prepare")
  else
    # Each command its own "sync" once the write floor has one of its own.
    local each=()
    [ -z "$writes" ] || each=(--prepare sync)
    args+=(--prepare sync --command-name floor "$bin/bench_floor $tree/fav"
      "${each[@]}" --command-name unison "unison $tree/fav $tree/replica -batch -silent -auto"
      "${each[@]}")
  fi
  args+=(--command-name hotsync "$command")
  echo "== $name" | tee -a "$log"
  hyperfine "${args[@]}" 2>&1 | tee -a "$log"
}

sync_of() { # TREE [ARGS...]: the HotSync command line, for hyperfine
  local tree=$1
  shift
  echo "env WEBTRAY_HOTSYNC_DATA=$tree/data $bin/hotsync sync --handheld $tree/hh" \
    "--favorites $tree/fav --user bench $*"
}

t20k=$work/t20k
write_prepare restore "$t20k" ""
write_prepare first "$t20k" "rm -rf hh data/bench && cp -a hh-empty hh"
for count in 5000 10000; do
  write_prepare "delete-$count" "$t20k" \
    "find fav -name '*.url' | sort | head -n $count | tr '\\n' '\\0' | xargs -0 rm --"
done
measure nochange-20k "$t20k" "" "$(sync_of "$t20k")"
measure nochange-20k-one-folder "$work/t20k1" "" "$(sync_of "$work/t20k1")"
measure nochange-50k "$work/t50k" "" "$(sync_of "$work/t50k")"
measure first-20k "$t20k" "bash $work/first.sh" "$(sync_of "$t20k")" writes
measure handheld-overwrites-desktop-20k "$t20k" "" \
  "$(sync_of "$t20k" --action handheld-overwrites-desktop)" writes
measure desktop-overwrites-handheld-20k "$t20k" "" \
  "$(sync_of "$t20k" --action desktop-overwrites-handheld)" writes
measure delete-5k-of-20k "$t20k" "bash $work/delete-5000.sh" "$(sync_of "$t20k")"
measure delete-10k-of-20k "$t20k" "bash $work/delete-10000.sh" "$(sync_of "$t20k")"
bash "$work/restore.sh"

# Sync Manager calls of a no-change HotSync: N bookmarks, C category databases.
calls() { # TREE
  local tree=$1 trace=$work/trace
  WEBTRAY_SYNC_TRACE=$trace hotsync "$tree" >/dev/null
  local n c
  n=$(find "$tree/fav" -name '*.url' | wc -l)
  c=$(($(find "$tree/hh" -name '*.pdb' | wc -l) - 1))
  echo "$(wc -l <"$trace") $((n + 3 * c + 8))"
}

peak_kb() { # TREE [ARGS...]: the peak resident memory of one HotSync, in KB
  local tree=$1
  shift
  /usr/bin/time -f %M -o "$work/rss" env WEBTRAY_HOTSYNC_DATA="$tree/data" "$bin/hotsync" sync \
    --handheld "$tree/hh" --favorites "$tree/fav" --user bench "$@" >/dev/null
  cat "$work/rss"
}
baseline=$(peak_kb "$work/tiny")

median_ms() { # CASE COMMAND
  awk -F, -v name="$2" '$1 == name { printf "%.0f", $4 * 1000 }' "$results/$1.csv"
}

echo
echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
  "$runs runs a command, host baseline $baseline KB"
printf '| %-31s | %9s | %9s | %9s | %10s | %8s | %8s | %8s | %-15s | %-17s |\n' case \
  "floor ms" "write ms" "unison ms" "hotsync ms" "/ floor" "/ write" "/ unison" "calls / N+3C+8" \
  "peak RSS / text"
printf '|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..33})" "-----------" \
  "-----------" "-----------" "------------" "----------" "----------" "----------" \
  "-----------------" "-------------------"
ratio() { # A B: A / B, or - without B
  if [ -n "$2" ]; then awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; else echo -; fi
}
for name in nochange-20k nochange-20k-one-folder nochange-50k first-20k \
  handheld-overwrites-desktop-20k desktop-overwrites-handheld-20k delete-5k-of-20k \
  delete-10k-of-20k; do
  wanted "$name" || continue
  floor=$(median_ms "$name" floor)
  writeFloor=$(median_ms "$name" write-floor)
  unison=$(median_ms "$name" unison)
  sync=$(median_ms "$name" hotsync)
  callsColumn=
  rssColumn=
  case $name in
  nochange-20k) tree=$t20k ;;
  nochange-20k-one-folder) tree=$work/t20k1 ;;
  nochange-50k) tree=$work/t50k ;;
  *) tree= ;;
  esac
  if [ -n "$tree" ]; then
    read -r made expected < <(calls "$tree")
    callsColumn="$made / $expected"
    kb=$(peak_kb "$tree")
    text=$(cat "$tree/text")
    rssColumn=$(awk -v kb="$kb" -v base="$baseline" -v text="$text" \
      'BEGIN { printf "%.1f MB, %.2fx", (kb - base) / 1024, (kb - base) * 1024 / text }')
  fi
  printf '| %-31s | %9s | %9s | %9s | %10s | %8s | %8s | %8s | %-15s | %-17s |\n' "$name" \
    "$floor" "${writeFloor:--}" "${unison:--}" "$sync" "$(ratio "$sync" "$floor")" \
    "$(ratio "$sync" "$writeFloor")" "$(ratio "$sync" "$unison")" "$callsColumn" "$rssColumn"
done
for name in first-20k handheld-overwrites-desktop-20k desktop-overwrites-handheld-20k; do
  [ -f "$work/$name.writes" ] || continue
  awk -v name="$name" '{ files++; bytes += $1 }
    END { printf "%s writes %d files, %d bytes\n", name, files, bytes }' "$work/$name.writes"
done
echo
if [ -z "$only" ]; then awk -F, 'FNR == 1 { next } $1 == "hotsync" { split(FILENAME, p, "/"); sub(/\.csv$/, "", p[length(p)]);
  t[p[length(p)]] = $4 * 1000 }
  END {
    printf "one folder / 200 folders: %.2fx (goal 1.2x); 50k / 20k: %.2fx (goal 2.7x)\n",
      t["nochange-20k-one-folder"] / t["nochange-20k"], t["nochange-50k"] / t["nochange-20k"]
    printf "per deleted shortcut: %.1f us at 5k, %.1f us at 10k\n",
      (t["delete-5k-of-20k"] - t["nochange-20k"]) * 1000 / 5000,
      (t["delete-10k-of-20k"] - t["nochange-20k"]) * 1000 / 10000
  }' "$results"/*.csv
fi
[ -z "$wine" ] || measure_wine
echo "raw hyperfine output: $log"
