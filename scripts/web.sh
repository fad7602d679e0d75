#!/usr/bin/env bash
# The browser build.
#   bash scripts/web.sh          installs what is missing, builds the libraries (once per version, in a cache outside
#                                the clone) and the game into build-web/, its page into build-web/web (icons drawn,
#                                files compressed ahead of time)
#   bash scripts/web.sh serve    serves build-web/ on 127.0.0.1 with the headers the page needs (arguments go to
#                                web/serve.mjs)
#   bash scripts/web.sh test     runs the browser tests (tests/web/run.mjs) against build-web/
#   bash scripts/web.sh measure  download sizes, page load to the menu, level 1 and a frame compared with the
#                                desktop build's (build/app/fossilfares, when built) in headless Chromium
#
# The libraries are built from Debian's source packages with Debian's Emscripten. They live in
# ${FF_WEB_CACHE:-$HOME/.cache/fossilfares-web}, one folder per package, version and flags, so a fresh clone
# and CI on the same machine build them only once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# What the browser build needs besides the desktop's packages (install-deps.sh installs both: the build also
# makes the desktop's icon tool, and the source packages need its dpkg-dev; Chromium, Node and the fonts are
# the desktop list's already).
web_packages=(emscripten tcl make fonttools)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "web: need root or sudo to install Debian packages" >&2
    exit 1
  fi
  as_root=(sudo)
fi
apt() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }

install_packages() { bash "$root/scripts/install-deps.sh" "${web_packages[@]}"; }

# Source packages come from the machine's own archive: a deb-src twin of its deb entries, written once.
src_list=/etc/apt/sources.list.d/fossilfares-web-src.sources
enable_sources() {
  if apt-get source --print-uris libsdl2 2>/dev/null | grep -q "\.dsc'"; then return; fi
  local from=/etc/apt/sources.list.d/debian.sources
  if [ ! -f "$from" ]; then
    echo "web: no $from to take the archive's address from; add a deb-src entry for Debian 12 by hand" >&2
    exit 1
  fi
  echo "web: adding the source entries of $from as $src_list"
  sed 's/^Types:.*/Types: deb-src/' "$from" | "${as_root[@]}" tee "$src_list" >/dev/null
  apt update
}

cache="${FF_WEB_CACHE:-$HOME/.cache/fossilfares-web}"
lib_flags="-O2 -pthread -fexceptions"

# The version apt would fetch for a source package, without fetching it.
source_version() {
  apt-get source --print-uris "$1" 2>/dev/null | sed -n "s/^'[^']*' \([^ ]*\)\.dsc .*/\1/p" | head -n1 |
    sed 's/^[^_]*_//'
}

# unpack PKG DIR: the unpacked source of PKG in DIR (downloads and unpacks once).
unpack() {
  local pkg=$1 dir=$2
  [ -f "$dir/.unpacked" ] && return
  rm -rf "$dir" "$dir.dl"
  mkdir -p "$dir.dl"
  (cd "$dir.dl" && apt-get source --download-only "$pkg" >/dev/null && dpkg-source --no-check -x ./*.dsc src >/dev/null)
  mv "$dir.dl/src" "$dir"
  rm -rf "$dir.dl"
  touch "$dir/.unpacked"
}

prefixes=()
# build_lib PKG FUNCTION: PKG's version built by FUNCTION SRC PREFIX into a prefix of its own, kept under a key of
# the package's version, the compiler's version, the flags and the prefixes it builds on.
build_lib() {
  local pkg=$1 fn=$2 version key prefix src
  version=$(source_version "$pkg")
  if [ -z "$version" ]; then
    echo "web: apt knows no source package $pkg" >&2
    exit 1
  fi
  key=$(printf '%s\n' "$version" "$emcc_version" "$lib_flags" "${prefixes[@]}" "$(declare -f "$fn")" | sha256sum | cut -c1-12)
  prefix="$cache/lib/$pkg-$version-$key"
  if [ ! -f "$prefix/.built" ]; then
    echo "web: building $pkg $version (kept in $prefix)"
    src="$cache/src/$pkg-$version"
    unpack "$pkg" "$src"
    rm -rf "$prefix" "$cache/work/$pkg"
    mkdir -p "$cache/work/$pkg"
    if ! "$fn" "$src" "$prefix" "$cache/work/$pkg" >"$cache/work/$pkg.log" 2>&1; then
      tail -n 40 "$cache/work/$pkg.log" >&2
      echo "web: building $pkg failed; the whole log is $cache/work/$pkg.log" >&2
      exit 1
    fi
    touch "$prefix/.built"
    rm -rf "$cache/work/$pkg"
  fi
  prefixes+=("$prefix")
}

joined_prefixes() {
  local IFS=';'
  echo "${prefixes[*]}"
}

em_cmake() {
  local src=$1 prefix=$2 work=$3
  shift 3
  emcmake cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$lib_flags" -DCMAKE_CXX_FLAGS="$lib_flags" \
    -DCMAKE_PREFIX_PATH="$(joined_prefixes)" -DCMAKE_FIND_ROOT_PATH="$(joined_prefixes)" "$@"
  cmake --build "$work" -j "${FF_WEB_JOBS:-4}"
  cmake --install "$work"
}

lib_zlib() {
  local src=$1 prefix=$2 work=$3 f
  mkdir -p "$prefix/include" "$prefix/lib"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr \
    zutil; do
    emcc $lib_flags -DHAVE_UNISTD_H -c "$src/$f.c" -o "$work/$f.o"
  done
  emar rcs "$prefix/lib/libz.a" "$work"/*.o
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

lib_sqlite() {
  local src=$1 prefix=$2 work=$3
  # The amalgamation is generated on the host, then compiled for the browser.
  (cd "$work" && "$src/configure" --disable-tcl >/dev/null && make sqlite3.c)
  mkdir -p "$prefix/include" "$prefix/lib"
  emcc $lib_flags -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -c "$work/sqlite3.c" -o "$work/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3.h" "$prefix/include/"
  [ -f "$work/sqlite3ext.h" ] && cp "$work/sqlite3ext.h" "$prefix/include/" || cp "$src/src/sqlite3ext.h" "$prefix/include/"
}

lib_sdl2() {
  em_cmake "$@" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON
}

lib_freetype() {
  # With the zlib built here: without one, FreeType compiles its own copy, which clashes with it at link.
  em_cmake "$@" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

lib_ttf() {
  em_cmake "$@" -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
}

lib_mixer() {
  em_cmake "$@" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF
}

lib_bullet() {
  em_cmake "$@" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF \
    -DINSTALL_LIBS=ON
}

lib_json() {
  em_cmake "$@" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

setup_emscripten() {
  emcc_version=$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null | tr -d '"' || true)
  [ -n "$emcc_version" ] || emcc_version=$(emcc --version | head -n1)
  # Debian's system cache is frozen (its ports would download): a writable copy per compiler version.
  export EM_CACHE="$cache/emcache-$emcc_version"
  if [ ! -f "$EM_CACHE/.copied" ]; then
    rm -rf "$EM_CACHE"
    mkdir -p "$cache"
    cp -r /usr/share/emscripten/cache "$EM_CACHE"
    touch "$EM_CACHE/.copied"
  fi
  export EM_FROZEN_CACHE=
  # Node from outside Debian does not look in Debian's module folder, where Emscripten's tools are.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
}

build() {
  install_packages
  enable_sources
  setup_emscripten
  build_lib zlib lib_zlib
  build_lib sqlite3 lib_sqlite
  build_lib nlohmann-json3 lib_json
  build_lib bullet lib_bullet
  build_lib libsdl2 lib_sdl2
  build_lib freetype lib_freetype
  build_lib libsdl2-ttf lib_ttf
  build_lib libsdl2-mixer lib_mixer

  # Library folders found by an earlier configure stay in its cache: new libraries start it afresh.
  if [ -f build-web/CMakeCache.txt ] && [ "$(cat build-web/.libraries 2>/dev/null)" != "$(joined_prefixes)" ]; then
    rm -rf build-web/CMakeCache.txt build-web/CMakeFiles
  fi
  # The page has no fontconfig and no FriBidi: it draws the typeface's packed files.
  local configure=(emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DFF_BUILD_TESTS=OFF
    -DFF_BUILD_BENCH=OFF -DFF_HARDENING=OFF -DFF_SYSTEM_FONTS=OFF -DFF_WEB_PREFIXES="$(joined_prefixes)")
  [ -f build-web/CMakeCache.txt ] || configure+=(-G Ninja)
  "${configure[@]}"
  joined_prefixes >build-web/.libraries
  cmake --build build-web -j "${FF_WEB_JOBS:-4}" --target fossilfares
  page
  echo "web: the page is build-web/web/index.html; serve it with: bash scripts/web.sh serve"
}

# The page's icons, drawn by the desktop build's icon tool (the game's art code runs natively at build time),
# and every file of the page compressed ahead of time (NAME.br, NAME.gz), which the server sends to a browser
# that accepts them; prints what a phone downloads.
page() {
  local out=build-web/web
  if [ ! -x build/tools/app_icon/ff_app_icon ]; then
    if [ -f build/CMakeCache.txt ]; then cmake -S . -B build; else cmake -S . -B build -G Ninja; fi
    cmake --build build --target ff_app_icon
  fi
  build/tools/app_icon/ff_app_icon "$out/icons" org.fossilfares.FossilFares 64 180 192 512
  node web/precompress.mjs "$out"
}

case "${1:-build}" in
  build)
    build
    ;;
  serve)
    shift
    install_packages
    exec node web/serve.mjs "$@"
    ;;
  test)
    shift
    install_packages
    exec node tests/web/run.mjs "$@"
    ;;
  measure)
    # Sizes, load times and a level in headless Chromium (tools/web/measure.mjs); its browser driver is
    # installed from npm into the cache.
    shift
    install_packages
    if [ ! -d "$cache/node/node_modules/puppeteer-core" ]; then
      mkdir -p "$cache/node"
      npm install --prefix "$cache/node" --no-audit --no-fund puppeteer-core >/dev/null
    fi
    desktop=()
    [ -x build/app/fossilfares ] && desktop=(--desktop build/app/fossilfares)
    FF_WEB_NODE_MODULES="$cache/node/node_modules" exec node tools/web/measure.mjs "${desktop[@]}" "$@"
    ;;
  *)
    echo "usage: bash scripts/web.sh [build|serve|test|measure] [arguments]" >&2
    exit 2
    ;;
esac
