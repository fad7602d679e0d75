#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace ff {

// An app-open ad of the primary network, shown when the player comes back to the game. It is loaded through
// Load, which hands over the ad or the error.
class AppOpenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

  // Throws std::invalid_argument for an empty unit; the callback runs on the main thread.
  static void Load(const std::string& unit, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback callback);

  void Show();
  const std::string& Unit() const { return unit_; }
  ScreenOrientation Orientation() const { return orientation_; }

  struct Events {
    AdEvent<> dismissed;
    AdEvent<AdError> failedToPresent;
    AdEvent<> presented;
    AdEvent<> impressionRecorded;
    AdEvent<AdValue> paid;
  };
  Events& events() { return *events_; }

  AppOpenAd(std::string unit, ScreenOrientation orientation);

 private:
  std::string unit_;
  ScreenOrientation orientation_;
  bool shown_ = false;
  double loadedAt_;  // on the network's clock
  std::shared_ptr<Events> events_ = std::make_shared<Events>();
};

}  // namespace ff
