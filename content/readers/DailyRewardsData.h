#pragma once
#include <string>
#include <vector>

namespace ff {

// The daily-reward calendar's days and its panel's captions (daily_rewards.json). A day with amount 0 gives a
// garage vehicle, which `unit` names on the panel. Absent fields keep the defaults; wrong ones are reported
// naming the file and field.
struct DailyRewardsData {
  struct Day {
    int amount = 0;
    std::string unit = "Coins";
    std::string picture = "coins";  // "coins" or "vehicle"
  };
  static constexpr size_t kMaxDays = 31;

  std::vector<Day> days;
  std::string dayCaption = "Day {day}";
  std::string claimCaption = "Claim day {day}";
  std::string claimedCaption = "Come back tomorrow";
  std::string countdownCaption = "Next reward in {time}";
  std::string readyCaption = "Your reward is ready";
  std::string badgeCaption = "Day {day} reward ready!";
  std::vector<std::string> problems;

  static DailyRewardsData Load(const std::string& path);
  static DailyRewardsData FromText(const std::string& text, const std::string& fileName);
};

}  // namespace ff
