#!/usr/bin/env bash
# Installs what is missing, builds the game into build/ and runs it. Arguments go to the game, for example
#   bash scripts/play.sh --headless --frames 600
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh
# Ninja for a new build folder; an existing one keeps the generator it was made with.
if [ -f build/CMakeCache.txt ]; then cmake -S . -B build; else cmake -S . -B build -G Ninja; fi
if cmake --build build --target help 2>/dev/null | grep -qE '(^|[ .:])fossilfares(:|$| )'; then
  cmake --build build --target fossilfares
else
  cmake --build build
fi
if [ ! -x build/app/fossilfares ]; then
  echo "play: the game executable build/app/fossilfares is not part of this checkout yet" >&2
  exit 1
fi
exec build/app/fossilfares "$@"
