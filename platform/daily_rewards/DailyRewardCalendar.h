#pragma once
#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/daily_rewards/DailyReward.h"

namespace ff {

// The daily-reward calendar service: a list of days (seven in the game's data), one claim per local calendar
// day, taken in order from day 1. A day missed breaks the run and the next claim is day 1 again; after the
// last day the list starts over. The calendar keeps its state under its own keys in the current preference
// store (the local day number of the last claim and the day it claimed), reads the date from the game's
// clock, and never allows a claim on or before the local day of the last one, so a clock turned back cannot
// claim the same day twice. A last claim later than today (made while the clock ran ahead) counts as today's:
// the status stores today in its place, so a clock that jumped costs at most one day.
//
// Claim() writes its state and runs the claim handlers inside one store transaction, so the day and what its
// handlers pay land together or not at all.
class DailyRewardCalendar {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using ClaimHandler = std::function<void(int day)>;

  static constexpr std::string_view kLastClaimDayKey = "DailyRewards_LastClaimDay";
  static constexpr std::string_view kLastClaimedKey = "DailyRewards_LastClaimed";

  // The one instance, for the application's life.
  static DailyRewardCalendar& Instance();

  void SetRewards(std::vector<DailyReward> rewards) { rewards_ = std::move(rewards); }
  const std::vector<DailyReward>& Rewards() const { return rewards_; }
  int DayCount() const { return static_cast<int>(rewards_.size()); }
  // The reward of a 1-based day; nullptr for a day that the list does not hold.
  const DailyReward* GetReward(int day) const;

  // The claim event. AddClaimHandler returns an id for RemoveClaimHandler; a handler removed while the event
  // runs is not called afterwards.
  int AddClaimHandler(ClaimHandler handler);
  bool RemoveClaimHandler(int id);
  int HandlerCount() const { return static_cast<int>(handlers_.size()); }

  struct Status {
    // Days of the current run already claimed (0 .. DayCount()); the panel marks days 1..claimed.
    int claimed = 0;
    // The 1-based day a claim now takes, or 0 when today's claim is done (or there are no days).
    int claimable = 0;
    // The day the next claim will take, whether claimable now or not.
    int nextDay = 1;
    // When the next claim becomes possible: the start of the next local day; now when claimable.
    TimePoint nextClaimAt{};
  };
  Status StatusAt(TimePoint now) const;
  Status StatusNow() const;

  // Claims the day due now: true with the day claimed in *day, false when today's claim is already done.
  bool Claim(int* day = nullptr);

 private:
  struct Entry {
    int id;
    ClaimHandler handler;
  };
  std::vector<DailyReward> rewards_;
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

}  // namespace ff
