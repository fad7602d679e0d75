#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"

namespace ff {

// The primary ad network: start-up and its published test units. Banner views, interstitials, rewarded and
// app-open ads are handles of their own (BannerView, InterstitialAd, RewardedAd, AppOpenAd).
class PrimetAds {
 public:
  static constexpr const char* kTestBanner = "primet-test/banner";
  static constexpr const char* kTestInterstitial = "primet-test/interstitial";
  static constexpr const char* kTestRewarded = "primet-test/rewarded";
  static constexpr const char* kTestAppOpen = "primet-test/app-open";

  // Starts the network in the running engine; onComplete runs on the main thread when it is ready.
  static void Initialize(std::function<void()> onComplete);
  static bool IsInitialized();

  // The error a load of a unit the network does not know ends with.
  static AdError UnknownUnit(const std::string& unit);
  static AdError NotReady();
  // The error of a load that the network answers without an ad (its fill rate, a frequency cap).
  static AdError NoFill();
  static AdError Expired();
  // Throws std::invalid_argument for a unit id that cannot be one.
  static void CheckUnit(const std::string& unit);

  // Asks the service whether a load of a unit of that format fills; on the worker thread. Empty when it
  // fills.
  static std::optional<AdError> LoadOutcome(const std::string& unit, AdFormat format);

  static void Reset();

 private:
  static inline bool initialized_ = false;
};

}  // namespace ff
