#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run, when any is missing.
set -euo pipefail
source "$(dirname "$0")/lib/packages.sh"

packages=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev libsqlite3-dev libfmt-dev libcli11-dev libtomlplusplus-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libepoxy-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libimgui-dev libstb-dev libfreetype-dev libpng-dev libopenal-dev libopenal1
  xvfb xauth
  # checking the desktop entry, the AppStream metainfo and the icon's PNG sizes
  appstream desktop-file-utils librsvg2-bin
)

install_missing "${packages[@]}"
