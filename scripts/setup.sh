#!/usr/bin/env bash
# Installs every Debian package that building, testing and regenerating Lunamere needs.
# Idempotent: when everything is already there it prints nothing and installs nothing.
# With --windows it installs only what cross-building Lunamere.scr and running it under Wine needs
# (kept out of the default set: the README's first command stays quick).
set -euo pipefail

if [ "${1:-}" = "--windows" ]; then
  windows_packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 xvfb xauth xdotool
    x11-utils imagemagick cmake ninja-build)
  # Wine's own fonts (MS Sans Serif, Tahoma), which the settings dialog is drawn in.
  windows_packages+=(fonts-wine)
  missing=()
  for p in "${windows_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && exit 0
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  exit 0
fi

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core fonts-dejavu-extra
  libjpeg62-turbo-dev libfltk1.3-dev libmpg123-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils xfonts-base libpng-dev
  clang libclang-rt-14-dev
  libmp3lame-dev
)

# The screen-saver daemon the hack's end-to-end test runs, kept as package files (downloaded, never
# installed) in this folder; the test unpacks them into a scratch folder and downloads nothing.
daemon_cache=/var/cache/lunamere/debs
daemon_packages=(xscreensaver xscreensaver-data x11-xserver-utils)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
uncached=()
for p in "${daemon_packages[@]}"; do
  compgen -G "$daemon_cache/${p}_*.deb" >/dev/null || uncached+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#uncached[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing[@]} -ne 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ ${#uncached[@]} -ne 0 ]; then
  $sudo mkdir -p "$daemon_cache"
  # Without them only that one test is skipped, so a failed download does not fail the setup.
  (cd "$daemon_cache" && $sudo apt-get download -qq "${uncached[@]}" 2>/dev/null) ||
    echo "setup.sh: could not download ${uncached[*]} into $daemon_cache" >&2
fi
