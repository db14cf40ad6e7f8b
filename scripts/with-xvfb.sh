#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), for the tests and screenshots that
# open windows; the display goes when the command ends, and the command's exit code is ours.
#   with-xvfb.sh COMMAND [ARGUMENTS...]
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/webtray-xvfb.XXXXXX")
# Xvfb picks a free display itself and writes its number to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  sleep 0.1
done
number=$(tr -d '[:space:]' <"$dir/display")
if [ -z "$number" ]; then
  echo "with-xvfb: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
"$@"
