#!/usr/bin/env bash
# Builds the game and every test with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan (or the
# folder in FF_ASAN_DIR), runs the whole test suite under them, then a headless autopilot soak over 18 levels and
# the whole-game autopilot (menu, garage, tasks, rewards, ads and levels) over 7 days of the game's clock.
# Any sanitizer finding fails the run. Leaks are checked too, except those inside the system's GL driver and
# window libraries (scripts/lsan-suppressions.txt).
#   bash scripts/sanitize.sh            # everything
#   bash scripts/sanitize.sh -R Physics # only tests matching a ctest regex (the soak still runs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
dir="${FF_ASAN_DIR:-build-asan}"

bash scripts/install-deps.sh
if [ -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -DFF_SANITIZE=ON -DFF_BUILD_BENCH=OFF
else
  cmake -S . -B "$dir" -G Ninja -DFF_SANITIZE=ON -DFF_BUILD_BENCH=OFF
fi
cmake --build "$dir"

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0}"
# SDL opens EGL and Mesa opens its driver with dlopen and close them again before the leak check, which then
# cannot name the library a leak came from. Loading them up front keeps them mapped, so the suppressions match
# and leak detection stays on for the GL tests too. (Set FF_ASAN_GL_LEAKS=off to turn leak checks off instead.)
if [ "${FF_ASAN_GL_LEAKS:-on}" = off ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
else
  multiarch="$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)"
  preload=()
  for lib in "/usr/lib/$multiarch/dri/swrast_dri.so" "/usr/lib/$multiarch/libEGL.so.1" "/usr/lib/$multiarch/libEGL_mesa.so.0"; do
    [ -f "$lib" ] && preload+=("$lib")
  done
  export LD_PRELOAD="${preload[*]}${LD_PRELOAD:+ $LD_PRELOAD}"
  export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
fi
ctest --test-dir "$dir" --output-on-failure -j "${FF_JOBS:-8}" "$@"

game="$dir/app/fossilfares"
if "$game" --help 2>/dev/null | grep -q -- '--autopilot'; then
  soak_dir="$(mktemp -d)"
  trap 'rm -rf "$soak_dir"' EXIT
  echo "sanitize: autopilot soak over 18 levels"
  "$game" --headless --autopilot 18 --seed 18 --data-dir "$soak_dir"
  echo "sanitize: autopilot soak passed"
  echo "sanitize: whole-game autopilot over 7 days"
  "$game" --headless --autopilot-days 7 --seed 7 --data-dir "$soak_dir/days"
  echo "sanitize: whole-game autopilot passed"
else
  echo "sanitize: this build has no --autopilot mode yet; the autopilot soak was skipped" >&2
fi
echo "sanitize: no findings"
