#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz (or
# FF_FUZZ_DIR) and runs each for the given seconds (default 600), all at once, seeded from content/data.
#   bash scripts/fuzz.sh                 # every target, 10 minutes each
#   bash scripts/fuzz.sh 60 fuzz_park_data fuzz_vehicle_data
# Each target keeps its growing corpus in build-fuzz/corpus/<target>; crashes, hangs (over 10 s for one input)
# and sanitizer findings land in build-fuzz/findings/<target>/ and fail the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
dir="${FF_FUZZ_DIR:-build-fuzz}"
seconds="${1:-600}"
shift || true

bash scripts/install-deps.sh
# Sanitizers go in the compiler flags rather than FF_SANITIZE so -fno-sanitize=function comes last: clang 14
# cannot build coroutines with its function-type check.
san="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
flags=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFF_FUZZ=ON -DFF_SANITIZE=OFF
       -DFF_BUILD_TESTS=OFF -DFF_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS=$san" "-DCMAKE_C_FLAGS=$san"
       "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
if [ -f "$dir/CMakeCache.txt" ]; then cmake -S . -B "$dir" "${flags[@]}"; else cmake -S . -B "$dir" -G Ninja "${flags[@]}"; fi
cmake --build "$dir" --target fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$dir"/tools/fuzz/fuzz_*; do [ -x "$f" ] && targets+=("$(basename "$f")"); done
fi

# Seed files for each target: the content files it loads, or sample command lines.
seeds_for() {
  case "$1" in
    fuzz_automation_parser) echo tools/fuzz/seeds/automation/* ;;
    fuzz_front_end_data) echo content/data/tips.json content/data/map.json content/data/menu.json ;;
    fuzz_test_drive_data) echo content/data/test_drive.json ;;
    fuzz_park_data) echo content/data/park.json ;;
    fuzz_vehicle_data) echo content/data/vehicles.json ;;
    fuzz_level_data) echo content/data/levels/*.json ;;
    fuzz_police_data) echo content/data/police.json ;;
    fuzz_particle_presets) echo content/data/particles.json ;;
    fuzz_menu_data) echo content/data/{daily_rewards,garage,quality,tasks,avatars}.json ;;
    fuzz_settings_data) echo content/data/settings.json content/data/gameplay.json ;;
    fuzz_guide_data) echo content/data/guide.json ;;
    fuzz_environment_data) echo content/data/environment.json ;;
    fuzz_ads_data) echo content/data/ads.json ;;
    fuzz_translations) echo content/data/lang/*.json ;;
    fuzz_layout_files) echo content/data/ui/*.json ;;
    fuzz_data_reader) echo content/data/*.json content/data/ui/*.json content/data/levels/Level1.json ;;
    *) echo content/data/*.json ;;
  esac
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
pids=()
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t" findings="$dir/findings/$t"
  mkdir -p "$corpus" "$findings"
  for s in $(seeds_for "$t"); do [ -f "$s" ] && cp "$s" "$corpus/"; done
  dict=()
  [ "$t" != fuzz_automation_parser ] && dict=(-dict=tools/fuzz/json.dict)
  echo "fuzz: $t for $seconds s (log $dir/findings/$t.log)"
  "$dir/tools/fuzz/$t" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 > "$dir/findings/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!pids[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz: $t: $(grep -E '^stat::number_of_executed_units' "$dir/findings/$t.log" | awk '{print $2}') runs, no finding"
  else
    echo "fuzz: $t FAILED; see $dir/findings/$t.log and $dir/findings/$t/" >&2
    grep -E 'ERROR|runtime error|deadly signal|timeout' "$dir/findings/$t.log" | head -5 >&2 || true
    failed=1
  fi
  # Loaders that read a path get each input through a file named after the fuzzer's process.
  rm -f /dev/shm/ff-fuzz-"${pids[$i]}"-* /tmp/ff-fuzz-"${pids[$i]}"-*
done
exit $failed
