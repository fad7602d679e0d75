#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace ff {

// A full-screen ad of the primary network for one unit. One load gives one showing.
class InterstitialAd {
 public:
  // Throws std::invalid_argument for an empty unit.
  explicit InterstitialAd(std::string unit);

  void LoadAd(const AdRequest& request);
  // Loaded, not destroyed and not past the network's expiry.
  bool IsLoaded() const;
  void Show();
  void Destroy();
  const std::string& Unit() const { return state_->unit; }

  struct Events {
    AdEvent<> loaded;
    AdEvent<AdError> failedToLoad;
    AdEvent<> opening;
    AdEvent<> closed;
  };
  Events& events() { return state_->events; }

 private:
  struct State {
    std::string unit;
    bool loaded = false;
    bool destroyed = false;
    double loadedAt = 0;  // on the network's clock
    Events events;
  };
  std::shared_ptr<State> state_;
};

}  // namespace ff
