#!/usr/bin/env bash
# Measures what a game sitting in the menu costs: processor time (share of one core) and frames a second over
# 30 s with the window focused, then unfocused, then hidden (unmapped, as a minimised window is), in an Xvfb
# window. Needs xvfb-run, xdotool, xwininfo and a C compiler. Frames are counted by a small library preloaded
# into the game that counts its buffer swaps.
#
# Usage: bash scripts/measure-idle.sh [BINARY] [CORES] [WINDOW] [QUALITY]
#   BINARY   the game (default build/app/fossilfares)
#   CORES    "all" (default) or a taskset list such as 0,1
#   WINDOW   the window's size (default 800x450)   QUALITY   graphics quality (default Low)
# A build from before frame pacing shows what the game cost uncapped; run both in the same minutes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$(realpath "${1:-$root/build/app/fossilfares}")"
cores="${2:-all}"
window="${3:-800x450}"
quality="${4:-Low}"
seconds=30
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/swaps.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
static long swaps;
void SDL_GL_SwapWindow(void* w) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  real(w);
  if (++swaps % 10 == 0) {
    FILE* f = fopen(getenv("FF_SWAP_FILE"), "w");
    if (f) fprintf(f, "%ld\n", swaps), fclose(f);
  }
}
EOF
cc -shared -fPIC -O2 -o "$work/swaps.so" "$work/swaps.c" -ldl

cat >"$work/inner.sh" <<EOF
#!/usr/bin/env bash
tick=\$(getconf CLK_TCK)
pin=()
[ "$cores" != all ] && pin=(taskset -c "$cores")
FF_SWAP_FILE="$work/swaps" LD_PRELOAD="$work/swaps.so" SDL_AUDIODRIVER=dummy \
  "\${pin[@]}" "$bin" --scene Menu --data-dir "$work/data" --window $window --quality $quality 2>"$work/err" &
pid=\$!
sleep 8
win=\$(xdotool search --pid \$pid | head -1)
root=\$(xwininfo -root | awk '/Window id/{print \$4}')
cpu() { awk '{print \$14+\$15}' /proc/\$pid/stat; }
frames() { cat "$work/swaps" 2>/dev/null || echo 0; }
measure() {
  local c0=\$(cpu) f0=\$(frames)
  sleep $seconds
  local c1=\$(cpu) f1=\$(frames)
  printf '%-10s %4d%% of a core  %6.1f frames a second\n' "\$1" \$(( (c1 - c0) * 100 / tick / $seconds )) \
    "\$(echo "(\$f1 - \$f0) / $seconds" | bc -l)"
}
xdotool windowfocus --sync \$win
measure focused
xdotool windowfocus \$root
sleep 1
measure unfocused
xdotool windowunmap \$win
sleep 1
measure hidden
kill \$pid
wait \$pid || true
EOF
chmod +x "$work/inner.sh"
echo "$bin, cores $cores, window $window, quality $quality"
xvfb-run -a -s "-screen 0 1920x1080x24" "$work/inner.sh"
