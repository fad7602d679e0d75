#!/usr/bin/env bash
# Installs every Debian 12 package Fossil Fares needs to build, test and run headless, and any packages named
# on its command line (scripts/web.sh names the browser build's). Safe to run again: it does nothing when
# everything is installed, and otherwise updates the package lists and installs what is missing.
#   bash scripts/install-deps.sh [PACKAGE...]
set -euo pipefail

packages=(
  # compilers and build tools
  g++ cmake ninja-build pkg-config ccache clang clang-format libclang-rt-14-dev
  # libraries the game builds on
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libbullet-dev libsqlite3-dev nlohmann-json3-dev
  zlib1g-dev libfontconfig-dev libfribidi-dev
  # fonts: Latin, Greek and Cyrillic; Chinese and Japanese; Arabic, Hebrew and Devanagari (the text tests draw
  # each)
  fonts-dejavu-core fonts-wqy-microhei fonts-noto-core
  # OpenGL through Mesa (software rendering works without a GPU)
  libgl1-mesa-dri libegl1 libegl-dev libgl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the Debian package: cpack's dependency scan (dpkg-shlibdeps and file), the hardening flags
  # (dpkg-buildflags), and the install test's checks of the package, desktop entry, metainfo and manual page
  dpkg-dev file lintian desktop-file-utils appstream man-db
  # the browser game's tests: headless Chromium, driven from Node by the npm packages of tests/web
  chromium
)
# Node and npm from Debian unless a newer Node (with its own npm) is installed already.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are installed"
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
# Waits for another apt run (such as a second build script) instead of failing on its lock.
apt() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }
apt update
apt install -y --no-install-recommends "${missing[@]}"
