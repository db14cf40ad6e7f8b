#!/usr/bin/env bash
# Installs what is missing, builds the three test suites and runs them:
#   native, native under AddressSanitizer and UndefinedBehaviorSanitizer, 32-bit Windows under wine.
# Ends with one summary line per suite and exits non-zero when any test failed.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/install-deps.sh" || exit 1

declare -A flags=(
  [native]="-DCMAKE_BUILD_TYPE=Debug"
  [asan]="-DCMAKE_BUILD_TYPE=Debug -DWEBTRAY_SANITIZE=ON"
  [win32]="-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-i686.cmake"
)
suites=(${WEBTRAY_SUITES:-native asan win32})
summary=()
status=0
for suite in "${suites[@]}"; do
  dir="$root/build/$suite"
  echo "=== $suite: configure and build"
  mkdir -p "$dir"
  if ! cmake -S "$root" -B "$dir" ${flags[$suite]} >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"; summary+=("$suite: configure failed"); status=1; continue
  fi
  if ! cmake --build "$dir" -j "$jobs"; then
    summary+=("$suite: build failed"); status=1; continue
  fi
  echo "=== $suite: test"
  log="$dir/ctest.log"
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  line=$(grep -E 'tests passed|tests failed' "$log" | tail -n 1)
  summary+=("$suite: ${line:-no tests ran}")
  [ "$rc" -eq 0 ] || status=1
done

echo
echo "=== summary"
printf '%s\n' "${summary[@]}"
exit $status
