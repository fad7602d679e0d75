/*
 * Runs the ads manager against a local ad service that answers loads and closes ads on command,
 * and checks which ad reaches the screen, what it pays and what is logged. The fixture resets the
 * process-wide services, freezes the clock and loads a menu with a reward popup and a garage. Make
 * starts a manager with the wanted units, and Answer then lets the networks reply and delivers
 * those replies in frames. The primary network is asked first and the secondary one serves as its
 * fallback, so many cases make primary loads fail to reach it. The manager outlives scene loads,
 * so a test that needs a second one destroys the first.
 */
#include "game/services/AdsManager_new.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/WindowEvents.h"
#include "engine/os/AppInfo.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalData.h"
#include "game/menu/Player.h"
#include "game/menu/PlayerSelection.h"
#include "game/menu/RewardPanel.h"
#include "game/services/MetrionAnalyticsHandler.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/LocalAdService.h"
#include "platform/ads/PrimetAds.h"
#include "platform/ads/RewardedAd.h"
#include "platform/analytics/AnalyticsService.h"

namespace ff {
namespace {

using RewardType = AdsManager_new::RewardType;

class AdsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::UseInMemory();
    // The service, the networks and the notifier are shared by the whole process, so whatever an
    // earlier test left in them is cleared before a manager can see it.
    Service().Reset();
    PrimetAds::Reset();
    SecnetAds::Reset();
    AppStateNotifier::Reset();
    // The reward type is static and would otherwise keep the value of the last request from
    // another test.
    AdsManager_new::rewardType = RewardType::freeCoins;
    // With the clock frozen, the age of a loaded ad changes only when a test advances the clock.
    Clock::Freeze(*Clock::ParseUtc("2026-12-24T12:00:00Z"));
    LocalAdSettings s;
    // No latency means a load is due at once and waits for Settle. The two times below set the
    // helpers' waits: an ad can be closed after 1 second, and a rewarded video is earned after 2.
    s.latencySeconds = 0;
    s.closeDelaySeconds = 1;
    s.rewardedSeconds = 2;
    s.primetUnits = {"u/app", "u/simple0", "u/simple1", "u/medrec", "u/inter0", "u/inter1", "u/reward0"};
    s.secnetInterstitials = {"Interstitial_Android"};
    s.secnetRewarded = {"Rewarded_Android"};
    // Networks that fill every load and cap nothing, so each case shows what the manager makes of an ad.
    for (LocalAdSettings::Serving* network : {&s.primet, &s.secnet}) {
      network->fillRate = 1;
      network->interstitialCapSeconds = network->rewardedCapSeconds = network->appOpenCapSeconds = 0;
    }
    // The settings have to be in the service before a manager starts, because the start already
    // sends loads.
    Service().Configure(s);
    engine.RegisterScene(1, "Menu", [this](Engine&) {
      GameObject* root = GameObject::Create("Rewards");
      panel = root->Add<RewardPanel>();
      GameObject* popup = GameObject::Create("Popup", &root->transform());
      panel->rewardPanel = popup;
      panel->rewardTxt = GameObject::Create("Amount", &popup->transform())->Add<Label>();
      GameObject* icon = GameObject::Create("Icon", &popup->transform());
      icon->Add<UIRect>();
      panel->rewardIcon = icon->Add<Image>();
      popup->SetActive(false);
      // The garage with one locked vehicle on show, three videos from its unlock.
      GameObject* entries = GameObject::Create("Entries");
      GameObject* car = GameObject::Create("Car1", &entries->transform());
      vehicle = car->Add<Player>();
      vehicle->playerID = 1;
      // The price is high enough that one or two videos do not unlock the vehicle, so the tests
      // can read its count of watched videos.
      vehicle->price_Ads = 3;
      garage = GameObject::Create("Garage")->Add<PlayerSelection>();
      garage->btnContainer = &entries->transform();
      GameObject::Create("Music")->Add<AudioSource>();
    });
    // This scene has exactly one sound source, which lets a test check the size and the first
    // entry of the manager's list.
    engine.RegisterScene(2, "Gameplay", [](Engine&) { GameObject::Create("Engine")->Add<AudioSource>(); });
    engine.LoadSceneNow("Menu");
  }
  void TearDown() override {
    Service().Reset();
    AppStateNotifier::Reset();
    Clock::Reset();
    // One test changes the platform name, and the manager chooses its placements by it.
    AppInfo::SetPlatformName("Linux");
    Time::SetScale(1);
    Prefs::Use(nullptr);
  }

  static LocalAdService& Service() { return LocalAdService::Get(); }

  // A manager with the given settings, started and with every first load answered.
  AdsManager_new& Make(const std::function<void(AdsManager_new&)>& configure = nullptr) {
    GameObject* o = GameObject::Create("Ads");
    // The object stays inactive while the settings are filled in. Activating it starts the
    // manager, which then sees the final unit lists and test switch.
    o->SetActive(false);
    auto* m = o->Add<AdsManager_new>();
    if (configure) configure(*m);
    o->SetActive(true);
    Answer();
    return *m;
  }
  // Two units for simple banners and interstitials and one for each other kind, so a test can tell
  // the first slot from the second.
  static void Standard(AdsManager_new& m) {
    m.appOpenID_android = "u/app";
    m.bannerID_simple_android = {"u/simple0", "u/simple1"};
    m.bannerID_MedRec_android = {"u/medrec"};
    m.interstitialID_android = {"u/inter0", "u/inter1"};
    m.rewardedID_android = {"u/reward0"};
  }
  // The networks answer what is due and the frames deliver it (loads that start loads need a few rounds).
  void Answer() {
    for (int i = 0; i < 3; ++i) {
      Service().Settle();
      engine.RunFrames(1);
    }
  }
  // Gives network, format and unit in one string, such as "primet interstitial u/inter0", and an
  // empty one when no full-screen ad is up.
  std::string OnScreen() const {
    const auto* ad = Service().FullScreen();
    return ad ? std::string(Name(ad->network)) + " " + Name(ad->format) + " " + ad->unit : "";
  }
  void CloseAfterDelay() {
    // 1.1 seconds is past the close delay of 1 but short of the 2 a rewarded video needs, so
    // closing here means skipping such a video.
    engine.RunSeconds(1.1f);
    ASSERT_TRUE(Service().CloseFullScreen());
    Answer();
  }
  void WatchToTheEnd() {
    // 2.1 seconds is past the video's length, so the reward is earned before the ad closes.
    engine.RunSeconds(2.1f);
    ASSERT_TRUE(Service().CloseFullScreen());
    Answer();
  }

  Engine engine;
  RewardPanel* panel = nullptr;
  PlayerSelection* garage = nullptr;
  Player* vehicle = nullptr;
};

TEST_F(AdsManagerTest, EmptyUnitListsMakeNoLoadAndRequestsDoNothing) {
  LogCapture log;
  AdsManager_new& m = Make();
  // The secondary network is ready, so an empty screen below comes from the empty lists and not
  // from a missing ad.
  ASSERT_TRUE(m.isSecnetInterReady && m.isSecnetRewardedReady);
  m.ShowSimpleOrMedRecBanner(AdSize::SimpleBanner, AdPosition::TopRight);
  m.ShowSimpleOrMedRecBanner(AdSize::MediumRectangle, AdPosition::BottomLeft);
  m.HideSimpleOrMedRecBanner(AdSize::SimpleBanner);
  m.ShowInterstitial();
  EXPECT_EQ(OnScreen(), "") << "no secondary fallback with an empty list";
  m.ShowRewardedVideo(RewardType::playerPurchase);
  EXPECT_EQ(OnScreen(), "");
  // The type is recorded before any ad is looked for, so it changes even though nothing is shown.
  EXPECT_EQ(AdsManager_new::rewardType, RewardType::playerPurchase);
  for (const auto& slot : m.bannerView_simple) EXPECT_FALSE(slot);
  for (const auto& slot : m.interstitial) EXPECT_FALSE(slot);
  EXPECT_FALSE(m.appOpenAd);
  EXPECT_FALSE(log.Contains("Showing simple banner"));
}

TEST_F(AdsManagerTest, SevenUnitsLoadAndUseOnlyTheFirstFive) {
  AdsManager_new& m = Make([](AdsManager_new& a) {
    for (int i = 0; i < 7; ++i) a.bannerID_simple_android.push_back("u/simple" + std::to_string(i));
  });
  // The manager has five slots for simple banners. Units 0 to 4 fill them in order, and 5 and 6
  // are left out.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(m.bannerView_simple[i]);
    EXPECT_EQ(m.bannerView_simple[i]->Unit(), "u/simple" + std::to_string(i));
  }
  LogCapture log;
  m.ShowSimpleOrMedRecBanner(AdSize::SimpleBanner, AdPosition::TopRight);
  // The whole captured log is compared, so a second banner shown or any other message would fail
  // the test.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Showing simple banner number:0"});
}

TEST_F(AdsManagerTest, ABannerStaysWhereItWasMadeAndSlotZeroIsAlwaysTheOneShown) {
  AdsManager_new& m = Make(Standard);
  m.ShowSimpleOrMedRecBanner(AdSize::SimpleBanner, AdPosition::BottomLeft);
  // The second request asks for another place. There is still one banner, in the corner chosen at
  // the start: the position passed in does not move it.
  m.ShowSimpleOrMedRecBanner(AdSize::SimpleBanner, AdPosition::Center);
  auto shown = Service().VisibleBanners();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->unit, "u/simple0");
  EXPECT_EQ(shown[0]->position, AdPosition::TopRight);
  m.ShowSimpleOrMedRecBanner(AdSize::MediumRectangle, AdPosition::TopLeft);
  for (const auto& b : Service().VisibleBanners()) {
    if (b->size == AdSize::MediumRectangle) {
      EXPECT_EQ(b->position, AdPosition::BottomLeft);
    }
  }
  EXPECT_EQ(Service().VisibleBanners().size(), 2u);
  m.HideSimpleOrMedRecBanner(AdSize::SimpleBanner);
  ASSERT_EQ(Service().VisibleBanners().size(), 1u);
  EXPECT_EQ(Service().VisibleBanners()[0]->size, AdSize::MediumRectangle);
  m.HideSimpleOrMedRecBanner(AdSize::FullWidth);  // not a kind the manager serves
  EXPECT_EQ(Service().VisibleBanners().size(), 1u);
}

TEST_F(AdsManagerTest, ATestSwitchSwapsEveryUnitForThePublishedTestUnitsKeepingTheCounts) {
  AdsManager_new& m = Make([](AdsManager_new& a) {
    Standard(a);
    a.testPrimet = true;
  });
  EXPECT_EQ(m.appOpenID_android, PrimetAds::kTestAppOpen);
  // The number of units stays the same, so two simple units become two entries with the same test
  // unit.
  EXPECT_EQ(m.bannerID_simple_android, std::vector<std::string>(2, PrimetAds::kTestBanner));
  EXPECT_EQ(m.bannerID_MedRec_android, std::vector<std::string>(1, PrimetAds::kTestBanner));
  EXPECT_EQ(m.interstitialID_android, std::vector<std::string>(2, PrimetAds::kTestInterstitial));
  EXPECT_EQ(m.rewardedID_android, std::vector<std::string>(1, PrimetAds::kTestRewarded));
  EXPECT_TRUE(m.interstitial[0]->IsLoaded() && m.interstitial[1]->IsLoaded());
}

// A loading screen in the manager's own scene asks for its medium rectangle after the manager was created
// and before it started.
TEST_F(AdsManagerTest, ABannerRequestedBeforeTheStartUsesTheSwitchedUnitsAndLoadsOnce) {
  for (bool testAds : {true, false}) {
    SCOPED_TRACE(testAds);
    LogCapture log;
    GameObject* o = GameObject::Create("Ads");
    o->SetActive(false);
    auto* m = o->Add<AdsManager_new>();
    Standard(*m);
    m->testPrimet = testAds;
    o->SetActive(true);
    // No frame has run since the activation, so the manager has not started yet. The request must
    // load the banner itself and must already use the test units if they are switched on.
    m->ShowSimpleOrMedRecBanner(AdSize::MediumRectangle, AdPosition::BottomLeft);
    Answer();
    ASSERT_TRUE(m->bannerView_MidRec[0]);
    EXPECT_EQ(m->bannerView_MidRec[0]->Unit(), testAds ? PrimetAds::kTestBanner : "u/medrec");
    // The early request made the load, so the start must leave this kind alone; a second load
    // would give 2.
    EXPECT_EQ(log.Count("Medium rectangle loaded"), 1);
    EXPECT_EQ(log.Count("Simple banner loaded"), 2) << "the start-up still loads the other kind";
    // The first manager remains the shared one while it exists, so it has to be gone before the
    // next pass makes its own.
    engine.Destroy(o);
    engine.RunFrames(1);
  }
}

TEST_F(AdsManagerTest, TheSecondInterstitialShowsWhenTheFirstIsNotLoadedAndAllAreReloaded) {
  // The number is how many loads fail: here the first one, so the reload after the showing
  // succeeds. A value of -1, as used further down, makes all of them fail.
  Service().FailLoads("u/inter0", 1);
  AdsManager_new& m = Make(Standard);
  ASSERT_FALSE(m.interstitial[0]->IsLoaded());
  // The handle is remembered because the slot is refilled as soon as the ad is shown, while the
  // old ad is still on screen.
  auto shownHandle = m.interstitial[1];
  m.ShowInterstitial();
  EXPECT_EQ(OnScreen(), "primet interstitial u/inter1");
  EXPECT_NE(m.interstitial[1], shownHandle) << "every slot gets a new handle at once";
  Answer();
  EXPECT_TRUE(m.interstitial[0]->IsLoaded()) << "the unit that failed loads again after a showing";
  CloseAfterDelay();
  // A second pause, a second interstitial.
  m.ShowInterstitial();
  // Slot 0 is loaded now and comes first again; the slots are tried in order.
  EXPECT_EQ(OnScreen(), "primet interstitial u/inter0");
}

TEST_F(AdsManagerTest, TheSecondaryInterstitialIsTheFallbackAndLoadsAgainOnlyWhenAskedFor) {
  Service().FailLoads("u/inter0", -1);
  Service().FailLoads("u/inter1", -1);
  AdsManager_new& m = Make(Standard);
  // The start loads the secondary placement too, so the first request can fall back to it at once.
  ASSERT_TRUE(m.isSecnetInterReady);
  m.ShowInterstitial();
  EXPECT_EQ(OnScreen(), "secnet interstitial Interstitial_Android");
  Answer();
  EXPECT_FALSE(m.isSecnetInterReady) << "cleared when the show starts";
  CloseAfterDelay();
  // Nothing ready: this request only loads the placement, the next one shows it.
  m.ShowInterstitial();
  EXPECT_EQ(OnScreen(), "");
  Answer();
  EXPECT_TRUE(m.isSecnetInterReady);
  m.ShowInterstitial();
  EXPECT_EQ(OnScreen(), "secnet interstitial Interstitial_Android");
}

TEST_F(AdsManagerTest, TheRewardFollowsTheLatestRequestsType) {
  AdsManager_new& m = Make(Standard);
  // The video pays by the type that is current when it ends. The second request shows no other ad,
  // but it changes the type, so the running video opens the coin popup and adds nothing to the
  // vehicle.
  m.ShowRewardedVideo(RewardType::playerPurchase);
  ASSERT_EQ(OnScreen(), "primet rewarded u/reward0");
  m.ShowRewardedVideo(RewardType::freeCoins);  // asked again before the first one paid
  WatchToTheEnd();
  EXPECT_EQ(vehicle->videos_watched.Get(), 0);
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_EQ(panel->OfferedAmount(), 200);
  EXPECT_EQ(panel->rewardTxt->Text(), "200");

  // The 200 coins are credited by the popup and not by the video, so they appear only after this
  // call.
  panel->CollectAndClose();
  EXPECT_EQ(GlobalData::Coins.Get(), 200);
  ASSERT_TRUE(m.rewardedAd[0]->IsLoaded()) << "reloaded when the video closed";
  m.ShowRewardedVideo(RewardType::playerPurchase);
  WatchToTheEnd();
  EXPECT_EQ(vehicle->videos_watched.Get(), 1) << "one more video for the vehicle on show";
  EXPECT_FALSE(panel->IsOpen());
}

TEST_F(AdsManagerTest, OnlyAPaidFreeCoinsVideoIsReportedAsRewarded) {
  AnalyticsService& analytics = AnalyticsService::Instance();
  analytics.Reset();
  // The analytics check answers on its own after a moment. Until it has reported Available the
  // handler may not send, which is why the test waits for it before the first video.
  analytics.SetCheckOutcome(DependencyStatus::Available, std::chrono::milliseconds(1));
  GameObject::Create("Metrion")->Add<MetrionAnalyticsHandler>();
  AdsManager_new& m = Make(Standard);
  analytics.WaitForChecks();
  auto rewarded = [&] {
    // The list is held in a local so that begin and end belong to the same container.
    auto events = analytics.ReceivedEvents();
    return std::count(events.begin(), events.end(), "WatchVideo_FreeCoins_Rewarded");
  };

  m.ShowRewardedVideo(RewardType::playerPurchase);
  WatchToTheEnd();
  EXPECT_EQ(rewarded(), 0) << "a vehicle video is not a free-coins reward";
  m.ShowRewardedVideo(RewardType::freeCoins);
  CloseAfterDelay();  // before the video's end
  EXPECT_EQ(rewarded(), 0) << "closed early, nothing earned";
  m.ShowRewardedVideo(RewardType::freeCoins);
  WatchToTheEnd();
  EXPECT_EQ(rewarded(), 1);
  // The analytics service is shared by the process and not covered by TearDown, so the test clears
  // it itself.
  analytics.Reset();
}

TEST_F(AdsManagerTest, ARewardedVideoClosedEarlyPaysNothing) {
  LogCapture log;
  AdsManager_new& m = Make(Standard);
  m.ShowRewardedVideo(RewardType::freeCoins);
  CloseAfterDelay();  // before the video's end
  // Closing early must leave no trace of a reward: no popup, no log line, no coins. The slot is
  // still reloaded for the next request.
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_FALSE(log.Contains("Rewarded Ad Watched"));
  EXPECT_EQ(GlobalData::Coins.Get(), 0);
  EXPECT_TRUE(m.rewardedAd[0]->IsLoaded());
}

TEST_F(AdsManagerTest, AFreeCoinsVideoThatEndsOutsideTheMenuPaysNothing) {
  AdsManager_new& m = Make(Standard);
  m.ShowRewardedVideo(RewardType::freeCoins);
  // The scene changes during the frames that WatchToTheEnd runs, so the menu's popup is gone when
  // the video ends and the manager must cope with an empty RewardPanel::ins.
  engine.LoadScene("Gameplay");
  WatchToTheEnd();
  EXPECT_FALSE(RewardPanel::ins);
  EXPECT_EQ(AdsManager_new::ins.get(), &m) << "the manager outlives the scene";
  EXPECT_EQ(GlobalData::Coins.Get(), 0);
}

TEST_F(AdsManagerTest, NoRewardedVideoFallsBackToTheSecondaryOneWhichPaysOnlyWhenCompleted) {
  Service().FailLoads("u/reward0", -1);
  LogCapture log;
  AdsManager_new& m = Make(Standard);
  ASSERT_TRUE(m.isSecnetRewardedReady);
  m.ShowRewardedVideo(RewardType::freeCoins);
  // The secondary video is chosen because the primary slot has nothing loaded and its own flag is
  // set.
  EXPECT_EQ(OnScreen(), "secnet rewarded Rewarded_Android");
  CloseAfterDelay();  // skipped
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_TRUE(m.isSecnetRewardedReady) << "a skipped video leaves the flag set";

  Answer();
  // The flag is stale now (the placement was shown); the secondary network refuses, and nothing is paid.
  m.ShowRewardedVideo(RewardType::freeCoins);
  Answer();
  EXPECT_EQ(OnScreen(), "");
  EXPECT_TRUE(log.Contains(
      "Error showing Ad Unit Rewarded_Android: NotReady - Placement Rewarded_Android is not ready"));

  // An explicit load makes the placement available again, so the flag matches the network once
  // more.
  m.LoadSecnet_Rewarded();
  Answer();
  m.ShowRewardedVideo(RewardType::freeCoins);
  // WatchToTheEnd is not used because it ends with Answer, which would already deliver the reload.
  // A single frame shows the moment in between: the reward is offered and the flag is cleared.
  engine.RunSeconds(2.1f);
  ASSERT_TRUE(Service().CloseFullScreen());
  engine.RunFrames(1);
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_EQ(log.Count("Secnet rewarded ad completed"), 1);
  EXPECT_FALSE(m.isSecnetRewardedReady);
  Answer();
  EXPECT_TRUE(m.isSecnetRewardedReady) << "loaded again after a completed video";
}

TEST_F(AdsManagerTest, SecondaryFailuresAreLoggedWithTheirKindAndMessage) {
  LogCapture log;
  Make([](AdsManager_new& m) {
    // Two separate failures: the game ID is refused at initialization, and the placement load then
    // reports that the network was not initialized.
    m.secnet_inter_Android = "Missing_Inter";
    m.secnetGameID_Android = "not-a-number";
  });
  EXPECT_TRUE(log.Contains("Secnet initialization failed: InvalidArgument - Game ID \"not-a-number\""));
  EXPECT_TRUE(log.Contains("Error loading Ad Unit: Missing_Inter - NotInitialized - "));
}

TEST_F(AdsManagerTest, PlacementsFollowTheRunningPlatform) {
  AppInfo::SetPlatformName("iOS");
  AdsManager_new& ios = Make();
  EXPECT_EQ(ios._secnetInter_PlateformID, "Interstitial_iOS");
  EXPECT_EQ(ios._secnetRewarded_PlateformID, "Rewarded_iOS");
  AppInfo::SetPlatformName("Android");
  // The second manager still works out its own placements from the new platform name, although the
  // static reference stays with the first.
  AdsManager_new& second = Make();
  EXPECT_EQ(second._secnetInter_PlateformID, "Interstitial_Android");
  EXPECT_EQ(AdsManager_new::ins.get(), &ios) << "a later manager does not replace the first";
}

TEST_F(AdsManagerTest, AFocusChangeIsNoTripToTheBackgroundAndBringsNoAppOpenAd) {
  LogCapture log;
  AdsManager_new& m = Make(Standard);
  // An ad must be available here, or the empty screen after the focus change would prove nothing.
  ASSERT_TRUE(m.IsAdAvailable());
  WindowEvents::Raise(WindowEvents::Kind::FocusLost);
  WindowEvents::Raise(WindowEvents::Kind::FocusGained);
  Answer();
  EXPECT_FALSE(log.Contains("App State is"));
  EXPECT_EQ(OnScreen(), "");
  // Minimizing counts as going to the background and restoring as coming back, and the return is
  // what shows the ad. Losing the focus leaves the window in sight and raises no state change.
  WindowEvents::Raise(WindowEvents::Kind::Minimized);
  WindowEvents::Raise(WindowEvents::Kind::Restored);
  Answer();
  EXPECT_EQ(log.Count("App State is Background"), 1);
  EXPECT_EQ(OnScreen(), "primet appOpen u/app") << "coming back from out of sight shows it";
}

TEST_F(AdsManagerTest, AFullScreenAdPausesTheScenesSoundUntilItCloses) {
  AdsManager_new& m = Make(Standard);
  engine.LoadScene("Gameplay");
  // The scene load takes effect in these frames, and the manager then fills its list with the new
  // scene's sources.
  engine.RunFrames(2);
  AudioSource* engineSound = m.allAudioSources.at(0);
  GameObject* horn = GameObject::Create("Horn");  // made after the scene load
  AudioSource* hornSound = horn->Add<AudioSource>();
  m.ShowInterstitial();
  engine.RunFrames(1);
  ASSERT_EQ(OnScreen(), "primet interstitial u/inter0");
  EXPECT_TRUE(engineSound->IsPaused());
  // The horn was not there when the list was filled, so the manager has to look for sources again
  // when the ad opens.
  EXPECT_TRUE(hornSound->IsPaused());
  // The ad and the lost focus both pause the sound. The returning focus may lift only its own
  // pause, or the engine would be heard behind the ad.
  WindowEvents::Raise(WindowEvents::Kind::FocusLost);
  WindowEvents::Raise(WindowEvents::Kind::FocusGained);
  engine.RunFrames(1);
  EXPECT_TRUE(engineSound->IsPaused()) << "the focus coming back does not end the ad's pause";
  CloseAfterDelay();
  EXPECT_FALSE(engineSound->IsPaused());
  EXPECT_FALSE(hornSound->IsPaused());
}

TEST_F(AdsManagerTest, AnAppOpenAdIsFreshForJustUnderFourHours) {
  struct Case {
    int minutes;
    // The limit itself is already too old: 239 minutes still shows the ad, 240 does not.
    bool shows;
  } cases[] = {{3 * 60 + 59, true}, {4 * 60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    // The pass before moved the clock forward, so it is set back before the new manager loads its
    // ad and notes the time.
    Clock::Freeze(*Clock::ParseUtc("2026-12-24T12:00:00Z"));
    AppStateNotifier::Reset();
    AdsManager_new& m = Make(Standard);
    ASSERT_TRUE(m.appOpenAd);
    Clock::Advance(std::chrono::minutes(c.minutes));
    EXPECT_EQ(m.IsAdAvailable(), c.shows);
    WindowEvents::Raise(WindowEvents::Kind::Minimized);
    WindowEvents::Raise(WindowEvents::Kind::Restored);
    Answer();
    EXPECT_EQ(OnScreen(), c.shows ? "primet appOpen u/app" : "");
    EXPECT_EQ(m.isShowing_AppOpenAd, c.shows);
    // With nothing on screen the helper's own assertion would fail, so it is called only when an
    // ad is up.
    if (c.shows) CloseAfterDelay();
    engine.Destroy(&m.gameObject());
    engine.RunFrames(1);
  }
}

TEST_F(AdsManagerTest, AForegroundWhileTheAppOpenAdShowsDoesNothing) {
  LogCapture log;
  AdsManager_new& m = Make(Standard);
  m.ShowAppOpenAd();
  // ShowAppOpenAd does not put the ad on screen at once; the presentation arrives with the frames
  // of Answer.
  Answer();
  ASSERT_TRUE(m.isShowing_AppOpenAd);
  WindowEvents::Raise(WindowEvents::Kind::Minimized);
  WindowEvents::Raise(WindowEvents::Kind::Restored);
  Answer();
  // The return to the foreground was noticed, and yet there is one display and no failed attempt:
  // the manager turns the request down while isShowing_AppOpenAd is set.
  EXPECT_EQ(log.Count("App State is Foreground"), 1);
  EXPECT_EQ(log.Count("Displayed app open ad"), 1);
  EXPECT_FALSE(log.Contains("Failed to present"));
  CloseAfterDelay();
  EXPECT_FALSE(m.isShowing_AppOpenAd);
  EXPECT_EQ(log.Count("Closed app open ad"), 1);
  EXPECT_TRUE(m.appOpenAd) << "the next one loaded after the dismissal";
  EXPECT_TRUE(log.Contains("Received paid event. (currency: USD, value: 1500"));
}

TEST_F(AdsManagerTest, TwoShowCallsBeforeThePresentationShowTheAppOpenAdOnce) {
  LogCapture log;
  AdsManager_new& m = Make(Standard);
  m.ShowAppOpenAd();
  // The second call comes before the ad is on screen, so the manager must already know that a
  // showing is under way. Otherwise the same ad would be presented twice and the second attempt
  // would fail.
  m.ShowAppOpenAd();
  Answer();
  EXPECT_EQ(OnScreen(), "primet appOpen u/app");
  EXPECT_EQ(log.Count("Displayed app open ad"), 1);
  EXPECT_EQ(log.Count("Recorded ad impression"), 1);
  EXPECT_FALSE(log.Contains("Failed to present"));
  CloseAfterDelay();
  EXPECT_EQ(log.Count("Closed app open ad"), 1);
  ASSERT_TRUE(m.appOpenAd) << "one reload after the dismissal";
  m.ShowAppOpenAd();
  Answer();
  // The count rises from 1 to 2, so the guard against a double showing was released when the ad
  // closed.
  EXPECT_EQ(log.Count("Displayed app open ad"), 2) << "the next ad shows";
}

TEST_F(AdsManagerTest, TheDelayedAppOpenAdWaitsForSevenSecondsOfRunningGameTime) {
  AdsManager_new& m = Make(Standard);
  // With the time scale at 0 the ten seconds do not count towards the wait.
  Time::SetScale(0);
  engine.RunSeconds(10);
  EXPECT_EQ(OnScreen(), "");
  Time::SetScale(1);
  // After 6.5 seconds the wait of 7 is not over; 0.6 more makes 7.1 and the ad is due.
  engine.RunSeconds(6.5f);
  EXPECT_EQ(OnScreen(), "");
  engine.RunSeconds(0.6f);
  Answer();
  EXPECT_EQ(OnScreen(), "primet appOpen u/app");
  EXPECT_TRUE(m.isShowing_AppOpenAd);
}

TEST_F(AdsManagerTest, AnAppOpenAdThatLoadsLateWaitsForTheNextForeground) {
  // The latency is longer than the wait, so the delayed showing at 7 seconds finds no ad and does
  // nothing.
  Service().SetLatencyFor("u/app", 60);
  LogCapture log;
  AdsManager_new& m = Make(Standard);
  engine.RunSeconds(7.5f);
  EXPECT_FALSE(m.appOpenAd);
  // Finishes the slow load without running 60 seconds. The ad is now in place but does not open by
  // itself, since its delayed showing has passed.
  Service().FinishPendingNow();
  Answer();
  ASSERT_TRUE(m.appOpenAd);
  EXPECT_EQ(OnScreen(), "");
  WindowEvents::Raise(WindowEvents::Kind::Minimized);
  WindowEvents::Raise(WindowEvents::Kind::Restored);
  Answer();
  EXPECT_EQ(OnScreen(), "primet appOpen u/app");
}

TEST_F(AdsManagerTest, AFailedAppOpenLoadIsLoggedAndNotRetried) {
  Service().FailLoads("u/app", 1, "no fill today");
  LogCapture log;
  AdsManager_new& m = Make(Standard);
  EXPECT_EQ(log.Count("Failed to load the ad. (reason: no fill today)"), 1);
  EXPECT_FALSE(m.appOpenAd);
  // Only one failure was set up, so a retry would have succeeded. No waiting job and no ad
  // together show that none was made.
  EXPECT_EQ(Service().PendingJobs(), 0u);
}

TEST_F(AdsManagerTest, FocusLossPausesTheScenesSoundAndItsReturnResumesOnlyThat) {
  AdsManager_new& m = Make();
  engine.LoadScene("Gameplay");
  engine.RunFrames(2);
  ASSERT_EQ(m.allAudioSources.size(), 1u) << "refilled after the scene load";
  AudioSource* engineSound = m.allAudioSources[0];
  EXPECT_EQ(engineSound->gameObject().Name(), "Engine");
  GameObject* extra = GameObject::Create("Horn");
  AudioSource* horn = extra->Add<AudioSource>();
  horn->Pause();  // paused by the game itself
  // The list is filled again so that it holds the horn as well; otherwise the horn would stay
  // paused merely because the manager did not know it.
  m.GetAllAudio();
  WindowEvents::Raise(WindowEvents::Kind::FocusLost);
  EXPECT_TRUE(engineSound->IsPaused());
  // Only sources that the manager paused itself are resumed, so it has to remember which ones were
  // playing when the focus was lost.
  WindowEvents::Raise(WindowEvents::Kind::FocusGained);
  EXPECT_FALSE(engineSound->IsPaused());
  EXPECT_TRUE(horn->IsPaused()) << "a source the game paused stays paused";
}

TEST_F(AdsManagerTest, TheRequestRecordKeepsOnlyTheLatestRequests) {
  AdsManager_new& m = Make();
  // A request is recorded even when there is no unit to show. The oldest entries are dropped at
  // the limit, so the rewarded request stands last and interstitials fill the rest.
  for (int i = 0; i < 1000; ++i) m.ShowInterstitial();
  m.ShowRewardedVideo(RewardType::freeCoins);
  ASSERT_EQ(m.requests.size(), AdsManager_new::kKeptRequests);
  EXPECT_EQ(m.requests.front(), "Interstitial");
  EXPECT_EQ(m.requests.back(), "Rewarded freeCoins");
}

// The stand-in network throws for an empty unit, as an SDK throws for a unit it cannot take.
TEST_F(AdsManagerTest, EachSwallowedNetworkErrorIsLoggedOnce) {
  struct Case {
    const char* operation;
    std::function<void(AdsManager_new&)> breakIt;
  } cases[] = {
      {"LoadPrimet_SimpleBanner", [](AdsManager_new& m) { m.bannerID_simple_android = {""}; }},
      {"LoadPrimet_MedRecBanner", [](AdsManager_new& m) { m.bannerID_MedRec_android = {""}; }},
      {"LoadPrimet_Interstitial",
       [](AdsManager_new& m) {
         // The empty unit comes first and a good one follows, so the count of one error also
         // covers a list that is only partly broken.
         m.interstitialID_android = {"", "u/inter1"};
       }},
      {"LoadPrimet_RewardBasedVideo", [](AdsManager_new& m) { m.rewardedID_android = {""}; }},
      {"LoadAppOpenAd", [](AdsManager_new& m) { m.appOpenID_android.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    LogCapture log;
    AdsManager_new& m = Make([&c](AdsManager_new& made) {
      Standard(made);
      c.breakIt(made);
    });
    const std::string line =
        std::string("AdsManager_new: ") + c.operation + " failed: an ad unit id must not be empty";
    EXPECT_EQ(log.Count(line), 1);
    int swallowed = 0;
    // rfind with position 0 finds the prefix only at the start of the line, and the comparison
    // adds 1 for each line that has it.
    for (const std::string& l : log.Lines()) swallowed += l.rfind("AdsManager_new: ", 0) == 0;
    // The other kinds keep their good units, so a second line would mean that one failure had
    // spread to another load.
    EXPECT_EQ(swallowed, 1) << "only the broken call is reported";
    engine.Destroy(&m.gameObject());
    engine.RunFrames(1);
  }
}

TEST_F(AdsManagerTest, TheManagerLivesAcrossSceneLoadsAndItsBannersWithIt) {
  AdsManager_new& m = Make(Standard);
  m.ShowSimpleOrMedRecBanner(AdSize::SimpleBanner, AdPosition::TopRight);
  engine.LoadScene("Gameplay");
  engine.RunFrames(2);
  EXPECT_EQ(AdsManager_new::ins.get(), &m);
  EXPECT_EQ(Service().VisibleBanners().size(), 1u);
  // Destroying the object takes effect in the next frame; the static reference and the visible
  // banner must both be gone after it.
  engine.Destroy(&m.gameObject());
  engine.RunFrames(1);
  EXPECT_FALSE(AdsManager_new::ins);
  EXPECT_TRUE(Service().VisibleBanners().empty()) << "its banners are destroyed with it";
}

}  // namespace
}  // namespace ff
