#!/usr/bin/env bash
# One input, one output: a scenario run through four HotSyncs (synchronize, handheld overwrites
# desktop, desktop overwrites handheld, synchronize) by the native hotsync and by hotsync.exe
# under wine, at one fixed time, must leave the same bytes after every step: the .pdb files,
# the conduit's folder (log.txt, the snapshot files), every file of the Favorites folder, and
# what hotsync printed.
#   cross_build_test.sh NATIVE_HOTSYNC WINDOWS_HOTSYNC SOURCE_DIR
# The differences that are expected, and the only ones tolerated, are written down in
# expected_differences below.
set -u
native_hotsync=$1 windows_hotsync=$2 source=$3

# One time for both builds: the generator's seed, log.txt's first line and the .pdb dates.
export WEBTRAY_FIXED_TIME=1766379400 TZ=UTC LC_ALL=C.UTF-8
work=$(mktemp -d "${TMPDIR:-/tmp}/webtray-cross.XXXXXX")
mkdir "$work/prefix"
export WEBTRAY_WINE_PREFIX=$work/prefix
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Both builds run in this one folder, so that the paths they name are the same paths.
run=$work/run
windows_run=$(printf 'Z:%s' "$run" | tr / '\\')
steps=(synchronize handheld-overwrites-desktop desktop-overwrites-handheld synchronize)

# The expected differences between the two builds' outputs (names on disk are not one: both
# write them in UTF-8, natively the POSIX layer, under wine wine itself):
# 1. log.txt's line after its first (and the empty line that follows it) names the Favorites
#    folder in each build's own style: "Favorites folder=/…/run/favorites/" and "Favorites folder=Z:\…\run\favorites\".
# 2. A path below the run folder that hotsync prints: natively "/…/run/…", under wine
#    "Z:\…\run\…"; from the run folder to the end of its line the Windows spelling is turned
#    into the native one before the printed output is compared.
# 3. The shortcut stamps (shortcuts.stamps) are left out: each build keeps what its own listing
#    says of a file (natively the inode and the status-change time, on Windows the creation
#    time), and which shortcuts are old enough to be kept depends on those times.
expected_log_line() { # expected_log_line native|windows
  if [ "$1" = native ]; then
    printf 'Favorites folder=%s/favorites/\r' "$run"
  else
    printf 'Favorites folder=%s\\favorites\\\r' "$windows_run"
  fi
}
native_spelling_of_printed() {
  perl -pe 'BEGIN { ($w, $n) = (shift, shift) } s/\Q$w\E([^\r\n]*)/$n . ($1 =~ tr|\\|\/|r)/ge' \
    "$windows_run" "$run"
}

# Renames every name below folder from one character set to the other, deepest first: the input
# is written below in Windows-1252, as the handheld's texts are given, and holds its names in
# UTF-8, as a Linux disk holds them.
recode_names() { # recode_names FOLDER FROM TO
  find "$1" -mindepth 1 -depth -print0 | while IFS= read -r -d '' path; do
    local name=${path##*/} recoded
    recoded=$(printf '%s' "$name" | iconv -f "$2" -t "$3") || { echo "cannot recode $path"; return 1; }
    [ "$recoded" = "$name" ] || mv -- "$path" "${path%/*}/$recoded"
  done
}

# The input, in the native spelling. The handheld is made once by the native handheld tools and
# given to both builds as it is.
shortcut() { # shortcut PATH URL
  mkdir -p "$(dirname "$work/input/favorites/$1")"
  printf '[InternetShortcut]\r\nURL=%s\r\n' "$2" >"$work/input/favorites/$1.url"
}
make_input() {
  local hh=$work/input/handheld
  mkdir -p "$work/input/handheld" "$work/input/favorites" "$work/input/data"
  add() { "$native_hotsync" handheld add "$hh" "$@" >/dev/null || fail "handheld add $*"; }
  "$native_hotsync" handheld init "$hh" >/dev/null || fail "handheld init"
  local news='Actualités' reserved='Names: <reserved>'
  # Latin-1 names, and texts 3 to 5, given in UTF-8 as a terminal gives them (LC_ALL above).
  add "$news" 'Élysée' http://elysee.example/ "third" "fourth" "fifth"
  add "$news" 'Café Müller' http://cafe.example/ "" 'clé' ""
  add "$news" 'Ñandú' http://nandu.example/
  add "$news" 'Þórr' http://thor.example/ "" "" '¿qué?'
  # Names that file names cannot hold as they are, and names that Windows takes for devices.
  add "$reserved" 'a:b' http://colon.example/
  add "$reserved" 'what?' http://question.example/
  add "$reserved" '50% off' http://percent.example/
  add "$reserved" '<tag>' http://angle.example/
  add "$reserved" 'back\slash' http://backslash.example/
  add "$reserved" 'pipe|' http://pipe.example/
  add "$reserved" 'star*' http://star.example/
  add "$reserved" 'say "hi"' http://quote.example/
  add "$reserved" 'slash/here' http://slash.example/
  add "$reserved" 'aux' http://aux.example/
  add "$reserved" 'com1' http://com1.example/
  add "$reserved" 'Notes.' http://dot.example/
  add unfiled 'Handheld One' http://one.handheld.example/
  add unfiled 'Straße' http://strasse.example/
  # The desktop: shortcuts in the root, a folder that takes part, one that does not.
  shortcut $'Z\xfcrich' http://zurich.example/
  shortcut 'Desk Root' http://root.desk.example/
  shortcut 'Long' "http://long.example/$(printf 'x%.0s' $(seq 380))"
  shortcut $'\xd8rsted' http://orsted.example/
  shortcut 'Desk/Alpha' http://alpha.example/
  shortcut 'Desk/Beta' http://beta.example/
  shortcut $'Desk/Cr\xe8me br\xfbl\xe9e' http://creme.example/
  shortcut 'Desk/Delta' http://delta.example/
  shortcut 'Desk/Epsilon' http://epsilon.example/
  shortcut 'Desk/Zeta' http://zeta.example/
  shortcut 'Private/Bank' http://bank.example/
  shortcut 'Private/Doctor' http://doctor.example/
  shortcut $'Private/\xdcberweisung' http://transfer.example/
  printf '[Web Tray]\r\nSynchronize=0\r\n' >"$work/input/favorites/Private/desktop.ini"
  recode_names "$work/input/favorites" WINDOWS-1252 UTF-8 || fail "input names"
}

# Runs hotsync of one build with the data folder and the handheld of the run folder.
hotsync_of() { # hotsync_of native|windows WORDS...
  local build=$1
  shift
  if [ "$build" = native ]; then
    "$native_hotsync" --data "$run/data" "$@"
  else
    "$source/scripts/wine-run.sh" "$windows_hotsync" --data "$windows_run\\data" "$@"
  fi
}

# The four steps of one build, each step's folder and printed output kept in out/BUILD/N.
run_build() { # run_build native|windows
  local build=$1 step=0 folder
  rm -rf "$run"
  cp -a "$work/input" "$run"
  [ "$build" = native ] && folder=$run || folder=$windows_run
  local sep=/
  [ "$build" = native ] || sep='\'
  hotsync_of "$build" conduits register WTRY "Web Tray.dll" --remote-db WebTrayDBMain \
    --local-file WebTray.txt --name "Web Tray" >/dev/null || fail "$build: register"
  for action in "${steps[@]}"; do
    step=$((step + 1))
    local out=$work/out/$build/$step
    mkdir -p "$out"
    hotsync_of "$build" sync --handheld "$folder${sep}handheld" --favorites "$folder${sep}favorites" \
      --user Tester --action "$action" >"$out/stdout" 2>"$out/stderr"
    echo $? >"$out/exit"
    cp -a "$run/handheld" "$run/favorites" "$out/"
    cp -a "$run/data/Tester/Web Tray" "$out/conduit"
    rm -f "$out/conduit/shortcuts.stamps"
  done
}

# Compares one step's outputs of both builds, with the expected differences applied.
compare_step() { # compare_step N
  local n=$1 native=$work/out/native/$1 windows=$work/out/windows/$1 what="step $1 (${steps[$1 - 1]})"
  for build in native windows; do
    local log=$work/out/$build/$n/conduit/log.txt line
    line=$(sed -n 3p "$log")
    [ "$line" = "$(expected_log_line $build)" ] || fail "$what: $build log.txt line 3 is \"$line\""
    sed -i '3s/.*/Favorites folder=(as each build spells it)\r/' "$log"
  done
  native_spelling_of_printed <"$windows/stdout" >"$windows/stdout.native"
  native_spelling_of_printed <"$windows/stderr" >"$windows/stderr.native"
  mv "$windows/stdout.native" "$windows/stdout"
  mv "$windows/stderr.native" "$windows/stderr"
  if ! diff -r "$native" "$windows" >"$work/diff" 2>&1; then
    fail "$what: the builds' outputs differ (< native, > Windows):"
    head -n 60 "$work/diff"
  fi
  # Every file whose bytes differ, byte by byte, as diff -r names text and binary alike.
  (cd "$native" && find . -type f -print0) | while IFS= read -r -d '' file; do
    if [ -f "$windows/$file" ] && ! cmp -s "$native/$file" "$windows/$file"; then
      echo "  $file differs; first differing bytes (offset, native, Windows, octal):"
      cmp -l "$native/$file" "$windows/$file" | head -n 5
    fi
  done
}

make_input
run_build native
run_build windows
for n in $(seq ${#steps[@]}); do
  compare_step "$n"
done
# The scenario must do what it is for on both builds: database names drawn, every step done.
names=$(ls "$work/out/native/4/handheld" | tr '\n' ' ')
case "$names" in
*WebTray?????DB.pdb*) ;;
*) fail "no drawn category database on the handheld: $names" ;;
esac
for n in $(seq ${#steps[@]}); do
  [ "$(cat "$work/out/native/$n/exit")" = 0 ] || fail "step $n: native hotsync exited $(cat "$work/out/native/$n/exit")"
done
if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the native and the Windows build wrote the same bytes in all ${#steps[@]} steps"
