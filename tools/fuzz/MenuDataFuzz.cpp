/*
 * Runs one fuzz input through five loaders in turn and aborts at the first broken rule, which the
 * fuzzer records as a crash. Four loaders take the text with a file name for their messages, while
 * the quality sets are read from a real file. Whether the text is JSON is decided once and shared
 * by the checks on those four.
 */
#include <nlohmann/json.hpp>

#include "content/readers/AvatarsData.h"
#include "content/readers/DailyRewardsData.h"
#include "content/readers/GarageData.h"
#include "content/readers/QualitySets.h"
#include "content/readers/TasksData.h"
#include "tools/fuzz/FuzzFile.h"

// Each input is read as the menu's own data files: the daily-reward calendar, the garage's stand and
// pictures, and the graphics quality sets. Text that is not JSON must be reported naming the file, and
// nothing read may leave the ranges the menu and the renderer rely on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  // Static, so one file serves all inputs and is removed when the process exits normally.
  static ff::FuzzFile quality("quality.json");
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool valid = nlohmann::json::accept(text);
  // True for an empty list as well, so each loader needs its own check that bad text gave at least
  // one problem.
  auto named = [](const std::vector<std::string>& problems, const char* file) {
    for (const std::string& p : problems)
      if (p.find(file) == std::string::npos) return false;
    return true;
  };

  ff::DailyRewardsData rewards = ff::DailyRewardsData::FromText(text, "daily_rewards.json");
  if (!valid && rewards.problems.empty()) std::abort();
  if (!named(rewards.problems, "daily_rewards.json")) std::abort();
  if (rewards.days.size() > ff::DailyRewardsData::kMaxDays) std::abort();
  for (const auto& d : rewards.days)
    if (d.amount < 0 || (d.picture != "coins" && d.picture != "vehicle")) std::abort();

  ff::GarageData garage = ff::GarageData::FromText(text, "garage.json");
  if (!valid && garage.problems.empty()) std::abort();
  if (!named(garage.problems, "garage.json")) std::abort();
  if (garage.pictureWidth < 16 || garage.pictureWidth > 1024 || garage.pictureHeight < 16 ||
      garage.pictureHeight > 1024)
    std::abort();
  // Written as a negated range so that NaN, which fails every comparison, aborts too; "standRadius
  // < 0.5f" would let it through.
  if (!(garage.standRadius >= 0.5f && garage.standRadius <= 20) || !(garage.floorRadius >= 5)) std::abort();

  ff::TasksData tasks = ff::TasksData::FromText(text, "tasks.json");
  if (!valid && tasks.problems.empty()) std::abort();
  if (!named(tasks.problems, "tasks.json")) std::abort();
  if (tasks.tasks.size() > ff::TasksData::kMaxTasks) std::abort();
  // A negative KindValue counts as an unknown kind, which must not survive loading.
  for (const auto& t : tasks.tasks)
    if (ff::TasksData::KindValue(t.kind) < 0 || t.target < 0 || t.reward < 0) std::abort();

  ff::AvatarsData avatars = ff::AvatarsData::FromText(text, "avatars.json");
  if (!valid && avatars.problems.empty()) std::abort();
  if (!named(avatars.problems, "avatars.json")) std::abort();
  if (avatars.avatars.size() > ff::AvatarsData::kMaxAvatars || avatars.size < 32 || avatars.size > 512)
    std::abort();

  ff::QualitySets sets = ff::QualitySets::Load(quality.Write(data, size));
  // Whatever the input holds, even text that is not JSON, at least one quality set must come back.
  if (sets.sets.empty()) std::abort();
  for (const ff::RenderQuality& q : sets.sets)
    if (!(q.renderScale >= ff::RenderQuality::kMinRenderScale && q.renderScale <= 1) ||
        !(q.particleShare >= 0 && q.particleShare <= 1) || !(q.fogScale > 0))
      std::abort();
  return 0;
}
