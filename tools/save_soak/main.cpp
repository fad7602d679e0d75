/*
 * Turns the command line into one set of soak options, runs the soak once on a fresh temporary
 * folder and prints what it found. Options are checked before the folder is made, so a bad one
 * ends with status 2 and leaves nothing on disk. The returned report then decides both the exit
 * status, 0 for a pass and 1 for a failure, and, together with the keep and clean switches,
 * whether the folder stays.
 */
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "tools/save_soak/SaveSoak.h"

namespace {

const char* kUsage =
    "usage: ff_save_soak --game PATH [--kills N] [--seed N] [--max-delay-ms N] [--scene NAME] "
    "[--content DIR|--no-menu] [--keep|--clean]\n"
    "  Starts the game headless N times (default 50) on one fresh data folder, writes preferences while it\n"
    "  plays, SIGKILLs it at a random moment and checks the store after every kill. Every other round\n"
    "  presses the menu's garage, daily-reward and profile controls instead and checks that every purchase,\n"
    "  upgrade, claim and name change the store holds is whole; DIR is the game's content folder (prices "
    "and\n"
    "  rewards), the source tree's by default; --no-menu leaves the menu rounds out.\n"
    "  The data folder is removed after a passing run and kept after a failing one; --keep always keeps it,\n"
    "  --clean always removes it.\n";

// Succeeds only when the whole string is one decimal number in range: "12x" stops at the x, so the
// end check fails. By then out already holds 12, so callers must look at the result first.
bool ParseNumber(const char* s, long long& out) {
  std::string_view v(s);
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return !v.empty() && ec == std::errc() && end == v.data() + v.size();
}

}  // namespace

int main(int argc, char** argv) {
  ff::SaveSoak::Options o;
  bool keep = false, clean = false, noMenu = false;
  o.content = FF_SOAK_CONTENT;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the value after the current option and steps i past it, so the loop doesn't read it as
    // an option. It exits directly because a return here would only leave the lambda.
    auto number = [&](long long lo, long long hi, long long& out) {
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], out) || out < lo || out > hi) {
        std::fprintf(stderr, "ff_save_soak: %s needs a whole number from %lld to %lld\n%s", a.c_str(), lo, hi,
                     kUsage);
        std::exit(2);
      }
      ++i;
    };
    long long n = 0;
    // When the value is missing, the test fails and the option falls through to the last branch,
    // which reports it as incomplete.
    if (a == "--game" && i + 1 < argc) {
      o.game = argv[++i];
    } else if (a == "--content" && i + 1 < argc) {
      o.content = argv[++i];
    } else if (a == "--no-menu") {
      o.content.clear();
      noMenu = true;
    } else if (a == "--scene" && i + 1 < argc) {
      o.scene = argv[++i];
    } else if (a == "--kills") {
      number(1, 1'000'000, n);
      o.kills = int(n);
    } else if (a == "--seed") {
      // The number is parsed as signed, so seeds stop at INT64_MAX although the field is unsigned.
      number(0, INT64_MAX, n);
      o.seed = uint64_t(n);
    } else if (a == "--max-delay-ms") {
      number(1, 60'000, n);
      o.maxKillDelayMs = int(n);
    } else if (a == "--keep") {
      keep = true;
    } else if (a == "--clean") {
      clean = true;
    } else {
      std::fprintf(stderr, "ff_save_soak: unknown or incomplete option \"%s\"\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  // Clearing again after the loop makes --no-menu win even when a --content follows it.
  if (noMenu) o.content.clear();
  if (o.game.empty() || access(o.game.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "ff_save_soak: --game must name the fossilfares program\n%s", kUsage);
    return 2;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "ff_save_soak.XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern must be writable and afterwards holds the real
  // path.
  if (!mkdtemp(pattern.data())) {
    std::perror("ff_save_soak: cannot make a data folder");
    return 1;
  }
  o.folder = pattern;
  ff::Log::SetStderr(false);  // the store's own notes would drown the summary

  auto start = std::chrono::steady_clock::now();
  ff::SaveSoak::Report r = ff::SaveSoak(o).Run();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf(
      "save soak: %d kills (%d during start-up), %lld acknowledged writes, %lld values checked, %.1f s, "
      "seed %llu\n",
      r.kills, r.killsDuringStartUp, r.acknowledged, r.checkedValues, seconds,
      static_cast<unsigned long long>(o.seed));
  if (r.menuKills > 0) {
    std::printf("save soak: %d kills in the menu and in levels; kills with a press in flight:", r.menuKills);
    for (int a = 0; a < ff::SaveSoak::kActions; ++a)
      std::printf("%s %s %d", a ? "," : "", ff::SaveSoak::ActionName(a), r.killedDuring[a]);
    std::printf("; checked whole:");
    for (int a = 0; a < ff::SaveSoak::kActions; ++a)
      std::printf("%s %s %d", a ? "," : "", ff::SaveSoak::ActionName(a), r.checkedWhole[a]);
    std::printf("\n");
  }
  for (const auto& n : r.notes) std::printf("save soak: %s\n", n.c_str());
  for (const auto& f : r.failures) std::printf("FAIL %s\n", f.c_str());
  // --keep is tested first and wins when both switches are given.
  if (keep || (!r.Ok() && !clean)) {
    std::printf("data folder kept: %s\n", o.folder.c_str());
  } else {
    // With an error code, a failed removal doesn't throw and leaves the soak's result unchanged.
    std::error_code ec;
    std::filesystem::remove_all(o.folder, ec);
  }
  if (r.Ok()) std::printf("save soak passed\n");
  return r.Ok() ? 0 : 1;
}
