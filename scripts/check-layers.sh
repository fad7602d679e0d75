#!/usr/bin/env bash
# Checks that every include in the repository points down the layers, and that the engine names nothing of the
# game. Prints each offending line as FILE:LINE: reason, and exits 1 if there is any.
#
# Layers, lowest first: engine, platform, game, content, app; tools, bench and tests sit above all of them and
# may include anything. Inside game/ the subsystems are ranked too: core, props, then services with menu, then
# level with level_ui. Two pairs may include each other, because the game's calls run both ways between them:
# game/level <-> game/level_ui and game/menu <-> game/services. No other cycle is allowed.
#
# Usage: scripts/check-layers.sh [ROOT]   (ROOT defaults to the repository this script sits in)
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

words_file="scripts/engine-words.txt"
status=0

# Includes: every quoted include of a C++ source or header in the layered folders and above.
includes="$(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
  engine platform game content app tools bench tests 2>/dev/null || true)"

if ! awk '
  function rank(path,    top, second) {
    split(path, part, "/")
    top = part[1]; second = part[2]
    if (top == "engine") return 0
    if (top == "platform") return 10
    if (top == "game") {
      if (second == "core") return 20
      if (second == "props") return 21
      if (second == "services" || second == "menu") return 22
      if (second == "level" || second == "level_ui") return 23
      return -1
    }
    if (top == "content") return 30
    if (top == "app") return 40
    if (top == "tools" || top == "bench" || top == "tests") return 50
    return -1
  }
  {
    # FILE:LINE:text
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    target = rest; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
    if (target ~ /(^|\/)\.\.\//) {
      printf "%s:%s: includes \"%s\" by a relative path up the tree; name it from the repository root\n", file, line, target
      bad = 1; next
    }
    from = rank(file); to = rank(target)
    if (from < 0) {
      printf "%s:%s: the file lies in a folder the layer check does not know; give it a rank in scripts/check-layers.sh\n", file, line
      bad = 1; next
    }
    if (to < 0) next  # a header beside the file, or a library header
    if (to > from) {
      printf "%s:%s: includes \"%s\" from a higher layer\n", file, line, target
      bad = 1
    }
  }
  END { exit bad }
' <<<"$includes"; then
  status=1
fi

# The engine must not know the game: none of the game's own words in its code or comments.
if [ -f "$words_file" ]; then
  pattern="$(grep -vE '^[[:space:]]*(#|$)' "$words_file" | paste -sd'|')"
  if found="$(grep -rniwE --include='*.cpp' --include='*.h' --include='*.txt' "($pattern)" engine)"; then
    while IFS= read -r hit; do
      printf '%s: names the game in the engine (words in %s)\n' "$hit" "$words_file"
    done <<<"$found"
    status=1
  fi
fi

if [ "$status" -eq 0 ]; then echo "check-layers: every include points down; the engine names nothing of the game"; fi
exit "$status"
