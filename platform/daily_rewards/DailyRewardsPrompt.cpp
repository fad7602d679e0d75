/*
 * Polls the reward calendar and mirrors its claimable day onto a badge. OnFrame compares the
 * current clock second with the one Refresh recorded, so frames within the same second leave the
 * calendar alone.
 */
#include "platform/daily_rewards/DailyRewardsPrompt.h"

#include <chrono>

#include "engine/os/Clock.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "platform/daily_rewards/DailyRewardCalendar.h"

namespace ff {

void DailyRewardsPrompt::OnEnabled() {
  Refresh();
}

void DailyRewardsPrompt::OnFrame() {
  const long long second =
      std::chrono::duration_cast<std::chrono::seconds>(Clock::UtcNow().time_since_epoch()).count();
  if (second != shownSecond_) Refresh();
}

void DailyRewardsPrompt::Refresh() {
  const auto now = Clock::UtcNow();
  shownSecond_ = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const int day = DailyRewardCalendar::Instance().StatusAt(now).claimable;
  if (badge && badge->IsActiveSelf() != (day != 0)) badge->SetActive(day != 0);
  // A hidden badge keeps its old text, which is rewritten once a day is claimable again.
  if (day == 0 || !badgeTxt) return;
  std::string text = caption;
  if (size_t at = text.find("{day}"); at != std::string::npos) text.replace(at, 5, std::to_string(day));
  if (badgeTxt->Text() != text) badgeTxt->SetText(text);
}

}  // namespace ff
