#!/usr/bin/env bash
# Installs what is missing, builds the three test suites and runs them:
#   native, native under AddressSanitizer and UndefinedBehaviorSanitizer, 32-bit Windows under wine.
# Ends with one summary line per suite and exits non-zero when any test failed.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/install-deps.sh" || exit 1

# Each suite is a preset of CMakePresets.json, built in build/SUITE.
cd "$root" || exit 1
suites=(${WEBTRAY_SUITES:-native asan win32})
summary=()
status=0
for suite in "${suites[@]}"; do
  dir="$root/build/$suite"
  echo "=== $suite: configure and build"
  mkdir -p "$dir"
  if ! cmake --preset "$suite" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"; summary+=("$suite: configure failed"); status=1; continue
  fi
  if ! cmake --build --preset "$suite" -j "$jobs"; then
    summary+=("$suite: build failed"); status=1; continue
  fi
  echo "=== $suite: test"
  log="$dir/ctest.log"
  ctest --preset "$suite" -j "$jobs" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  line=$(grep -E 'tests passed|tests failed' "$log" | tail -n 1)
  summary+=("$suite: ${line:-no tests ran}")
  [ "$rc" -eq 0 ] || status=1
done

echo
echo "=== summary"
printf '%s\n' "${summary[@]}"
exit $status
