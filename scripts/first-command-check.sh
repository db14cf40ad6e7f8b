#!/usr/bin/env bash
# Runs the README's first command, scripts/quickstart.sh, as a new user would: in a fresh clone
# of the commit checked out here (no build/, no example/), twice. The first run must end with
# both sides shown; the second must change no bookmark on either side, in what the HotSync says
# and in what both sides hold. Prints what it checked; exits 1 on any difference.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/webtray-first-command.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "first command: $*"; exit 1; }

git clone -q "$root" "$work/clone" || fail "cannot clone $root"
git -C "$work/clone" checkout -q "$(git -C "$root" rev-parse HEAD)" || fail "cannot check out HEAD"
[ ! -e "$work/clone/build" ] || fail "a fresh clone has a build/ folder"

# Both sides as quickstart.sh shows them, from "=== the handheld" on.
sides() { sed -n '/^=== the handheld/,$p' "$1"; }

for run in 1 2; do
  echo "=== first command, run $run: scripts/quickstart.sh in a fresh clone"
  (cd "$work/clone" && scripts/quickstart.sh) >"$work/run$run.log" 2>&1 ||
    { tail -n 40 "$work/run$run.log"; fail "run $run failed"; }
done
grep -q '^=== the Favorites folder' "$work/run1.log" || fail "run 1 does not show the Favorites folder"
grep -q '^category ' "$work/run1.log" || fail "run 1 shows no category on the handheld"
changes=$(sed -n '/^=== HotSync/,/^=== the handheld/p' "$work/run2.log" | grep -E '^  (handheld|desktop ):')
[ "$changes" = "$(printf '  handheld: no bookmark changed\n  desktop : no bookmark changed')" ] ||
  { echo "$changes"; fail "run 2 changed bookmarks"; }
if ! diff <(sides "$work/run1.log") <(sides "$work/run2.log"); then
  fail "both sides differ after run 2 (< run 1, > run 2)"
fi
echo "first command: ran twice on a fresh clone; the second run changed no bookmark"
