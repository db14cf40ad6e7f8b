#!/usr/bin/env bash
# Runs the crash-point and fault-point loops at every k, natively and under the sanitizers,
# where the test command runs an even spread of them to keep within its time. Takes about a
# quarter of an hour natively on one core, several times that under the sanitizers.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
"$root/scripts/install-deps.sh" native || exit 1
status=0
cd "$root" || exit 1
for suite in native asan; do
  cmake --preset "$suite" >/dev/null &&
    cmake --build --preset "$suite" -j "$jobs" --target crash_points_tests fault_points_tests \
      >/dev/null || { echo "$suite: build failed"; status=1; continue; }
  WEBTRAY_POINTS=all ctest --preset "$suite" -j "$jobs" -R '^(crash|fault)_points_tests$' ||
    status=1
done
exit $status
