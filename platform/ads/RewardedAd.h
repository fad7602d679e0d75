#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace ff {

// What a rewarded video grants, as the network reports it.
struct AdReward {
  std::string type;
  double amount = 0;
};

// A rewarded video of the primary network for one unit. The reward is granted when the video has played to
// its end; a video closed before that grants nothing.
class RewardedAd {
 public:
  // Throws std::invalid_argument for an empty unit.
  explicit RewardedAd(std::string unit);

  void LoadAd(const AdRequest& request);
  // Loaded and not past the network's expiry.
  bool IsLoaded() const;
  void Show();
  const std::string& Unit() const { return state_->unit; }

  struct Events {
    AdEvent<> loaded;
    AdEvent<AdError> failedToLoad;
    AdEvent<> opening;
    AdEvent<AdError> failedToShow;
    AdEvent<AdReward> userEarnedReward;
    AdEvent<> closed;
  };
  Events& events() { return state_->events; }

 private:
  struct State {
    std::string unit;
    bool loaded = false;
    double loadedAt = 0;  // on the network's clock
    Events events;
  };
  std::shared_ptr<State> state_;
};

}  // namespace ff
