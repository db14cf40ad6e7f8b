#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs each from its seed corpus in
# tests/fuzz/corpus for SECONDS seconds (default 20), one after the other or all at once with
# --parallel. The corpus grows in a copy under build/fuzz/corpus, never in the tree; a finding
# is kept as build/fuzz/findings/TARGET-crash-*. Ends with one line per target,
#   fuzz TARGET: RUNS runs in SECONDS s, COVERAGE edges, no finding
# and exits non-zero when a target found something or could not be built.
#   scripts/fuzz.sh [--parallel] [SECONDS] [TARGET...]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
dir="${WEBTRAY_FUZZ_BUILD:-$root/build/fuzz}"
parallel=0
if [ "${1:-}" = --parallel ]; then parallel=1; shift; fi
seconds="${1:-20}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pdb_file header_record category_list bookmark_record snapshot profile bookmark_file)

mkdir -p "$dir" && dir=$(cd "$dir" && pwd) || exit 1
# The fuzz preset of CMakePresets.json, in its own folder or in the one WEBTRAY_FUZZ_BUILD names.
configure=(--preset fuzz)
compile=(--preset fuzz)
if [ -n "${WEBTRAY_FUZZ_BUILD:-}" ]; then
  configure+=(-B "$dir")
  compile=("$dir" --target webtray_fuzz)
fi
if ! (cd "$root" && cmake "${configure[@]}") >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log"; echo "fuzz: configure failed"; exit 1
fi
if ! (cd "$root" && cmake --build "${compile[@]}" -j "$(nproc 2>/dev/null || echo 2)") \
    >"$dir/build.log" 2>&1; then
  tail -n 40 "$dir/build.log"; echo "fuzz: build failed"; exit 1
fi

mkdir -p "$dir/findings"
# The snapshot and profile targets write files for every input: in memory where there is room.
[ -z "${TMPDIR:-}" ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
# Runs one target; its libFuzzer output goes to build/fuzz/TARGET.log.
run_target() {
  local target=$1 corpus="$dir/corpus/$1"
  mkdir -p "$corpus"
  cp -n "$root/tests/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null
  # The browsers' files that the host's tests read seed the bookmark-file target too.
  [ "$target" = bookmark_file ] && cp -n "$root/tests/hotsync/bookmark_files/"*.html "$corpus/"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$dir/bin/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/findings/$target-" "$corpus" \
    >"$dir/$target.log" 2>&1
}

status=0
if [ $parallel -eq 1 ]; then
  for target in "${targets[@]}"; do run_target "$target" & done
  wait
else
  for target in "${targets[@]}"; do run_target "$target"; done
fi
for target in "${targets[@]}"; do
  log="$dir/$target.log"
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$')
  edges=$(grep -Eo 'cov: [0-9]+' "$log" | tail -n 1 | grep -Eo '[0-9]+')
  if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |does not hold|Test unit written' "$log"; then
    echo "fuzz $target: FINDING after ${runs:-?} runs, see $log and $dir/findings"
    status=1
  else
    echo "fuzz $target: ${runs:-?} runs in $seconds s, ${edges:-?} edges, no finding"
  fi
done
exit $status
