#!/usr/bin/env bash
# A native install into a temporary prefix, moved elsewhere, then used alone: what it holds,
# the run paths of its binaries, a handheld made, the conduit registered and a HotSync run from
# it in a clean environment, the bash completion and the manual pages.
#   install_test.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/webtray-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect() { # expect WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    fail "$1"; echo "--- expected"; echo "$2"; echo "--- actual"; echo "$3"
  fi
}

if ! cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1
fi
# The prefix is moved before anything runs from it: nothing may lead back to where it was made,
# nor to the build folder.
mv "$work/prefix" "$work/moved"
prefix=$work/moved
libdir=$(cd "$prefix" && echo lib*/webtray)

expect "what the install holds" "bin/hotsync -> ../$libdir/hotsync
bin/webtray-install -> ../$libdir/webtray-install
$libdir/Web Tray.so
$libdir/hotsync
$libdir/libCONDMGR.so
$libdir/libHSLOG20.so
$libdir/libPalmCmn.so
$libdir/libSYNC20.so
$libdir/libpalmcore.so
$libdir/webtray-install
share/bash-completion/completions/hotsync
share/man/man1/hotsync.1.gz
share/man/man1/webtray-install.1.gz" "$(cd "$prefix" && find . ! -type d | LC_ALL=C sort |
  while read -r f; do
    if [ -L "$f" ]; then echo "${f#./} -> $(readlink "$f")"; else echo "${f#./}"; fi
  done)"

for binary in "$prefix/$libdir"/*; do
  paths=$(readelf -d "$binary" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\1 \2/p')
  case "$(basename "$binary")" in
    libCONDMGR.so|libPalmCmn.so|libpalmcore.so) wanted="" ;; # they need no library of ours
    *) wanted="RUNPATH \$ORIGIN" ;;
  esac
  [ -z "$paths" ] || [ "$paths" = "RUNPATH \$ORIGIN" ] || fail "$binary has the run path $paths"
  [ -z "$wanted" ] || [ "$paths" = "$wanted" ] || fail "$binary has no run path \$ORIGIN"
done
for binary in hotsync "Web Tray.so"; do
  ours=$(ldd "$prefix/$libdir/$binary" | grep -E 'lib(palmcore|SYNC20|HSLOG20|PalmCmn|CONDMGR)')
  outside=$(grep -v "=> $prefix/$libdir/" <<<"$ours")
  [ -n "$ours" ] && [ -z "$outside" ] || fail "$binary finds the stand-in libraries elsewhere: $ours"
done

# As a user with the prefix on the PATH and nothing else: the data folder is the default one.
home=$work/home
mkdir -p "$home/Favorites/Reading"
printf '[InternetShortcut]\r\nURL=%s\r\n' "https://www.gutenberg.org/" \
  >"$home/Favorites/Reading/Project Gutenberg.url"
as_user() {
  env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" LANG=C.UTF-8 "$@" >>"$work/run.log" 2>&1 ||
    { fail "$* exited $?"; cat "$work/run.log"; }
}
as_user hotsync handheld init "$home/palm"
as_user hotsync handheld add "$home/palm" News "Debian" "https://www.debian.org/"
as_user hotsync conduits register WTRY "Web Tray.dll" --remote-db WebTrayDBMain \
  --local-file WebTray.txt --name "Web Tray"
as_user hotsync sync --handheld "$home/palm" --favorites "$home/Favorites" --user Me
as_user webtray-install --help
# The installer from the user's home, which holds no library: it takes the one beside it, in
# HotSync Manager's folder, and an uninstall keeps that one.
(cd "$home" && as_user webtray-install install --yes && as_user webtray-install uninstall &&
  as_user webtray-install install)
[ -f "$prefix/$libdir/Web Tray.so" ] || fail "the installer deleted the library it installs from"
grep -q '^WTRY ' <(env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" hotsync conduits list) ||
  fail "webtray-install did not register the conduit again"

[ -f "$home/.local/share/webtray-hotsync/conduits.txt" ] || fail "no registrations in the default data folder"
[ -f "$home/.local/share/webtray-hotsync/Me/Web Tray/log.txt" ] || fail "the conduit kept no log"
expect "the handheld's bookmark on the desktop" "URL=https://www.debian.org/" \
  "$(tr -d '\r' <"$home/Favorites/News/Debian.url" 2>/dev/null | grep '^URL=')"
grep -q 'Project Gutenberg' <(env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" \
  hotsync handheld list "$home/palm") || fail "the desktop's bookmark did not reach the handheld"

# The completion, as bash calls it: the words so far and the replies.
while IFS='|' read -r line replies; do
  actual=$(bash -c 'source "$1"; read -ra COMP_WORDS <<<"$2"; [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _hotsync; echo "${COMPREPLY[*]}"' _ \
    "$prefix/share/bash-completion/completions/hotsync" "$line")
  expect "completion of \"$line\"" "$replies" "$actual"
done <<'EOF'
hotsync ha|handheld
hotsync --data dir f|favorites
hotsync handheld re|remove rename-category restore
hotsync sync --act|--action
hotsync sync --action h|handheld-overwrites-desktop
hotsync sync --action = d|desktop-overwrites-handheld do-nothing
hotsync --data = dir handheld ad|add
hotsync sync --user Me --dry|--dry-run
hotsync conduits |register list remove configure
hotsync handheld init --version 2 --fl|--flags
EOF

# The manual pages: groff reads them without a warning.
if command -v groff >/dev/null; then
  for page in "$prefix"/share/man/man1/*.gz; do
    warnings=$(gzip -dc "$page" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  done
fi

[ $failures -eq 0 ] || exit 1
echo "the install works from $prefix alone"
