#!/usr/bin/env bash
# Builds the native tree and runs the benchmarks of bench/, printing their numbers.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target hotsync_bench >/dev/null
"$build/bin/hotsync_bench" "$@"
