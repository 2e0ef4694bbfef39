#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR with the prefix /usr and checks what landed there.
set -euo pipefail

build=$1
stage=$(mktemp -d "${TMPDIR:-/tmp}/lunamere-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT
fail() {
  echo "install_test: $*" >&2
  exit 1
}

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"

for program in bin/lunamere libexec/xscreensaver/lunamere; do
  [ -x "$root/$program" ] || fail "$program is missing or not executable"
done
cmp -s "$root/bin/lunamere" "$root/libexec/xscreensaver/lunamere" ||
  fail "the hack is not the program"
"$root/libexec/xscreensaver/lunamere" --version | grep -q '^Lunamere Seaside Screensaver$' ||
  fail "the installed hack does not run"

xml="$root/share/xscreensaver/config/lunamere.xml"
[ -f "$xml" ] || fail "share/xscreensaver/config/lunamere.xml is missing"
if command -v xmllint >/dev/null; then
  xmllint --noout "$xml" || fail "lunamere.xml is not well formed"
fi
for wanted in '<command arg="--root"/>' 'arg-set="--fps"' 'arg-unset="--no-clock"' \
  'arg-unset="--no-sound"' '<select id="speed">' 'arg-set="--speed slow"' \
  'arg-set="--speed fast"' '<_description>'; do
  grep -qF -- "$wanted" "$xml" || fail "lunamere.xml lacks $wanted"
done

desktop="$root/share/applications/screensavers/lunamere.desktop"
[ -f "$desktop" ] || fail "share/applications/screensavers/lunamere.desktop is missing"
grep -qx 'Exec=/usr/libexec/xscreensaver/lunamere --root' "$desktop" ||
  fail "the desktop entry does not run the installed hack"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
fi

page="$root/share/man/man6/lunamere.6"
[ -f "$page" ] || fail "share/man/man6/lunamere.6 is missing"
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "USING IT AS YOUR SCREEN SAVER" FILES; do
  grep -qx "$heading" <<<"$rendered" || fail "the rendered page lacks the section $heading"
done
grep -qF 'lunamere --root' <<<"$rendered" || fail "the rendered page lacks the programs: line"
echo "installed and checked under $stage"
