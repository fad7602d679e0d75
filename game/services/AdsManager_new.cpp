/*
 * Runs the game's ads on two networks, with PrimetAds asked first and SecnetAds as the fallback
 * for interstitials and rewarded videos. Creation registers the shared instance and picks ids;
 * start loads the ad kinds and subscribes to app and window events; the show methods then walk the
 * slots for something to show. Network callbacks arrive later and reach the manager through a Ref,
 * where they set ready flags, pay the reward of the latest request or load a replacement. Lost
 * focus and a covering ad are two separate reasons to pause the game's sound, and either one is
 * enough.
 */
#include "game/services/AdsManager_new.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/WindowEvents.h"
#include "engine/os/AppInfo.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/menu/PlayerSelection.h"
#include "game/menu/RewardPanel.h"
#include "game/services/MetrionAnalyticsHandler.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/PrimetAds.h"
#include "platform/ads/RewardedAd.h"

namespace ff {
namespace {

// Caps the list at kSlots, because one index addresses both the unit ids and the ad slots. Ids
// beyond the cap are not requested.
size_t Units(const std::vector<std::string>& list) {
  return std::min<size_t>(list.size(), AdsManager_new::kSlots);
}

// Tells whether a load has put an ad object into a slot; that ad may still be loading or may have
// failed.
template <typename Slots>
bool HoldsAny(const Slots& slots) {
  return std::any_of(slots.begin(), slots.end(), [](const auto& s) { return s != nullptr; });
}

// An SDK error the manager goes on without: the player never sees it, the log gets one line where it is
// caught. Nothing rethrows, so no error is written twice.
void Swallowed(const char* operation, const std::exception& e) {
  Log::Warning(std::string("AdsManager_new: ") + operation + " failed: " + e.what());
}

}  // namespace

AdsManager_new::AdsManager_new() {
  RegisterOperation("ShowInterstitial", [this] { ShowInterstitial(); });
  // The operation passes no reward type, so it is bound to freeCoins; a playerPurchase video has
  // to be asked for by calling ShowRewardedVideo directly.
  RegisterOperation("ShowRewardedVideo", [this] { ShowRewardedVideo(RewardType::freeCoins); });
  RegisterOperation("ShowAppOpenAd", [this] { ShowAppOpenAd(); });
}

const char* AdsManager_new::Name(RewardType type) {
  return type == RewardType::freeCoins ? "freeCoins" : "playerPurchase";
}

// The first manager keeps ins, and a later one leaves it alone. The secondary network's placement
// ids must be settled here, since loading, showing and the callbacks' comparisons all use these
// two fields.
void AdsManager_new::OnCreated() {
  // Registered from creation on, so the scene that holds the first manager reaches it before its start.
  if (!ins) ins = this;
  if (AppInfo::RunsOnIos()) {
    _secnetInter_PlateformID = secnet_inter_ios;
    _secnetRewarded_PlateformID = secnet_rewarded_ios;
  } else {
    _secnetInter_PlateformID = secnet_inter_Android;
    _secnetRewarded_PlateformID = secnet_rewarded_Android;
  }
  // A request can come between creation and start (a loading screen enabled in the same scene): the test
  // units are in place for it too.
  CheckIF_TestAds();
}

// The order matters: the test ids go in before any ad is built, because each ad is constructed
// with its id, and both networks are initialised before the loads of this method.
void AdsManager_new::OnStarted() {
  if (!ins) ins = this;
  CheckIF_TestAds();
  // One try covers both networks, so a throw from the first also skips the second. The loads below
  // still run and catch their own exceptions.
  try {
    PrimetAds::Initialize([] {});
    SecnetAds::Initialize(AppInfo::RunsOnIos() ? secnetGameID_ios : secnetGameID_Android, testSecnet,
                          InitListener());
  } catch (const std::exception& e) {
    Swallowed("initialising the ad networks", e);
  }
  // A kind that a request before the start already made and loaded is not made again.
  if (!HoldsAny(bannerView_MidRec)) LoadPrimet_MedRecBanner(AdPosition::BottomLeft);
  if (!HoldsAny(bannerView_simple)) LoadPrimet_SimpleBanner(AdPosition::TopRight);
  LoadAppOpenAd();
  LoadPrimet_Interstitial();
  LoadPrimet_RewardBasedVideo();
  LoadSecnet_Interstitial();
  LoadSecnet_Rewarded();
  // Gives the app-open ad requested above seven seconds to arrive. If it has not come by then,
  // ShowAppOpenAd finds nothing available and returns; the next try is a return to the foreground.
  StartRoutine(ShowAppOpenAd_withDelay(7));
  // The subscriptions can fire after this object is gone, so they hold a Ref and test it rather
  // than capturing this.
  Ref<AdsManager_new> self(this);
  AppStateNotifier::Subscribe([self](AppState state) {
    if (self) self->OnAppStateChanged(state);
  });
  windowSubscription_ = WindowEvents::Subscribe([self](WindowEvents::Kind kind) {
    if (!self) return;
    // Losing focus and being minimized both count as out of focus; every other window event
    // reported here counts as focus regained.
    if (kind == WindowEvents::Kind::FocusLost || kind == WindowEvents::Kind::Minimized)
      self->OnApplicationFocus(false);
    else
      self->OnApplicationFocus(true);
  });
  // The manager outlives scene changes, which is why OnFrame compares scene load counts to know
  // when its list of audio sources is out of date.
  gameObject().KeepAcrossLoads();
}

void AdsManager_new::OnFrame() {
  long long loads = gameObject().engine().SceneLoadCount();
  if (loads != seenSceneLoads_) {
    seenSceneLoads_ = loads;
    GetAllAudio();
  }
  // A full-screen ad holds the game's time while it covers it (the platform's doing); its sound waits too.
  if (Time::Held() != underAd_) {
    underAd_ = Time::Held();
    HoldSound();
  }
}

// DestroyBanner catches its own exceptions, so the unsubscribe is still reached. Only the manager
// registered in ins clears it; otherwise a duplicate going away would make the live one
// unreachable.
void AdsManager_new::OnDestroyed() {
  DestroyBanner();
  if (windowSubscription_) WindowEvents::Unsubscribe(windowSubscription_);
  if (ins.get() == this) ins.reset();
}

// Keeps a bounded history with the newest request last. The oldest is dropped before the new one
// is added: with a limit of 3, A B C followed by D becomes B C D.
void AdsManager_new::Record(std::string request) {
  if (requests.size() >= kKeptRequests) requests.erase(requests.begin());
  requests.push_back(std::move(request));
}

// Overwrites the configured primary ids in place, so they cannot be read back from these fields
// afterwards. A second run changes nothing more, which lets both OnCreated and OnStarted call it.
// The secondary network gets its own test switch when it is initialised.
void AdsManager_new::CheckIF_TestAds() {
  if (!testPrimet) return;
  appOpenID_android = PrimetAds::kTestAppOpen;
  for (auto& u : bannerID_simple_android) u = PrimetAds::kTestBanner;
  for (auto& u : bannerID_MedRec_android) u = PrimetAds::kTestBanner;
  for (auto& u : rewardedID_android) u = PrimetAds::kTestRewarded;
  for (auto& u : interstitialID_android) u = PrimetAds::kTestInterstitial;
}

// Banners.

void AdsManager_new::LoadPrimet_SimpleBanner(AdPosition adPosition) {
  LoadBanners(AdSize::SimpleBanner, adPosition);
}

void AdsManager_new::LoadPrimet_MedRecBanner(AdPosition adPosition) {
  LoadBanners(AdSize::MediumRectangle, adPosition);
}

// Fills one slot per unit id. Each view is stored and has its handlers attached before LoadAd, so
// the show and hide methods can reach it while it loads and no early event is missed. A throw ends
// the pass, leaving later slots as they were.
void AdsManager_new::LoadBanners(AdSize size, AdPosition position) {
  bool simple = size == AdSize::SimpleBanner;
  const auto& units = simple ? bannerID_simple_android : bannerID_MedRec_android;
  auto& slots = simple ? bannerView_simple : bannerView_MidRec;
  const char* kind = simple ? "Simple banner" : "Medium rectangle";
  try {
    for (size_t i = 0; i < Units(units); ++i) {
      auto view = std::make_shared<BannerView>(units[i], size, position);
      slots[i] = view;
      auto& ev = view->events();
      std::string k = kind;
      // HandleOnAdLoaded..., HandleOnAdFailedToLoad..., HandleOnAdOpened..., HandleOnAdClosed...
      ev.loaded.Subscribe([k] { Log::Info(k + " loaded"); });
      ev.failedToLoad.Subscribe([k](AdError e) { Log::Info(k + " failed to load: " + e.GetMessage()); });
      ev.opening.Subscribe([k] { Log::Info(k + " opening"); });
      ev.closed.Subscribe([k] { Log::Info(k + " closed"); });
      view->LoadAd(AdRequest{});
    }
  } catch (const std::exception& e) {
    Swallowed(simple ? "LoadPrimet_SimpleBanner" : "LoadPrimet_MedRecBanner", e);
  }
}

// Shows the first filled slot and stops. The position is used only when banners have to be loaded;
// a view that already exists keeps the position it was built with. A request for any other size is
// recorded and then ignored.
void AdsManager_new::ShowSimpleOrMedRecBanner(AdSize adSize, AdPosition adPosition) {
  // The ff:: prefix is needed: inside this class the member Name(RewardType) hides the namespace
  // functions of the same name.
  Record(std::string("ShowBanner ") + ff::Name(adSize) + " " + ff::Name(adPosition));
  if (adSize != AdSize::SimpleBanner && adSize != AdSize::MediumRectangle) return;
  bool simple = adSize == AdSize::SimpleBanner;
  const auto& units = simple ? bannerID_simple_android : bannerID_MedRec_android;
  auto& slots = simple ? bannerView_simple : bannerView_MidRec;
  try {
    size_t n = Units(units);
    for (size_t i = 0; i < n; ++i) {
      if (slots[i]) {
        slots[i]->Show();
        if (simple) Log::Info("Showing simple banner number:" + std::to_string(i));
        return;
      }
      // Reached only when every slot before the last and the last itself are empty: with three
      // units, 0 and 1 fall through and i = 2 loads. With no units the loop body does not run, so
      // n - 1 cannot wrap around.
      if (i == n - 1) {
        LoadBanners(adSize, adPosition);
        return;
      }
    }
  } catch (const std::exception& e) {
    Swallowed("ShowSimpleOrMedRecBanner", e);
  }
}

// Hides every view of the size, since a load creates one per unit id and no record is kept of
// which one was shown.
void AdsManager_new::HideSimpleOrMedRecBanner(AdSize adSize) {
  Record(std::string("HideBanner ") + ff::Name(adSize));
  if (adSize != AdSize::SimpleBanner && adSize != AdSize::MediumRectangle) return;
  auto& slots = adSize == AdSize::SimpleBanner ? bannerView_simple : bannerView_MidRec;
  try {
    for (auto& view : slots)
      if (view) view->Hide();
  } catch (const std::exception& e) {
    Swallowed("HideSimpleOrMedRecBanner", e);
  }
}

void AdsManager_new::DestroyBanner() {
  try {
    for (auto& view : bannerView_simple)
      if (view) view->Destroy();
    for (auto& view : bannerView_MidRec)
      if (view) view->Destroy();
  } catch (const std::exception& e) {
    Log::Error(std::string("Destroying the banners failed: ") + e.what());
  }
}

// Interstitials.

void AdsManager_new::LoadPrimet_Interstitial() {
  try {
    for (size_t i = 0; i < Units(interstitialID_android); ++i) {
      auto ad = std::make_shared<InterstitialAd>(interstitialID_android[i]);
      // Replaces whatever the slot held, so a reload renews all the slots and not just the one
      // that was shown.
      interstitial[i] = ad;
      auto& ev = ad->events();
      // HandleOnAdLoaded_int, HandleOnAdFailedToLoad_int, HandleOnAdOpened_int, HandleOnAdClosed_int
      ev.loaded.Subscribe([] { Log::Info("Interstitial loaded"); });
      ev.failedToLoad.Subscribe(
          [](AdError e) { Log::Info("Interstitial failed to load: " + e.GetMessage()); });
      ev.opening.Subscribe([] { Log::Info("Interstitial opening"); });
      ev.closed.Subscribe([] { Log::Info("Interstitial closed"); });
      ad->LoadAd(AdRequest{});
    }
  } catch (const std::exception& e) {
    Swallowed("LoadPrimet_Interstitial", e);
  }
}

// Takes the first loaded ad in slot order. With three units of which only the second is loaded, i
// = 0 falls through, i = 1 is shown and the secondary network is not consulted.
void AdsManager_new::ShowInterstitial() {
  Record("Interstitial");
  try {
    size_t n = Units(interstitialID_android);
    for (size_t i = 0; i < n; ++i) {
      // Loading fills the slots from index 0, so an empty one means the load has not got this far.
      // The request ends here, without trying the secondary network.
      if (!interstitial[i]) return;
      if (interstitial[i]->IsLoaded()) {
        interstitial[i]->Show();
        // The next round is requested right after Show, whereas rewarded videos wait for their
        // closed event.
        LoadPrimet_Interstitial();
        return;
      }
      if (i == n - 1) {
        // No primary ad is ready. If the secondary one is not ready either, this request shows
        // nothing and only starts a load for a later one.
        if (isSecnetInterReady)
          SecnetAds::Show(_secnetInter_PlateformID, ShowListener());
        else
          LoadSecnet_Interstitial();
        return;
      }
    }
  } catch (const std::exception& e) {
    Swallowed("ShowInterstitial", e);
  }
}

void AdsManager_new::DestroyInterstitial() {
  try {
    for (auto& ad : interstitial)
      if (ad) ad->Destroy();
  } catch (const std::exception& e) {
    Swallowed("DestroyInterstitial", e);
  }
}

// Rewarded videos.

void AdsManager_new::LoadPrimet_RewardBasedVideo() {
  try {
    for (size_t i = 0; i < Units(rewardedID_android); ++i) {
      auto ad = std::make_shared<RewardedAd>(rewardedID_android[i]);
      rewardedAd[i] = ad;
      auto& ev = ad->events();
      Ref<AdsManager_new> self(this);
      // HandleRewardBasedVideoLoaded, ...Opened, HandleRewardedAdFailedToShow, ...Rewarded, ...Closed
      ev.loaded.Subscribe([] { Log::Info("Rewarded video loaded"); });
      ev.opening.Subscribe([] { Log::Info("Rewarded video opened"); });
      ev.failedToShow.Subscribe(
          [](AdError e) { Log::Info("Rewarded video failed to show: " + e.GetMessage()); });
      // The reward hangs on this event and the reload on the closed one, so a video closed before
      // the reward is earned pays nothing but is still replaced.
      ev.userEarnedReward.Subscribe([self](AdReward) {
        Log::Info("Rewarded Ad Watched");
        if (self) self->RewardUser();
      });
      ev.closed.Subscribe([self] {
        Log::Info("Rewarded video closed");
        if (self) self->LoadPrimet_RewardBasedVideo();
      });
      ad->LoadAd(AdRequest{});
    }
  } catch (const std::exception& e) {
    Swallowed("LoadPrimet_RewardBasedVideo", e);
  }
}

void AdsManager_new::ShowRewardedVideo(RewardType type) {
  Record(std::string("Rewarded ") + Name(type));
  // Set before anything is shown, because the callbacks do not say which reward was asked for;
  // RewardUser reads it from here. Each new request overwrites it, whether or not a video appears.
  rewardType = type;
  try {
    size_t n = Units(rewardedID_android);
    for (size_t i = 0; i < n; ++i) {
      if (!rewardedAd[i]) return;
      if (rewardedAd[i]->IsLoaded()) {
        rewardedAd[i]->Show();
        return;
      }
      if (i == n - 1) {
        // The primary videos are requested again whether or not the secondary network had one to
        // show, so that a later request may find one loaded.
        if (isSecnetRewardedReady) SecnetAds::Show(_secnetRewarded_PlateformID, ShowListener());
        LoadPrimet_RewardBasedVideo();
        return;
      }
    }
  } catch (const std::exception& e) {
    Swallowed("ShowRewardedVideo", e);
  }
}

// Both networks end up here once a video has earned its reward. The targets are looked up at that
// moment, and one that does not exist is skipped.
void AdsManager_new::RewardUser() {
  switch (rewardType) {
    case RewardType::freeCoins:
      if (MetrionAnalyticsHandler::ins) MetrionAnalyticsHandler::ins->WatchVideo_FreeCoins_Rewarded_Event();
      if (RewardPanel::ins) RewardPanel::ins->ShowConfirmReward(kFreeCoins, nullptr);
      break;
    case RewardType::playerPurchase:
      if (PlayerSelection::ins) PlayerSelection::ins->OnVideo_Watched();
      break;
  }
}

// The secondary network.

void AdsManager_new::LoadSecnet_Interstitial() {
  try {
    SecnetAds::Load(_secnetInter_PlateformID, LoadListener());
  } catch (const std::exception& e) {
    Swallowed("LoadSecnet_Interstitial", e);
  }
}

void AdsManager_new::LoadSecnet_Rewarded() {
  try {
    SecnetAds::Load(_secnetRewarded_PlateformID, LoadListener());
  } catch (const std::exception& e) {
    Swallowed("LoadSecnet_Rewarded", e);
  }
}

SecnetInitListener AdsManager_new::InitListener() {
  return {[] { Log::Info("Secnet initialization complete."); },
          [](SecnetInitError e, const std::string& message) {
            Log::Info(std::string("Secnet initialization failed: ") + ff::Name(e) + " - " + message);
          }};
}

// One listener serves both placements; the placement name passed back tells them apart. A failed
// load is only logged and leaves the ready flags as they were.
SecnetLoadListener AdsManager_new::LoadListener() {
  Ref<AdsManager_new> self(this);
  return {[self](const std::string& placement) {
            if (self) self->OnSecnetLoaded(placement);
          },
          [](const std::string& placement, SecnetLoadError e, const std::string& message) {
            Log::Info("Error loading Ad Unit: " + placement + " - " + ff::Name(e) + " - " + message);
          }};
}

// Also shared by both placements, so completion hands the placement on for OnSecnetShowComplete to
// sort out. A failed show is only logged and pays nothing.
SecnetShowListener AdsManager_new::ShowListener() {
  Ref<AdsManager_new> self(this);
  SecnetShowListener l;
  l.onFailure = [](const std::string& placement, SecnetShowError e, const std::string& message) {
    Log::Info("Error showing Ad Unit " + placement + ": " + ff::Name(e) + " - " + message);
  };
  l.onStart = [self](const std::string&) {
    if (self) self->isSecnetInterReady = false;
  };
  l.onClick = [](const std::string&) {};
  l.onComplete = [self](const std::string& placement, SecnetShowCompletion state) {
    if (self) self->OnSecnetShowComplete(placement, state);
  };
  return l;
}

// The ready flags set here are what ShowInterstitial and ShowRewardedVideo check before they turn
// to the secondary network.
void AdsManager_new::OnSecnetLoaded(const std::string& placement) {
  Log::Info("Secnet ad loaded: " + placement);
  if (placement == _secnetInter_PlateformID) isSecnetInterReady = true;
  if (placement == _secnetRewarded_PlateformID) isSecnetRewardedReady = true;
}

// Interstitials, and videos that ended in any state but Completed, leave at the first line without
// a reward. The reward is paid before the next load is requested, so a throw from that load cannot
// cost the player the coins or the purchase.
void AdsManager_new::OnSecnetShowComplete(const std::string& placement, SecnetShowCompletion state) {
  if (placement != _secnetRewarded_PlateformID || state != SecnetShowCompletion::Completed) return;
  Log::Info("Secnet rewarded ad completed");
  Log::Info("Rewarded Ad Watched");
  RewardUser();
  try {
    SecnetAds::Load(_secnetRewarded_PlateformID, LoadListener());
  } catch (const std::exception& e) {
    Swallowed("OnSecnetShowComplete", e);
  }
  if (!isSecnetInterReady) LoadSecnet_Interstitial();
  isSecnetRewardedReady = false;
}

// App-open ads.

bool AdsManager_new::IsAdAvailable() const {
  if (!appOpenAd) return false;
  // Measures the age in fractional hours, so 90 minutes give 1.5. The comparison below is strict:
  // an ad exactly kAppOpenFreshHours old no longer counts as available.
  double hours = std::chrono::duration<double, std::ratio<3600>>(Clock::UtcNow() - loadTime).count();
  return hours < kAppOpenFreshHours;
}

// Does nothing while a fresh ad is held; a missing or expired one is requested anew. The ad
// arrives in the callback, which sets it together with loadTime, because IsAdAvailable judges the
// ad's age by that time.
void AdsManager_new::LoadAppOpenAd() {
  if (IsAdAvailable()) return;
  Ref<AdsManager_new> self(this);
  try {
    AppOpenAd::Load(appOpenID_android, ScreenOrientation::LandscapeLeft, AdRequest{},
                    [self](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                      // A failure leaves the held ad and its load time untouched, and no retry is
                      // started from here.
                      if (error) {
                        Log::Info("Failed to load the ad. (reason: " + error->GetMessage() + ")");
                        return;
                      }
                      if (!self) return;
                      self->appOpenAd = std::move(ad);
                      self->loadTime = Clock::UtcNow();
                    });
  } catch (const std::exception& e) {
    Swallowed("LoadAppOpenAd", e);
  }
}

void AdsManager_new::ShowAppOpenAd() {
  if (!IsAdAvailable() || isShowing_AppOpenAd) return;
  // A held ad is asked to show once: a second call before it is presented would subscribe its handlers
  // again and ask a shown ad to show, which fails and reloads.
  if (appOpenShowAsked_.lock() == appOpenAd) return;
  // Remembers this very ad object. A replacement loaded later is a different object, so the
  // comparison above lets it through.
  appOpenShowAsked_ = appOpenAd;
  Ref<AdsManager_new> self(this);
  auto& ev = appOpenAd->events();
  // HandleAdDidPresentFullScreenContent, ...DidDismiss..., ...FailedToPresent...,
  // HandleAdDidRecordImpression, HandlePaidEvent
  ev.presented.Subscribe([self] {
    Log::Info("Displayed app open ad");
    if (self) self->isShowing_AppOpenAd = true;
  });
  ev.dismissed.Subscribe([self] {
    Log::Info("Closed app open ad");
    if (!self) return;
    // The ad must be released before LoadAppOpenAd runs; while it is still fresh, IsAdAvailable
    // would be true and the load would return at once.
    self->appOpenAd = nullptr;
    self->isShowing_AppOpenAd = false;
    self->LoadAppOpenAd();
  });
  ev.failedToPresent.Subscribe([self](AdError e) {
    Log::Info("Failed to present the ad (reason: " + e.GetMessage() + ")");
    if (!self) return;
    // Released first for the same reason as after a dismissal. The showing flag is set only by the
    // presented event, so it is not touched here.
    self->appOpenAd = nullptr;
    self->LoadAppOpenAd();
  });
  ev.impressionRecorded.Subscribe([] { Log::Info("Recorded ad impression"); });
  ev.paid.Subscribe([](AdValue v) {
    Log::Info("Received paid event. (currency: " + v.currencyCode + ", value: " + std::to_string(v.value));
  });
  appOpenAd->Show();
}

Routine AdsManager_new::ShowAppOpenAd_withDelay(float wait) {
  co_await WaitSeconds{wait};
  ShowAppOpenAd();
}

void AdsManager_new::OnAppStateChanged(AppState state) {
  Log::Info(std::string("App State is ") + ff::Name(state));
  if (state == AppState::Foreground) ShowAppOpenAd();
}

// Sound while the game is out of focus.

void AdsManager_new::GetAllAudio() {
  try {
    // Rebuilt from nothing each time, so sources of an earlier scene drop out. The entries are
    // tested before use, as a source can disappear between two rebuilds.
    allAudioSources.clear();
    for (AudioSource* s : gameObject().engine().FindAll<AudioSource>(true)) allAudioSources.emplace_back(s);
  } catch (const std::exception& e) {
    Log::Error(std::string("Collecting the audio sources failed: ") + e.what());
  }
}

// Records only the reason and leaves the decision to HoldSound, since an ad may still cover the
// game when focus returns.
void AdsManager_new::OnApplicationFocus(bool hasFocus) {
  outOfFocus_ = !hasFocus;
  HoldSound();
}

// Acts only when the combined state changes. If an ad opens, focus is lost, the ad ends and focus
// returns, the sound is paused at the first step, stays paused through the next two and resumes at
// the last.
void AdsManager_new::HoldSound() {
  const bool hold = outOfFocus_ || underAd_;
  if (hold == soundHeld_) return;
  soundHeld_ = hold;
  if (hold) {
    // Sources made since the last scene load (a spawned car, a coin) are held too.
    GetAllAudio();
    for (auto& s : allAudioSources)
      if (s && !s->IsPaused()) {
        s->Pause();
        pausedByFocus_.push_back(s);
      }
    return;
  }
  // Only what this paused plays on; a source the game had paused stays paused.
  for (auto& s : pausedByFocus_)
    if (s) s->Resume();
  // Emptied so that the next hold starts its own list; a leftover entry could resume a source the
  // game had paused itself in the meantime.
  pausedByFocus_.clear();
}

}  // namespace ff
