#!/usr/bin/env bash
# Installs what is missing, builds everything (game, tests and benchmarks) into build/ and runs every test.
# The benchmarks are built but not run: run them with `ninja -C build bench` and the binaries under build/bench.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh
# Ninja for a new build folder; an existing one keeps the generator it was made with.
if [ -f build/CMakeCache.txt ]; then cmake -S . -B build; else cmake -S . -B build -G Ninja; fi
cmake --build build
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir build --output-on-failure -j 8
