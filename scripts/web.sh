#!/usr/bin/env bash
# The browser game.
#   bash scripts/web.sh          build it into build-web/ (the game, then the page)
#   bash scripts/web.sh page     put the page (web/: shell, phone glue, manifest) into build-web/, draw its icons
#                                with the game's own icon tool, and compress every file ahead of time
#   bash scripts/web.sh serve [--port N] [--host ADDRESS]
#                                serve build-web/ on 127.0.0.1 (another address only when --host names it)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
out="$root/build-web"

page() {
  mkdir -p "$out/icons"
  cp web/index.html web/phone.js web/phone.css web/manifest.webmanifest "$out/"
  # The icons come from the desktop build's icon tool (the art code runs natively at build time).
  if [ ! -x build/tools/app_icon/ff_app_icon ]; then
    if [ -f build/CMakeCache.txt ]; then cmake -S . -B build; else cmake -S . -B build -G Ninja; fi
    cmake --build build --target ff_app_icon
  fi
  build/tools/app_icon/ff_app_icon "$out/icons" org.fossilfares.FossilFares 64 180 192 512
  node web/precompress.mjs "$out"
}

case "${1:-build}" in
  build | page) page ;;
  serve)
    shift
    exec node web/serve.mjs --root "$out" "$@"
    ;;
  *)
    echo "usage: bash scripts/web.sh [build | page | serve [--port N] [--host ADDRESS]]" >&2
    exit 2
    ;;
esac
