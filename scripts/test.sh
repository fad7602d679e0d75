#!/usr/bin/env bash
# Installs what is missing, checks the layering of the includes and the format of the sources, builds
# everything (game, tests and benchmarks) into build/ with warnings as errors and runs every test; builds the
# browser game into build-web/ and runs its tests in headless Chromium; then builds the same with clang into
# build-clang/ and runs its tests too, so code that only one compiler accepts cannot land. The benchmarks are
# built but not run: run them with `ninja -C build bench` and the binaries under build/bench.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh
# Includes point down the layers, the engine names nothing of the game, and every source is formatted as
# .clang-format says (seconds, before any build).
bash scripts/check-layers.sh
bash scripts/check-format.sh
# Ninja for a new build folder; an existing one keeps the generator it was made with.
if [ -f build/CMakeCache.txt ]; then cmake -S . -B build; else cmake -S . -B build -G Ninja; fi
cmake --build build
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir build --output-on-failure -j 8

# The browser game: its build into build-web/ (the libraries come from a cache outside the clone) and its
# tests in headless Chromium.
bash scripts/web.sh
node tests/web/run.mjs

if [ -f build-clang/CMakeCache.txt ]; then
  cmake -S . -B build-clang
else
  cmake -S . -B build-clang -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fi
cmake --build build-clang
ctest --test-dir build-clang --output-on-failure -j 8
