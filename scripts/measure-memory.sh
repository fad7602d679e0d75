#!/usr/bin/env bash
# Prints the peak resident memory (MB, the kernel's high-water mark through /usr/bin/time) of the game in the
# runs a first launch and a week of play go through, each from an empty data folder: the windowed menu's
# first frame and 600 frames, the trophy bench level, the headless menu and the headless 7-day autopilot
# twice over one folder. Several binaries are run in turns, so they share the machine's state; each figure is
# the median of RUNS runs. With FF_COLD_DRIVER=1 every run also gets an empty shader cache of the driver's
# own, as on a machine that never ran the game.
#
# Usage: bash scripts/measure-memory.sh [CORES] [RUNS] BINARY...
#   CORES    "all" or a taskset list such as 14 or 13,14 (default all)   RUNS   runs per figure (default 3)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores="${1:-all}"
runs="${2:-3}"
shift $(($# > 2 ? 2 : $#))
[ $# -gt 0 ] || set -- "$root/build/app/fossilfares"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Peak KB of one run of "$@" with a fresh data folder (reused when FOLDER is set).
peak() {
  local data="${FOLDER:-$(mktemp -d "$work/data.XXXX")}" pin=()
  [ "$cores" = all ] || pin=(taskset -c "$cores")
  if [ "${FF_COLD_DRIVER:-0}" = 1 ]; then export MESA_SHADER_CACHE_DIR="$(mktemp -d "$work/driver.XXXX")"; fi
  "${pin[@]}" /usr/bin/time -o "$work/time" -f '%M' "$@" --data-dir "$data" >/dev/null 2>&1 || true
  tail -1 "$work/time"
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR] = $1} END {printf "%.1f", a[int((NR + 1) / 2)] / 1024}'; }

declare -A figures
for ((i = 0; i < runs; ++i)); do
  for bin in "$@"; do
    figures["$bin menu, first frame"]+="$(peak "$bin" --scene Menu --frames 1) "
    figures["$bin menu, 600 frames"]+="$(peak "$bin" --scene Menu --frames 600) "
    figures["$bin trophy bench"]+="$(peak "$bin" --bench trophy) "
    figures["$bin headless menu"]+="$(peak "$bin" --headless --scene Menu --frames 1) "
    folder="$(mktemp -d "$work/week.XXXX")"
    figures["$bin headless 7 days"]+="$(FOLDER=$folder peak "$bin" --headless --autopilot-days 7 --seed 7) "
    figures["$bin headless 7 days again"]+="$(FOLDER=$folder peak "$bin" --headless --autopilot-days 7 --seed 7) "
  done
done
echo "peak resident MB, median of $runs, cores $cores, $(uptime | sed 's/.*load/load/')"
for run in "menu, first frame" "menu, 600 frames" "trophy bench" "headless menu" "headless 7 days" \
  "headless 7 days again"; do
  for bin in "$@"; do printf '%-24s %7s  %s\n' "$run" "$(median <<<"${figures["$bin $run"]}")" "$bin"; done
done
