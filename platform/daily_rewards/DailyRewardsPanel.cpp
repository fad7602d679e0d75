/*
 * Turns one reading of the reward calendar into tile states, captions and a countdown. Being
 * switched on, a new clock second and a claim all end in Refresh, which takes the time once and
 * derives everything it shows from that instant. Labels and marks are written when their value
 * differs, and a widget that is not set is passed over.
 */
#include "platform/daily_rewards/DailyRewardsPanel.h"

#include <chrono>
#include <cstdio>

#include "engine/os/Clock.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "platform/daily_rewards/DailyRewardCalendar.h"

namespace ff {

namespace {

std::string Fill(std::string text, std::string_view field, const std::string& value) {
  // The search resumes behind the inserted value, so a value that contains the field itself is not
  // filled again and the loop ends.
  for (size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
    text.replace(at, field.size(), value);
  return text;
}

void Show(const Ref<GameObject>& o, bool on) {
  if (o && o->IsActiveSelf() != on) o->SetActive(on);
}

void Write(const Ref<Label>& l, const std::string& text) {
  if (l && l->Text() != text) l->SetText(text);
}

}  // namespace

DailyRewardsPanel::DailyRewardsPanel() {
  RegisterOperation("Claim", [this] { Claim(); });
}

std::string DailyRewardsPanel::FormatCountdown(long long seconds) {
  if (seconds < 0) seconds = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}

void DailyRewardsPanel::OnEnabled() {
  Refresh();
}

void DailyRewardsPanel::OnFrame() {
  const long long second =
      std::chrono::duration_cast<std::chrono::seconds>(Clock::UtcNow().time_since_epoch()).count();
  // Testing for a different second, not a later one, also catches a clock that was set back.
  if (second != shownSecond_) Refresh();
}

void DailyRewardsPanel::Claim() {
  // The result can be ignored: Refresh rereads the calendar, so a refused claim just shows the
  // unchanged state.
  DailyRewardCalendar::Instance().Claim();
  Refresh();
}

void DailyRewardsPanel::Refresh() {
  const DailyRewardCalendar& calendar = DailyRewardCalendar::Instance();
  const auto now = Clock::UtcNow();
  shownSecond_ = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const DailyRewardCalendar::Status s = calendar.StatusAt(now);
  for (size_t i = 0; i < days.size(); ++i) {
    const DayTile& t = days[i];
    const int day = static_cast<int>(i) + 1;
    const DailyReward* reward = calendar.GetReward(day);
    Show(t.tile, reward != nullptr);
    if (!reward) continue;
    Write(t.dayTxt, Fill(dayCaption, "{day}", std::to_string(day)));
    Write(t.amountTxt,
          reward->amount != 0 ? std::to_string(reward->amount) + "\n" + reward->unit : reward->unit);
    // A reward without a picture leaves the tile's present sprite in place.
    if (t.picture && t.picture->sprite != reward->picture && reward->picture) {
      t.picture->SetSprite(reward->picture);
    }
    Show(t.claimedMark, day <= s.claimed);
    Show(t.claimableGlow, day == s.claimable);
  }
  if (claimButton) claimButton->interactable = s.claimable != 0;
  if (s.claimable != 0) {
    Write(claimTxt, Fill(claimCaption, "{day}", std::to_string(s.claimable)));
    Write(countdownTxt, readyCaption);
  } else {
    Write(claimTxt, claimedCaption);
    // Rounded up, so 0.4 s left reads as 00:00:01 and not as zero while the claim is still closed.
    const long long left = std::chrono::ceil<std::chrono::seconds>(s.nextClaimAt - now).count();
    Write(countdownTxt, Fill(countdownCaption, "{time}", FormatCountdown(left)));
  }
}

}  // namespace ff
