#!/usr/bin/env bash
# Installs every Debian package that building, testing and regenerating Lunamere needs.
# Idempotent: when everything is already there it prints nothing and installs nothing.
set -euo pipefail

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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
