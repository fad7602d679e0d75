#pragma once
#include <memory>
#include <string>

namespace ff {

class Sprite;

// One day of the daily-reward calendar: an amount, the unit the panel writes after it ("Coins") and a
// picture.
struct DailyReward {
  int amount = 0;
  std::string unit;
  std::shared_ptr<Sprite> picture;
};

}  // namespace ff
