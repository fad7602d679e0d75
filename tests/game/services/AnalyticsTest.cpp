/*
 * Drives the handler and the sink inside a running Engine and reads back from AnalyticsService
 * what reached it. The service is a singleton that outlives each test, so the fixture resets it on
 * both sides of a test and gives it a dependency check with a chosen outcome and delay. Loading a
 * scene and running a frame brings the components to life, and WaitForChecks then blocks until the
 * check is over. Events sent through the handler collect in ReceivedEvents in call order, while
 * the sink hooks tried here leave that list empty and write log lines.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "game/services/GA_Analytics.h"
#include "game/services/MetrionAnalyticsHandler.h"
#include "platform/analytics/AnalyticsService.h"

namespace ff {
namespace {

using namespace std::chrono_literals;
using Handler = MetrionAnalyticsHandler;

// Two scenes, each with an object holding one handler and one sink.
class AnalyticsTest : public ::testing::Test {
 protected:
  Engine engine;
  AnalyticsService& service = AnalyticsService::Instance();

  // The outcome has to be in place before a scene starts a handler. A test that wants another one
  // overwrites it before it loads the scene.
  void SetUp() override {
    service.Reset();
    service.SetCheckOutcome(DependencyStatus::Available, 1ms);
    // Both scenes share one builder, so moving from "First" to "Second" creates another handler
    // and sink and shows which of the old ones survive.
    for (auto [index, name] : {std::pair{0, "First"}, {1, "Second"}})
      engine.RegisterScene(index, name, [](Engine&) {
        GameObject::Create("Metrion")->Add<Handler>();
        GameObject::Create("Sink")->Add<GA_Analytics>();
      });
  }
  void TearDown() override { service.Reset(); }

  // Without the wait at the end, a test could read the service's settings before the check had
  // finished applying them.
  void Start(const char* scene = "First") {
    engine.LoadSceneNow(scene);
    engine.RunFrames(1);
    service.WaitForChecks();
  }
};

// Comparing the newest event after each call ties a name to its operation, e.g. LevelStartEvent(7)
// to "LevelStart_7". Two different operations share the name "SpecialModeClick".
TEST_F(AnalyticsTest, EachOperationSendsItsEventName) {
  Start();
  ASSERT_TRUE(Handler::ins);
  Handler& h = *Handler::ins;
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { h.LevelStartEvent(7); }, "LevelStart_7"},
      {[&] { h.LevelUpEvent(0); }, "LevelComplete_0"},
      {[&] { h.LevelFailEvent(17); }, "LevelFailed_17"},
      {[&] { h.VehicleResetEvent(12); }, "VehicleReset_Level_12"},
      {[&] { h.WaveCountEvent(3); }, "WaveCount_3"},
      {[&] { h.WatchVideo_FreeCoins_Clicked_Event(); }, "WatchVideo_FreeCoins_Clicked"},
      {[&] { h.WatchVideo_FreeCoins_Rewarded_Event(); }, "WatchVideo_FreeCoins_Rewarded"},
      {[&] { h.WatchVideo_2xCoins_Clicked_Event(); }, "WatchVideo_2xCoins_Clicked"},
      {[&] { h.WatchVideo_2xCoins_Rewarded_Event(); }, "WatchVideo_2xCoins_Rewarded"},
      {[&] { h.SpecialMode_Start_Event(); }, "SpecialModeClick"},
      {[&] { h.SpecialModeButtonClickEvent(); }, "SpecialModeClick"}};
  for (const auto& [send, name] : cases) {
    SCOPED_TRACE(name);
    send();
    // Stops the test here on an empty list, since back() on an empty vector is undefined.
    ASSERT_FALSE(service.ReceivedEvents().empty());
    EXPECT_EQ(service.ReceivedEvents().back(), name);
  }
  // An equal count shows that no call sent more than one event.
  EXPECT_EQ(service.ReceivedEvents().size(), std::size(cases));
}

// The string is the operation's name, not the event's: "SpecialModeButtonClickEvent" goes in and
// "SpecialModeClick" comes out.
TEST_F(AnalyticsTest, TheOperationsWithoutArgumentsCanBeCalledByName) {
  Start();
  EXPECT_TRUE(Handler::ins->CallOperation("WatchVideo_FreeCoins_Clicked_Event"));
  EXPECT_TRUE(Handler::ins->CallOperation("SpecialModeButtonClickEvent"));
  EXPECT_EQ(service.ReceivedEvents(),
            (std::vector<std::string>{"WatchVideo_FreeCoins_Clicked", "SpecialModeClick"}));
}

TEST_F(AnalyticsTest, AnAvailableServiceIsConfiguredOnce) {
  Start();
  EXPECT_TRUE(service.CollectionEnabled());
  EXPECT_EQ(service.UserProperty(AnalyticsService::kUserPropertySignUpMethod), "Metrion");
  EXPECT_EQ(service.UserProperty(AnalyticsService::kParameterCampaign), "Metrion");
  EXPECT_EQ(service.SessionTimeout(), std::chrono::minutes(30));
}

TEST_F(AnalyticsTest, AFailedCheckSkipsConfigurationButEventsStillReachTheService) {
  service.SetCheckOutcome(DependencyStatus::UnavailableUpdateRequired, 1ms);
  // Five minutes serves as a marker: had the configuration run, it would now read 30 minutes, as
  // in the test for an available service.
  service.SetSessionTimeout(5min);
  LogCapture log;
  Start();
  EXPECT_TRUE(log.Contains("Could not resolve all analytics dependencies: UnavailableUpdateRequired"));
  EXPECT_FALSE(service.CollectionEnabled());
  EXPECT_FALSE(service.UserProperty(AnalyticsService::kUserPropertySignUpMethod));
  EXPECT_FALSE(service.UserProperty(AnalyticsService::kParameterCampaign));
  EXPECT_EQ(service.SessionTimeout(), 5min);
  Handler::ins->LevelStartEvent(2);
  EXPECT_EQ(service.ReceivedEvents(), std::vector<std::string>{"LevelStart_2"});
}

// Start() is not used because it would wait for the check. With a 200 ms delay the event goes out
// while the check is still pending.
TEST_F(AnalyticsTest, EventsBeforeTheCheckCompletesAreHandedOnToo) {
  service.SetCheckOutcome(DependencyStatus::Available, 200ms);
  engine.LoadSceneNow("First");
  engine.RunFrames(1);
  Handler::ins->LevelUpEvent(4);
  EXPECT_EQ(service.ReceivedEvents(), std::vector<std::string>{"LevelComplete_4"});
  // Lets the pending check finish before TearDown resets the service.
  service.WaitForChecks();
}

TEST_F(AnalyticsTest, TheFirstHandlerLivesAcrossLoadsAndTheSinkIsReplacedByTheNextScenes) {
  Start();
  // Both raw pointers are kept for comparing addresses. The old sink may be gone after the load,
  // so it must not be dereferenced then.
  Handler* first = Handler::ins;
  GA_Analytics* firstSink = GA_Analytics::ins;
  ASSERT_TRUE(first && firstSink);
  engine.LoadScene("Second");
  engine.RunFrames(2);
  service.WaitForChecks();
  EXPECT_EQ(Handler::ins.get(), first);
  EXPECT_TRUE(engine.FindByPath("Metrion"));
  ASSERT_TRUE(GA_Analytics::ins);
  EXPECT_NE(GA_Analytics::ins.get(), firstSink);
  // A count of one shows that the first scene's sink went away with its scene.
  EXPECT_EQ(engine.FindAll<GA_Analytics>().size(), 1u);
}

// A new sink takes over ins once the previous holder has gone with its scene, but not while that
// holder is alive. Both objects stay.
TEST_F(AnalyticsTest, ASecondLiveSinkNeitherReplacesTheFirstNorGoes) {
  Start();
  GA_Analytics* first = GA_Analytics::ins;
  GameObject::Create("Another")->Add<GA_Analytics>();
  engine.RunFrames(1);
  EXPECT_EQ(GA_Analytics::ins.get(), first);
  EXPECT_EQ(engine.FindAll<GA_Analytics>().size(), 2u);
}

// canCall is a one-way latch: the first menuExit clears it, and neither another exit nor a later
// enter sets it again.
TEST_F(AnalyticsTest, MenuExitClearsCanCallOnceAndMenuEnterLeavesIt) {
  Start();
  GA_Analytics& sink = *GA_Analytics::ins;
  EXPECT_TRUE(sink.canCall);
  sink.MenuProgress(GA_Analytics::EventClick::menuEnter);
  EXPECT_TRUE(sink.canCall);
  sink.MenuProgress(GA_Analytics::EventClick::menuExit);
  EXPECT_FALSE(sink.canCall);
  sink.MenuProgress(GA_Analytics::EventClick::menuExit);
  EXPECT_FALSE(sink.canCall);
  sink.MenuProgress(GA_Analytics::EventClick::menuEnter);
  EXPECT_FALSE(sink.canCall);
}

TEST_F(AnalyticsTest, SinkHooksSendNothingAndMarkTheLog) {
  Start();
  // Created after Start so that start-up lines stay out. The whole list is compared below, so one
  // extra line would fail the test.
  LogCapture log;
  GA_Analytics& sink = *GA_Analytics::ins;
  sink.LevelStart(3);
  sink.ButtonClick(GA_Analytics::EventClick::taskClaim);
  sink.SoftPurchase("Coins", 1500, "Players", "Bronto Cab");
  sink.DailyReward(2);
  EXPECT_TRUE(service.ReceivedEvents().empty());
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"GA_Analytics LevelStart 3", "GA_Analytics ButtonClick taskClaim",
                                      "GA_Analytics SoftPurchase Coins 1500 Players Bronto Cab",
                                      "GA_Analytics DailyReward 2"}));
}

}  // namespace
}  // namespace ff
