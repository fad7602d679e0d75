#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/os/Clock.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/SecnetAds.h"

namespace ff {

class AppOpenAd;
class AudioSource;
class BannerView;
class InterstitialAd;
class RewardedAd;

// The game's one ad manager, between the game and the two ad networks. It loads every format once at
// start-up, then serves the placement requests of the level and the menu: banners of two kinds, interstitials
// and rewarded videos from the primary network's units with the secondary network as the fallback, and
// app-open ads. Its object lives across scene loads; callers reach it through `ins` and skip their requests
// while it is empty.
class AdsManager_new : public Component {
  FF_COMPONENT(AdsManager_new)
 public:
  enum class RewardType : int32_t { freeCoins = 0, playerPurchase = 1 };
  static constexpr int kSlots = 5;
  static constexpr double kAppOpenFreshHours = 4.0;
  static constexpr int kFreeCoins = 200;

  // Settings.
  bool testPrimet = false;
  bool testSecnet = false;
  std::string appOpenID_android;
  std::vector<std::string> bannerID_simple_android;
  std::vector<std::string> bannerID_MedRec_android;
  std::vector<std::string> interstitialID_android;
  std::vector<std::string> rewardedID_android;
  std::string secnetGameID_Android = "1234567";
  std::string secnet_inter_Android = "Interstitial_Android";
  std::string secnet_rewarded_Android = "Rewarded_Android";
  std::string secnetGameID_ios = "1234567";
  std::string secnet_inter_ios = "Interstitial_iOS";
  std::string secnet_rewarded_ios = "Rewarded_iOS";

  // Runtime state.
  static inline Ref<AdsManager_new> ins;
  bool isSecnetInterReady = false;
  bool isSecnetRewardedReady = false;
  bool isShowing_AppOpenAd = false;
  std::array<std::shared_ptr<BannerView>, kSlots> bannerView_simple;
  std::array<std::shared_ptr<BannerView>, kSlots> bannerView_MidRec;
  std::array<std::shared_ptr<InterstitialAd>, kSlots> interstitial;
  std::array<std::shared_ptr<RewardedAd>, kSlots> rewardedAd;
  std::shared_ptr<AppOpenAd> appOpenAd;
  std::string _secnetInter_PlateformID;
  std::string _secnetRewarded_PlateformID;
  static inline RewardType rewardType = RewardType::freeCoins;
  Clock::TimePoint loadTime{};

  // Every audio source of the loaded scenes, paused while the game is out of focus and while a full-screen ad
  // covers it; refilled after each scene load and when a pause begins.
  std::vector<Ref<AudioSource>> allAudioSources;

  // The latest placement requests in the order they came ("ShowBanner Simple TopRight", "HideBanner MedRec",
  // "Interstitial", "Rewarded freeCoins"), for tests and automation; the oldest go past kKeptRequests.
  static constexpr size_t kKeptRequests = 64;
  std::vector<std::string> requests;

  AdsManager_new();

  void ShowSimpleOrMedRecBanner(AdSize adSize, AdPosition adPosition);
  void HideSimpleOrMedRecBanner(AdSize adSize);
  void DestroyBanner();
  void CheckIF_TestAds();
  void ShowInterstitial();
  void ShowRewardedVideo(RewardType type);
  void ShowAppOpenAd();
  bool IsAdAvailable() const;
  void DestroyInterstitial();
  void LoadSecnet_Interstitial();
  void LoadSecnet_Rewarded();
  void GetAllAudio();

  static const char* Name(RewardType type);

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Record(std::string request);
  void LoadPrimet_SimpleBanner(AdPosition adPosition);
  void LoadPrimet_MedRecBanner(AdPosition adPosition);
  void LoadBanners(AdSize size, AdPosition position);
  void LoadPrimet_Interstitial();
  void LoadPrimet_RewardBasedVideo();
  void LoadAppOpenAd();
  void RewardUser();
  Routine ShowAppOpenAd_withDelay(float wait);
  void OnAppStateChanged(AppState state);
  void OnApplicationFocus(bool hasFocus);
  // Pauses the scenes' sound while the window is out of focus or an ad covers the game, and plays on what
  // it paused when neither is the case any more.
  void HoldSound();

  // The secondary network's listeners, aimed at this manager while it lives.
  SecnetInitListener InitListener();
  SecnetLoadListener LoadListener();
  SecnetShowListener ShowListener();
  void OnSecnetLoaded(const std::string& placement);
  void OnSecnetShowComplete(const std::string& placement, SecnetShowCompletion state);

  long long seenSceneLoads_ = -1;
  int windowSubscription_ = 0;
  std::vector<Ref<AudioSource>> pausedByFocus_;
  bool outOfFocus_ = false;
  bool underAd_ = false;
  bool soundHeld_ = false;
  // The app-open ad that was last asked to show.
  std::weak_ptr<AppOpenAd> appOpenShowAsked_;
};

}  // namespace ff
