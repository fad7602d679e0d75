#!/usr/bin/env bash
# Makes the README's pictures with the game itself into docs/: the menu, the map, the garage, the daily
# rewards, the tasks and the profile (each when the menu has it), a ride, a trophy chase, a result screen, the
# park by day and by night, and a ride on a phone held sideways and upright. The game draws them offscreen (no
# display needed) from a store that the whole-game autopilot has played for two days, with ads off. Any other
# folder: bash scripts/screenshots.sh DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
out="${1:-docs}"
game="${FF_GAME:-build/app/fossilfares}"
if [ ! -x "$game" ]; then
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja
  cmake --build build --target fossilfares
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "screenshots: $1 (log: $work/last.log)" >&2
  tail -n 20 "$work/last.log" >&2 || true
  exit 1
}

# A store with two days of play in it: coins, a few levels, vehicles bought, rewards claimed.
store="$work/store"
"$game" --headless --no-ads --seed 11 --autopilot-days 2 --data-dir "$store" > "$work/last.log" 2>&1 ||
  fail "the whole-game autopilot could not make a played store"

# Copies the played store into a fresh folder, sets preferences in it, and prints the folder.
store_with() {
  local dir="$work/run$((++runs))"
  cp -r "$store" "$dir"
  local cmds=""
  for kv in "$@"; do cmds+="pref set int ${kv%%=*} ${kv#*=}"$'\n'; done
  printf '%squit\n' "$cmds" | "$game" --headless --automation --no-ads --data-dir "$dir" > "$work/last.log" 2>&1 ||
    fail "could not set $*"
  echo "$dir"
}
runs=0

has() { grep -q "\"$1\"" "$work/tree.json"; }

# What the menu holds, so that a screen it does not have yet is left out with one line.
dir="$(store_with IsDayTime=1)"
printf 'load Menu\nseconds 2\ntree\nquit\n' |
  "$game" --headless --automation --no-ads --data-dir "$dir" > "$work/tree.json" 2> "$work/last.log" ||
  fail "could not read the menu's objects"

session="load Menu
seconds 3
screenshot $out/menu.png
click MenuUI/MainPanel/Play
seconds 1.5
screenshot $out/map.png
click MapUI/MapPanel/Card/Close
seconds 1
"
if has "PanelsUI/GaragePanel/Garage/Entries/List/Entry1"; then
  session+="click MenuUI/MainPanel/Garage
seconds 1
click PanelsUI/GaragePanel/Garage/Entries/List/Entry1
seconds 2
screenshot $out/garage.png
click PanelsUI/GaragePanel/Garage/Back
seconds 1
"
else
  echo "screenshots: the menu has no garage entries yet; no garage picture"
fi
if has "PanelsUI/RewardsPanel/Card/Content/DailyRewards/Claim"; then
  session+="clock advance 48
click MenuUI/MainPanel/DailyRewards
seconds 2
screenshot $out/daily-rewards.png
click PanelsUI/RewardsPanel/Card/Close
seconds 1
"
else
  echo "screenshots: the menu has no daily-reward calendar yet; no calendar picture"
fi
if grep -q '"components":\[[^]]*"Task"' "$work/tree.json"; then
  session+="click MenuUI/MainPanel/TaskCard/Go
seconds 1.5
screenshot $out/tasks.png
click PanelsUI/TasksPanel/Card/Close
seconds 1
"
else
  echo "screenshots: the menu has no task card yet; no tasks picture"
fi
if grep -q '"components":\[[^]]*"ProfileManager"' "$work/tree.json"; then
  session+="click MenuUI/MainPanel/Profile
seconds 1.5
screenshot $out/profile.png
click PanelsUI/ProfilePanel/Card/Close
seconds 1
"
else
  echo "screenshots: the menu has no profile page yet; no profile picture"
fi
session+="quit
"
dir="$(store_with IsDayTime=1)"
printf '%s' "$session" | "$game" --automation --no-ads --seed 11 --data-dir "$dir" > "$work/menu.out" 2> "$work/last.log" ||
  fail "the menu session failed"
if grep -q '"ok":false' "$work/menu.out"; then
  grep '"ok":false' "$work/menu.out" >&2
  fail "a menu command failed"
fi

# Level pictures: the autopilot drives; the picture is the last frame of the run or of its first FRAMES.
level_shot() {
  local file="$1" frames="$2"
  shift 2
  local dir
  dir="$(store_with "$@")"
  local limit=()
  [ "$frames" != end ] && limit=(--frames "$frames")
  "$game" --no-ads --seed 5 --data-dir "$dir" --autopilot 1 "${limit[@]}" "${window[@]}" --screenshot "$out/$file" \
    > "$work/last.log" 2>&1 || fail "could not take $file"
}
window=()
# The run plays the level the stored progress names (level N is index N - 1).
level_shot ride.png 1500 IsDayTime=1 CurrentLevel=1 UnlockedLevels=1
level_shot trophy-chase.png 1000 IsDayTime=1 CurrentLevel=5 UnlockedLevels=5
level_shot result.png end IsDayTime=1 CurrentLevel=2 UnlockedLevels=2
level_shot day.png 700 IsDayTime=1 CurrentLevel=3 UnlockedLevels=3
level_shot night.png 700 IsDayTime=0 CurrentLevel=3 UnlockedLevels=3
# At a phone's size (844 x 390 points): a ride held sideways, its controls clear of a notch and the home bar,
# and the same phone held upright.
window=(--window 844x390 --safe-area 47,0,47,21)
level_shot phone-ride.png 1500 IsDayTime=1 CurrentLevel=1 UnlockedLevels=1
window=(--window 390x844)
level_shot phone-upright.png 300 IsDayTime=1 CurrentLevel=1 UnlockedLevels=1
window=()

echo "screenshots: written to $out/:"
ls -1 "$out"/*.png
