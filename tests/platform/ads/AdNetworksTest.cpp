#include <gtest/gtest.h>

#include <thread>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/WindowEvents.h"
#include "engine/os/Clock.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIClips.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "platform/ads/AdCallbackQueue.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/ads/BannerSafeArea.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/LocalAdService.h"
#include "platform/ads/PrimetAds.h"
#include "platform/ads/RewardedAd.h"
#include "platform/ads/SecnetAds.h"

namespace ff {
namespace {

class AdNetworks : public ::testing::Test {
 protected:
  // Old global state is cleared before the new settings go in, and the engine is attached last, so
  // a test starts with the service configured and driven by its own engine.
  void SetUp() override {
    Service().Reset();
    PrimetAds::Reset();
    SecnetAds::Reset();
    AppStateNotifier::Reset();
    LocalAdSettings s;
    // With no latency an answer is due at once, so one settle and one frame are enough in
    // Answer().
    s.latencySeconds = 0;
    // The close delay is shorter than the video on purpose: at 1.1 or 1.2 seconds an ad can be
    // closed while its 2-second video is unfinished, and at 2.1 seconds the video has ended.
    s.closeDelaySeconds = 1;
    s.rewardedSeconds = 2;
    s.primetUnits = {"real/inter"};
    s.secnetInterstitials = {"Inter_A"};
    s.secnetRewarded = {"Rewarded_A"};
    // Networks that fill every load and cap nothing; the production side is set up where it is tested.
    for (LocalAdSettings::Serving* network : {&s.primet, &s.secnet}) {
      // A fill rate of 1 takes chance out of the loads, and zero caps let a test show an ad and
      // load again at once. Tests that need other values copy the settings, change them and
      // configure again; the next SetUp puts these back.
      network->fillRate = 1;
      network->interstitialCapSeconds = network->rewardedCapSeconds = network->appOpenCapSeconds = 0;
    }
    Service().Configure(s);
    Service().Attach(engine);
  }
  // Runs while the engine member is still alive, so the service lets go before the engine is
  // destroyed. The clock is reset here because the expiry test moves it forward by 30 hours, which
  // would otherwise carry over into later tests.
  void TearDown() override {
    Service().Reset();
    AppStateNotifier::Reset();
    Clock::Reset();
  }
  static LocalAdService& Service() { return LocalAdService::Get(); }
  // The network answers, then one frame delivers what it posted.
  void Answer() {
    // Settle comes first: a frame run before the service has finished would find nothing queued,
    // and the answer would wait for a later frame.
    Service().Settle();
    engine.RunFrames(1);
  }
  void RunSeconds(float s) { engine.RunSeconds(s); }

  Engine engine;
};

TEST_F(AdNetworks, CallbacksFinishOnAWorkerAndReachTheGameOnlyInTheFrame) {
  std::thread::id worker, handler;
  // The probe runs as a job of the service and notes the thread it ran on. That id is written on
  // the other thread, so it is read after Settle() below.
  Service().Submit("probe", [&] { worker = std::this_thread::get_id(); });
  InterstitialAd ad(PrimetAds::kTestInterstitial);
  int loaded = 0;
  ad.events().loaded.Subscribe([&] {
    ++loaded;
    handler = std::this_thread::get_id();
  });
  ad.LoadAd({});
  Service().Settle();
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(loaded, 0) << "nothing reaches game code between frames";
  EXPECT_FALSE(ad.IsLoaded());
  // Exactly one entry is waiting, the load's own answer; the probe job posts nothing to the queue.
  // The ad still reports itself as not loaded, because its state changes with the delivery and not
  // with the network's answer.
  EXPECT_EQ(AdCallbackQueue::Pending(), 1u);
  engine.RunFrames(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(handler, std::this_thread::get_id());
  EXPECT_TRUE(ad.IsLoaded());
}

TEST_F(AdNetworks, TestAndKnownUnitsFillUnknownOnesFailWithTheNetworksText) {
  struct Case {
    std::string unit;
    bool fills;
  } cases[] = {{PrimetAds::kTestInterstitial, true}, {"real/inter", true}, {"typo/inter", false}};
  // The cases cover a built-in test unit, a unit listed in the fixture's settings and one that is
  // in neither. An unknown unit is a failed load with a message, reported through the event, while
  // an empty unit id is refused by the constructor with an exception.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    InterstitialAd ad(c.unit);
    std::string error;
    ad.events().failedToLoad.Subscribe([&](AdError e) { error = e.GetMessage(); });
    ad.LoadAd({});
    Answer();
    EXPECT_EQ(ad.IsLoaded(), c.fills);
    EXPECT_EQ(error, c.fills ? "" : PrimetAds::UnknownUnit(c.unit).message);
  }
  EXPECT_THROW(InterstitialAd(""), std::invalid_argument);
}

TEST_F(AdNetworks, InjectedFailuresCountDownAndCarryTheirMessage) {
  // The count of 1 is used up by the first load, so the second load on the same object succeeds
  // and the error list keeps a single entry.
  Service().FailLoads(PrimetAds::kTestRewarded, 1, "server busy");
  RewardedAd ad(PrimetAds::kTestRewarded);
  std::vector<std::string> errors;
  ad.events().failedToLoad.Subscribe([&](AdError e) { errors.push_back(e.GetMessage()); });
  ad.LoadAd({});
  Answer();
  EXPECT_FALSE(ad.IsLoaded());
  ad.LoadAd({});
  Answer();
  EXPECT_TRUE(ad.IsLoaded());
  EXPECT_EQ(errors, std::vector<std::string>{"server busy"});

  // A failed show must leave no full-screen ad behind; one left open would go on holding the
  // game's time.
  Service().FailShows(PrimetAds::kTestRewarded);
  int failedToShow = 0;
  ad.events().failedToShow.Subscribe([&](AdError) { ++failedToShow; });
  ad.Show();
  Answer();
  EXPECT_EQ(failedToShow, 1);
  EXPECT_FALSE(Service().FullScreen());
}

TEST_F(AdNetworks, LoadsAnswerAfterTheirLatency) {
  // Overrides the fixture's zero latency for this unit alone. The test runs frames without
  // settling, so the answer has to come from time passing: 0.28 s is short of 0.3 s, and 0.28 +
  // 0.03 = 0.31 s is past it.
  Service().SetLatencyFor(PrimetAds::kTestAppOpen, 0.3);
  std::shared_ptr<AppOpenAd> got;
  AppOpenAd::Load(PrimetAds::kTestAppOpen, ScreenOrientation::LandscapeLeft, {},
                  [&](std::shared_ptr<AppOpenAd> ad, std::optional<AdError>) { got = ad; });
  engine.RunSeconds(0.28f);
  EXPECT_FALSE(got) << "a load answers no sooner than its latency";
  engine.RunSeconds(0.03f);
  ASSERT_TRUE(got) << "and in the frame it is due";
  EXPECT_EQ(got->Orientation(), ScreenOrientation::LandscapeLeft);
}

TEST_F(AdNetworks, AFullScreenAdHoldsTheGamesTimeAndKeepsThePlayersPause) {
  InterstitialAd ad(PrimetAds::kTestInterstitial);
  int closed = 0;
  ad.events().closed.Subscribe([&] { ++closed; });
  ad.LoadAd({});
  Answer();
  ad.Show();
  EXPECT_TRUE(Time::Held());
  double before = Time::SinceStart();
  // The scale is changed while the ad holds time, to show that the hold is kept apart from the
  // scale: closing the ad releases the hold but must not write back the scale from before the
  // show.
  Time::SetScale(0);  // the player pauses under the ad
  RunSeconds(0.5f);
  EXPECT_FALSE(Service().CloseFullScreen()) << "no close control before its delay";
  // 0.5 + 0.6 = 1.1 s passes the 1-second close delay, although the game's own clock has not moved
  // since the show. The ad's delay therefore cannot be counted in game time.
  RunSeconds(0.6f);
  EXPECT_EQ(Time::SinceStart(), before);
  EXPECT_TRUE(Service().CloseFullScreen());
  engine.RunFrames(1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Time::Held());
  EXPECT_EQ(Time::Scale(), 0) << "the player's pause is kept";
  EXPECT_FALSE(ad.IsLoaded()) << "one load, one showing";
  // The scale is static state that the fixture does not restore, so the test puts it back itself.
  Time::SetScale(1);
}

TEST_F(AdNetworks, ARewardComesOnlyWhenTheVideoPlaysToItsEnd) {
  for (bool watch : {false, true}) {
    SCOPED_TRACE(watch ? "watched" : "closed early");
    RewardedAd ad(PrimetAds::kTestRewarded);
    std::vector<std::string> events;
    ad.events().userEarnedReward.Subscribe([&](AdReward) { events.push_back("reward"); });
    ad.events().closed.Subscribe([&] { events.push_back("closed"); });
    ad.LoadAd({});
    Answer();
    ad.Show();
    // Both times are past the 1-second close delay, so closing succeeds in both runs. 1.2 s stops
    // short of the 2-second video and earns nothing; 2.1 s passes its end, and the reward must
    // arrive before the close.
    RunSeconds(watch ? 2.1f : 1.2f);
    EXPECT_TRUE(Service().CloseFullScreen());
    engine.RunFrames(1);
    std::vector<std::string> expected = {"closed"};
    if (watch) expected = {"reward", "closed"};
    EXPECT_EQ(events, expected);
  }
}

TEST_F(AdNetworks, SecondaryPlacementsNeedInitialisationAndReportSkippedVideos) {
  std::vector<std::string> log;
  SecnetLoadListener load{[&](const std::string& p) { log.push_back("loaded " + p); },
                          [&](const std::string& p, SecnetLoadError e, const std::string&) {
                            log.push_back("failed " + p + " " + Name(e));
                          }};
  // Loaded before initialisation and answered on its own, so the refusal stands first in the log.
  // The next two loads follow Initialize() without a frame between them: the load is accepted
  // while the initialisation is still undelivered, and the answers arrive in the order of the
  // calls.
  SecnetAds::Load("Rewarded_A", load);
  Answer();
  SecnetAds::Initialize("4815162", true, {[&] { log.push_back("init"); }, nullptr});
  SecnetAds::Load("Rewarded_A", load);
  SecnetAds::Load("Unknown_B", load);
  Answer();
  EXPECT_EQ(log, (std::vector<std::string>{"failed Rewarded_A NotInitialized", "init", "loaded Rewarded_A",
                                           "failed Unknown_B InvalidArgument"}));
  std::vector<std::string> shown;
  SecnetShowListener show;
  show.onStart = [&](const std::string& p) { shown.push_back("start " + p); };
  show.onComplete = [&](const std::string& p, SecnetShowCompletion c) {
    shown.push_back("complete " + p + " " + Name(c));
  };
  show.onFailure = [&](const std::string& p, SecnetShowError e, const std::string&) {
    shown.push_back("failure " + p + " " + Name(e));
  };
  SecnetAds::Show("Rewarded_A", show);
  // 1.1 s is past the close delay but short of the 2-second video, so the show still completes,
  // with Skipped as its result and not as a failure.
  RunSeconds(1.1f);  // closed before the video's end
  Service().CloseFullScreen();
  engine.RunFrames(1);
  // The first show used up the load, so this one fails with NotReady. One frame without Settle()
  // is enough to deliver that failure.
  SecnetAds::Show("Rewarded_A", show);  // one load, one showing
  engine.RunFrames(1);
  EXPECT_EQ(shown, (std::vector<std::string>{"start Rewarded_A", "complete Rewarded_A Skipped",
                                             "failure Rewarded_A NotReady"}));
}

TEST_F(AdNetworks, SecondaryInitialisationRefusesAGameIdThatIsNotNumeric) {
  std::string failure;
  // The listener takes the success handler first and the failure handler second. A refused id must
  // also leave the network uninitialised, not just report an error.
  SecnetAds::Initialize("12ab", false, {nullptr, [&](SecnetInitError e, const std::string& m) {
                                          failure = Name(e) + (" " + m);
                                        }});
  Answer();
  EXPECT_FALSE(SecnetAds::IsInitialized());
  EXPECT_EQ(failure, "InvalidArgument Game ID \"12ab\" is not a numeric identifier");
}

TEST_F(AdNetworks, OnlyGoingOutOfSightAndComingBackAreReportedOnceEach) {
  std::vector<AppState> states;
  AppStateNotifier::Subscribe([&](AppState s) { states.push_back(s); });
  using K = WindowEvents::Kind;
  // Nine events give two reports: the first Minimized is Background and the first Restored is
  // Foreground. The repeated Minimized changes nothing, the last Restored has no minimise before
  // it, and the focus events are ignored wherever they fall. The initial foreground state is not
  // reported either.
  for (K k : {K::FocusGained, K::FocusLost, K::Minimized, K::Minimized, K::Restored, K::FocusGained,
              K::FocusLost, K::FocusGained, K::Restored})
    WindowEvents::Raise(k);
  EXPECT_TRUE(states.empty()) << "delivered in the frame, like every network callback";
  engine.RunFrames(1);
  using S = AppState;
  EXPECT_EQ(states, (std::vector<S>{S::Background, S::Foreground})) << "a focus change is no background";
}

TEST_F(AdNetworks, AVideoDoesNotPlayOnWhileTheWindowIsMinimised) {
  RewardedAd ad(PrimetAds::kTestRewarded);
  int rewards = 0;
  ad.events().userEarnedReward.Subscribe([&](AdReward) { ++rewards; });
  ad.LoadAd({});
  Answer();
  ad.Show();
  RunSeconds(0.5f);
  WindowEvents::Raise(WindowEvents::Kind::Minimized);
  // Five seconds would be more than enough to finish the video if minimised time counted. Only the
  // 0.5 s before it does, which leaves 2 - 0.5 = 1.5 s.
  RunSeconds(5);
  EXPECT_NEAR(Service().SecondsOfVideoLeft(), 1.5, 0.02);
  EXPECT_EQ(rewards, 0);
  // Focus is lost and never regained here, yet the video goes on after Restored: visibility
  // decides, not focus. The final 1.6 s covers the 1.5 s that were left.
  WindowEvents::Raise(WindowEvents::Kind::FocusLost);
  WindowEvents::Raise(WindowEvents::Kind::Restored);
  RunSeconds(1.6f);
  EXPECT_EQ(rewards, 1) << "it plays on from where it stopped once the window is back";
}

// The production side of the networks for their real units and placements; test units fill every request.
TEST_F(AdNetworks, RealUnitsFillAtTheFillRateAndAnswerNoFillOtherwise) {
  LocalAdSettings s = Service().Settings();
  s.primet.fillRate = 0.6;
  s.secnet.fillRate = 0;
  Service().Configure(s);
  int real = 0, test = 0;
  // Serves() is asked directly, without loads or frames. At a rate of 0.6, 400 requests give about
  // 240 fills; for independent draws the standard deviation is near 10, so the limits of 200 and
  // 280 lie about four deviations away. The test unit must fill all 400.
  for (int i = 0; i < 400; ++i) {
    real += Service().Serves(AdNetwork::Primet, AdFormat::Banner, "real/inter");
    test += Service().Serves(AdNetwork::Primet, AdFormat::Banner, PrimetAds::kTestBanner);
  }
  EXPECT_EQ(test, 400);
  EXPECT_GT(real, 200);
  EXPECT_LT(real, 280);

  SecnetAds::Initialize("4815162", false, {});
  Answer();
  std::string failure;
  SecnetAds::Load("Inter_A", {nullptr, [&](const std::string& p, SecnetLoadError e, const std::string& m) {
                                failure = p + " " + Name(e) + " " + m;
                              }});
  Answer();
  EXPECT_EQ(failure, "Inter_A NoFill No fill for placement Inter_A");
  // The last argument asks as a network in test mode. The fill rate is still 0 here, so the answer
  // can only come from that mode.
  EXPECT_TRUE(Service().Serves(AdNetwork::Secnet, AdFormat::Interstitial, "Inter_A", true))
      << "a network in test mode fills every request";
}

TEST_F(AdNetworks, AFullScreenFormatIsCappedAfterAnImpression) {
  LocalAdSettings s = Service().Settings();
  // Both networks get the same cap, so the check on the second one below would fail if an
  // impression on the first were counted for both.
  s.primet.interstitialCapSeconds = 60;
  s.secnet.interstitialCapSeconds = 60;
  Service().Configure(s);
  SecnetAds::Initialize("4815162", false, {});
  Answer();
  InterstitialAd first("real/inter");
  first.LoadAd({});
  Answer();
  ASSERT_TRUE(first.IsLoaded()) << "the first load of a session is not capped";
  first.Show();
  RunSeconds(1.1f);
  Service().CloseFullScreen();

  std::vector<std::string> errors;
  // Each call makes a new ad for the same unit, so the cap has to be remembered by the service and
  // not by the ad object. A capped load reports the ordinary no-fill message.
  auto load = [&] {
    InterstitialAd next("real/inter");
    next.events().failedToLoad.Subscribe([&](AdError e) { errors.push_back(e.GetMessage()); });
    next.LoadAd({});
    Answer();
    return next.IsLoaded();
  };
  EXPECT_FALSE(load());
  EXPECT_EQ(errors, std::vector<std::string>{PrimetAds::NoFill().message});
  EXPECT_TRUE(Service().Serves(AdNetwork::Primet, AdFormat::Rewarded, "real/inter"))
      << "the cap is the interstitial's alone";
  EXPECT_TRUE(Service().Serves(AdNetwork::Secnet, AdFormat::Interstitial, "Inter_A"))
      << "and the primary network's alone";
  EXPECT_TRUE(Service().Serves(AdNetwork::Primet, AdFormat::Interstitial, PrimetAds::kTestInterstitial));
  // The cap runs from the showing, not from the close. The ad was up for 1.1 s, so 57 more seconds
  // make about 58 and the load is refused; two more make just over 60 and it fills. Counted from
  // the close, the last load would still be about a second early.
  Service().AdvanceNetworkTime(57);
  EXPECT_FALSE(load());
  Service().AdvanceNetworkTime(2);
  EXPECT_TRUE(load()) << "a minute after the impression";
}

TEST_F(AdNetworks, LoadedAdsExpireAndCanThenNoLongerBeShown) {
  SecnetAds::Initialize("4815162", false, {});
  InterstitialAd inter("real/inter");
  RewardedAd video(PrimetAds::kTestRewarded);
  std::shared_ptr<AppOpenAd> appOpen;
  inter.LoadAd({});
  video.LoadAd({});
  AppOpenAd::Load(PrimetAds::kTestAppOpen, ScreenOrientation::LandscapeLeft, {},
                  [&](std::shared_ptr<AppOpenAd> ad, std::optional<AdError>) { appOpen = ad; });
  Answer();
  SecnetAds::Load("Inter_A", {});
  Answer();
  ASSERT_TRUE(appOpen);
  // The player's wall clock is not the network's.
  Clock::AdvanceHours(30);
  EXPECT_TRUE(inter.IsLoaded());
  // The hour is approached in two steps, 59 minutes and then the last one, so the ads are seen
  // both valid and expired. The interstitial, the rewarded video and the secondary placement share
  // this one-hour life.
  Service().AdvanceNetworkTime(59 * 60);
  EXPECT_TRUE(inter.IsLoaded());
  EXPECT_TRUE(video.IsLoaded());
  EXPECT_TRUE(SecnetAds::IsReady("Inter_A"));
  Service().AdvanceNetworkTime(60);
  EXPECT_FALSE(inter.IsLoaded()) << "an hour after its load";
  EXPECT_FALSE(video.IsLoaded());
  EXPECT_FALSE(SecnetAds::IsReady("Inter_A"));
  std::vector<std::string> failures;
  video.events().failedToShow.Subscribe([&](AdError e) { failures.push_back(e.GetMessage()); });
  video.Show();
  // In this listener the failure handler is the first member, so the other three are passed as
  // null.
  SecnetAds::Show("Inter_A", {[&](const std::string&, SecnetShowError e, const std::string& m) {
                                failures.push_back(std::string(Name(e)) + " " + m);
                              },
                              nullptr, nullptr, nullptr});
  // Together with the hour already passed this makes four hours, after which the app-open ad is
  // refused as well. The three failures are delivered by the one Answer() below, in the order of
  // the Show() calls.
  Service().AdvanceNetworkTime(3 * 3600);
  appOpen->events().failedToPresent.Subscribe([&](AdError e) { failures.push_back(e.GetMessage()); });
  appOpen->Show();
  Answer();
  EXPECT_EQ(failures,
            (std::vector<std::string>{PrimetAds::Expired().message, "NotReady Placement Inter_A has expired",
                                      PrimetAds::Expired().message}));
  EXPECT_FALSE(Service().FullScreen());
}

TEST_F(AdNetworks, APressOnABannerIsReportedByItsView) {
  UISystem& ui = UISystem::Of(engine);
  BannerView view(PrimetAds::kTestBanner, AdSize::SimpleBanner, AdPosition::TopRight);
  std::vector<std::string> events;
  view.events().opening.Subscribe([&] { events.push_back("opening"); });
  view.events().closed.Subscribe([&] { events.push_back("closed"); });
  view.LoadAd({});
  Answer();
  view.Show();
  engine.RunFrames(2);
  GameObject* strip = engine.FindByPath("AdOverlay/Banners/Banner0");
  ASSERT_NE(strip, nullptr);
  // The tap needs the strip's position, so the layout is brought up to date before its centre is
  // read.
  ui.LayoutNow();
  ui.Tap(ui.CenterOf(*strip));
  engine.RunFrames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
}

TEST_F(AdNetworks, BannersKeepTheirAnchorAndHudElementsMoveOutOfTheirWay) {
  GameObject* canvas = GameObject::Create("HUD");
  canvas->Add<UIRect>()->Fill();
  canvas->Add<Canvas>();
  // Uses one point as both anchor and pivot, so an element hangs from that corner or edge of the
  // canvas and its offset is measured inwards from it: {1, 0} is top right, {0, 1} bottom left.
  auto place = [&](const char* name, Vec2 anchor, Vec2 offset, Vec2 size) {
    GameObject* o = GameObject::Create(name, &canvas->transform());
    o->Add<UIRect>()->SetAnchor(anchor).SetPivot(anchor).SetSize(size).SetPosition(offset);
    return o->Add<BannerSafeArea>();
  };
  BannerSafeArea* coins = place("Coins", {1, 0}, {-40, 36}, {440, 116});
  BannerSafeArea* streak = place("Streak", {1, 0}, {-40, 168}, {440, 96});
  BannerSafeArea* pause = place("Pause", {0, 0}, {40, 40}, {130, 130});
  BannerSafeArea* steer = place("Steer", {0, 1}, {50, -50}, {190, 190});
  BannerView top(PrimetAds::kTestBanner, AdSize::SimpleBanner, AdPosition::TopRight);
  top.LoadAd({});
  Answer();
  top.Show();
  RunSeconds(1);
  float bannerHeight = 50 * LocalAdSettings{}.bannerScale;
  // The shift is the banner's full height plus the margin, without subtracting the 36 units the
  // element already stands off the edge, so its designed distance is kept below the banner. Streak
  // starts at 168 and would clear the banner by itself, but it must move by the same amount or
  // Coins, whose lower edge is at 152, would be pushed into it.
  EXPECT_FLOAT_EQ(coins->Shift().y, bannerHeight + coins->margin);
  EXPECT_FLOAT_EQ(streak->Shift().y, coins->Shift().y) << "one column moves together";
  // Pause is at the top but on the left, and Steer is at the bottom left, so the top-right banner
  // is in the way of neither.
  EXPECT_EQ(pause->Shift().y, 0);
  EXPECT_EQ(steer->Shift().y, 0);
  auto box = Service().BannerBox(*Service().VisibleBanners().at(0), 1920, 1080);
  EXPECT_EQ(box.x + box.w, 1920);
  EXPECT_EQ(box.y, 0);
  top.Hide();
  RunSeconds(1);
  EXPECT_EQ(coins->Shift().y, 0);
  EXPECT_TRUE(Service().VisibleBanners().empty());
}

// Cards move aside off the banners: the smallest change that keeps them inside the canvas, a shrink counted
// as the way its corners travel. Canvas 1920 x 1080; the banners as the shipped settings draw them.
TEST(BannerSafeAreaAside, TakesTheSmallestChangeThatLeavesTheCardClearAndOnTheCanvas) {
  // Worked with a margin of 16: a card must start at x = 450 + 16 = 466 or end at y = 705 - 16 =
  // 689 to clear the medium rectangle, and start at y = 75 + 16 = 91 to clear the top banner. Thus
  // a card at x = 260 moves 206 sideways, less than the 261 it would need upwards, and one 1900
  // wide has to go up from 800 to 689.
  const Rect medRec{0, 705, 450, 375}, topRight{1440, 0, 480, 75}, wide{0, 0, 1920, 500};
  struct Case {
    const char* name;
    Rect card;
    std::vector<Rect> banners;
    Vec2 shift;
    float scale;
  } cases[] = {
      {"clear of the banner: stays", {510, 190, 900, 700}, {medRec}, {0, 0}, 1},
      {"a corner under the medium rectangle: sideways", {260, 130, 1400, 820}, {medRec}, {206, 0}, 1},
      {"sideways would leave the canvas: up", {0, 300, 1900, 500}, {medRec}, {0, -111}, 1},
      {"a tall card under a top banner: shrinks a little rather than move far",
       {280, 40, 1360, 1000},
       {topRight},
       {0, 41},
       0.98f},
      {"between two banners with no room: shrinks and moves",
       {280, 40, 1360, 1000},
       {medRec, topRight},
       {145.2f, 21},
       0.94f},
      {"no room even at the smallest scale: stays", {0, 0, 1920, 1080}, {wide}, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Scaling is about the card's centre. At 0.98 the 1000-high card is 980 high and starts at 50,
    // so 41 more reaches 91 and it ends at 1071; unscaled it would end at 1091, off the canvas. At
    // 0.94 its left edge is 320.8, and 145.2 more gives 466. In the last case 1080 - 516 = 564 is
    // left, but even at 0.6 the card is 648 high, so it stays unchanged.
    auto p = BannerSafeArea::Aside(c.card, {0.5f, 0.5f}, {1920, 1080}, c.banners, 16, 0.6f);
    EXPECT_NEAR(p.shift.x, c.shift.x, 0.5f);
    EXPECT_NEAR(p.shift.y, c.shift.y, 0.5f);
    EXPECT_NEAR(p.scale, c.scale, 1e-3f);
  }
}

TEST_F(AdNetworks, ACardThatOpensUnderABannerIsPlacedClearAtOnce) {
  GameObject* canvas = GameObject::Create("Screens");
  canvas->Add<UIRect>()->Fill();
  canvas->Add<Canvas>()->keepReferenceInside = true;
  GameObject* card = GameObject::Create("Card", &canvas->transform());
  card->Add<UIRect>()->SetSize({1400, 820});
  card->Add<BannerSafeArea>()->way = BannerSafeArea::Way::Aside;
  // The card is inactive while the banner appears, so it cannot adjust beforehand and has to be
  // clear in the single frame after it is activated.
  card->SetActive(false);
  BannerView medRec(PrimetAds::kTestBanner, AdSize::MediumRectangle, AdPosition::BottomLeft);
  medRec.LoadAd({});
  Answer();
  medRec.Show();
  engine.RunFrames(2);
  card->SetActive(true);
  engine.RunFrames(1);
  UISystem& ui = UISystem::Of(engine);
  const Rect strip = ui.ReferenceRectOf(*engine.FindByPath("AdOverlay/Banners/Banner0"));
  const Rect both = Rect::Intersect(strip, ui.ReferenceRectOf(*card));
  // Rectangles overlap when both extents are positive; sharing an edge or being apart on one axis
  // does not count.
  EXPECT_FALSE(both.w > 0 && both.h > 0) << "in its first frame";
  medRec.Hide();
  RunSeconds(1);
  // The 1400-wide card is centred on the 1920 canvas, so its own place is (1920 - 1400) / 2 = 260.
  EXPECT_NEAR(ui.ReferenceRectOf(*card).x, 260, 0.5f) << "back in its place once the banner goes";
}

// A card that pops open (its animation scales it every frame, and holds the end scale) and must shrink a
// little to clear a banner ends at the shrink it needs, not smaller.
TEST_F(AdNetworks, ACardThatPopsOpenShrinksOnlyAsMuchAsTheBannerNeeds) {
  GameObject* canvas = GameObject::Create("Screens");
  canvas->Add<UIRect>()->Fill();
  canvas->Add<Canvas>()->keepReferenceInside = true;
  GameObject* card = GameObject::Create("Card", &canvas->transform());
  card->Add<UIRect>()->SetSize({1360, 1000});
  card->Add<Animator>()->AddState("Pop", 0.25f).Clip(UIClips::Pop(0.6f));
  card->Add<BannerSafeArea>()->way = BannerSafeArea::Way::Aside;
  card->SetActive(false);
  BannerView top(PrimetAds::kTestBanner, AdSize::SimpleBanner, AdPosition::TopRight);
  top.LoadAd({});
  Answer();
  top.Show();
  engine.RunFrames(2);
  card->SetActive(true);
  // Far longer than the 0.25 s pop, so a shrink applied again on top of itself would show: 0.98
  // twice already gives a width near 1306 instead of 1333. The card has the size and place of the
  // tall case above, hence 0.98 and a top edge at 91.
  RunSeconds(2);
  const Rect placed = UISystem::Of(engine).ReferenceRectOf(*card);
  EXPECT_NEAR(placed.w, 1360 * 0.98f, 1);
  EXPECT_NEAR(placed.y, 91, 1) << "just below the banner and its margin";
}

// The overlay draws a banner where the screens' safe areas expect it at every window shape, also after the
// window changes size: an element laid out clear of the banner at 16:9 is neither covered nor moved.
TEST_F(AdNetworks, ADrawnBannerCoversNoElementThatStayedInPlace) {
  UISystem& ui = UISystem::Of(engine);
  ui.SetViewport(1280, 720);
  GameObject* canvas = GameObject::Create("HUD");
  canvas->Add<UIRect>()->Fill();
  canvas->Add<Canvas>()->keepReferenceInside = true;
  GameObject* pill = GameObject::Create("Coins", &canvas->transform());
  // The right edge is at 1920 - 490 = 1430, ten units left of a 480-wide banner starting at 1440,
  // and the two share the same height range. A banner drawn slightly too wide or out of its corner
  // would therefore cover it.
  pill->Add<UIRect>()->SetAnchor({1, 0}).SetPivot({1, 0}).SetSize({440, 116}).SetPosition({-490, 36});
  BannerSafeArea* safe = pill->Add<BannerSafeArea>();
  BannerView top(PrimetAds::kTestBanner, AdSize::SimpleBanner, AdPosition::TopRight);
  top.LoadAd({});
  Answer();
  top.Show();
  // Covers 16:9, a narrower, a much wider and an upright window, then returns to the first size,
  // so a layout left over from an earlier shape would be noticed.
  const struct { int w, h; } windows[] = {{1280, 720}, {800, 600}, {2560, 1080}, {1080, 1920}, {1280, 720}};
  for (const auto& win : windows) {
    SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
    ui.SetViewport(win.w, win.h);
    RunSeconds(1);
    GameObject* strip = engine.FindByPath("AdOverlay/Banners/Banner0");
    ASSERT_NE(strip, nullptr);
    const Rect drawn = ui.ReferenceRectOf(*strip);
    // The window's lower right corner in canvas units gives the edge the banner must touch; with
    // other window shapes that edge need not be at 1920.
    const Vec2 window = ui.WindowToReference({float(win.w), float(win.h)});
    EXPECT_NEAR(drawn.Right(), window.x, 0.5f) << "the banner keeps its corner";
    EXPECT_NEAR(drawn.y, 0, 0.5f);
    const Rect both = Rect::Intersect(drawn, ui.ReferenceRectOf(*pill));
    EXPECT_FALSE(both.w > 0 && both.h > 0) << "covered while its safe area shifted it by " << safe->Shift().y;
  }
}

}  // namespace
}  // namespace ff
