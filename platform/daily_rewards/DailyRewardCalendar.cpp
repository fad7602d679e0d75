#include "platform/daily_rewards/DailyRewardCalendar.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/os/Clock.h"
#include "engine/storage/PreferenceTransaction.h"
#include "engine/storage/Prefs.h"

namespace ff {

namespace {

constexpr int kNeverClaimed = -1;

// The moment local day `day` begins.
DailyRewardCalendar::TimePoint StartOfLocalDay(long long day) {
  using namespace std::chrono;
  const sys_days midnightUtc{days{day}};
  const DailyRewardCalendar::TimePoint t = midnightUtc - minutes(Clock::LocalOffsetMinutes(midnightUtc));
  // The offset in force at that moment may differ (a change of summer time in between).
  return midnightUtc - minutes(Clock::LocalOffsetMinutes(t));
}

}  // namespace

DailyRewardCalendar& DailyRewardCalendar::Instance() {
  static DailyRewardCalendar calendar;
  return calendar;
}

const DailyReward* DailyRewardCalendar::GetReward(int day) const {
  if (day < 1 || day > DayCount()) return nullptr;
  return &rewards_[day - 1];
}

int DailyRewardCalendar::AddClaimHandler(ClaimHandler handler) {
  const int id = nextId_++;
  handlers_.push_back({id, std::move(handler)});
  return id;
}

bool DailyRewardCalendar::RemoveClaimHandler(int id) {
  auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == handlers_.end()) return false;
  handlers_.erase(it);
  return true;
}

DailyRewardCalendar::Status DailyRewardCalendar::StatusAt(TimePoint now) const {
  Status s;
  s.nextClaimAt = now;
  const int count = DayCount();
  if (count == 0) {
    s.claimable = 0;
    s.nextDay = 0;
    return s;
  }
  PreferenceStore& store = Prefs::Current();
  const long long today = Clock::LocalDayNumber(now);
  long long lastDay = store.GetInt(kLastClaimDayKey, kNeverClaimed);
  const int lastClaimed = std::clamp(store.GetInt(kLastClaimedKey, 0), 0, count);
  if (lastDay != kNeverClaimed && lastDay > today) {
    // The last claim was made under a clock that ran ahead, or the clock is turned back now: it counts as
    // today's claim, and is stored as today's so that tomorrow claims the next day of the run instead of
    // every day waiting for the date it was made on.
    Log::Info("DailyRewards: the last claim was on local day " + std::to_string(lastDay) +
              ", later than today (" + std::to_string(today) + "); it counts as today's");
    lastDay = today;
    store.SetInt(kLastClaimDayKey, static_cast<int>(today));
  }
  if (lastDay == kNeverClaimed || today > lastDay + 1) {
    // Never claimed, or a day was missed: the run starts again at day 1.
    s.claimed = 0;
    s.claimable = s.nextDay = 1;
    return s;
  }
  const int runSoFar = lastClaimed >= count ? 0 : lastClaimed;
  if (today == lastDay + 1) {
    s.claimed = runSoFar;
    s.claimable = s.nextDay = runSoFar + 1;
    return s;
  }
  // Today's claim is done.
  s.claimed = lastClaimed;
  s.claimable = 0;
  s.nextDay = runSoFar + 1;
  s.nextClaimAt = StartOfLocalDay(today + 1);
  return s;
}

DailyRewardCalendar::Status DailyRewardCalendar::StatusNow() const {
  return StatusAt(Clock::UtcNow());
}

bool DailyRewardCalendar::Claim(int* day) {
  const TimePoint now = Clock::UtcNow();
  const Status s = StatusAt(now);
  if (s.claimable == 0) return false;
  PreferenceStore& store = Prefs::Current();
  PreferenceTransaction claim(store);
  store.SetInt(kLastClaimDayKey, static_cast<int>(Clock::LocalDayNumber(now)));
  store.SetInt(kLastClaimedKey, s.claimable);
  // A handler may remove itself or another one while the event runs.
  std::vector<int> ids;
  for (const Entry& e : handlers_) ids.push_back(e.id);
  for (int id : ids) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == handlers_.end()) continue;
    ClaimHandler h = it->handler;
    h(s.claimable);
  }
  if (!claim.Commit()) Log::Warning("DailyRewards: day " + std::to_string(s.claimable) + " is not saved yet");
  if (day) *day = s.claimable;
  return true;
}

}  // namespace ff
