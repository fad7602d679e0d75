#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/GameAutopilot.h"
#include "app/autopilot/HeadlessLevels.h"
#include "content/scenes/AdsSetup.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/os/Clock.h"
#include "engine/scene/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "game/core/GlobalData.h"
#include "platform/ads/LocalAdService.h"

namespace ff {
namespace {

// The whole game played from an empty store in a folder of its own, through the loading screen and the menu.
class GameAutopilotRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("ff-game-autopilot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Prefs::Use(PreferenceStore::OpenInFolder(dir_.string()));
    Random::Seed(20261224);
    Log::SetStderr(false);
    LocalAdService::Get().Reset();
    // The free-coins video of every day needs an ad that fills.
    AdsSetup::SetTestUnits(true);
    game_ = std::make_unique<HeadlessLevels>();
  }
  void TearDown() override {
    game_.reset();
    AdsSetup::SetTestUnits(false);
    LocalAdService::Get().Reset();
    Clock::Reset();
    Log::SetStderr(true);
    Prefs::Use(nullptr);
    std::filesystem::remove_all(dir_);
  }

  // Plays until the pilot is done, at most `days` days of simulated play.
  GameAutopilot& Play(int days, int levelsPerDay) {
    Engine& e = game_->engine();
    GameAutopilot& pilot = GameAutopilot::Attach(e, days, levelsPerDay);
    EXPECT_TRUE(e.LoadSceneNow("Loading"));
    const long long cap = 60LL * 60 * 30 * days;
    for (long long f = 0; f < cap && !pilot.Done(); ++f) e.Frame(1.0f / 60);
    return pilot;
  }

  std::filesystem::path dir_;
  std::unique_ptr<HeadlessLevels> game_;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST_F(GameAutopilotRun, SevenDaysFromAnEmptyStoreKeepTheStoreTotalsInAgreement) {
  GameAutopilot& pilot = Play(7, 2);
  ASSERT_TRUE(pilot.Finished()) << Joined(pilot.Notes());
  ASSERT_EQ(pilot.Days().size(), 7u);
  int levels = 0, purchases = 0, upgrades = 0, videos = 0, tasks = 0;
  for (const GameDay& d : pilot.Days()) {
    EXPECT_EQ(d.levels, 2) << d.Line();
    // One claim a day, through the seven days of the calendar (two of them give a vehicle).
    EXPECT_EQ(d.rewardDay, d.day) << d.Line();
    levels += d.completed;
    purchases += d.purchases;
    upgrades += d.upgrades;
    videos += d.videos;
    tasks += d.tasksClaimed;
  }
  EXPECT_GT(tasks, 0);
  EXPECT_GT(purchases, 0);
  EXPECT_GT(upgrades, 0);
  EXPECT_EQ(videos, 7);
  // Every coin the game showed as paid reached the balance, every price paid left it exactly, and every
  // reward it claimed arrived.
  for (const std::string& note : pilot.Notes()) {
    EXPECT_EQ(note.find("balance moved"), std::string::npos) << note;
    EXPECT_EQ(note.find("did not"), std::string::npos) << note;
    EXPECT_EQ(note.find("bought nothing"), std::string::npos) << note;
    EXPECT_EQ(note.find("not owned after the claim"), std::string::npos) << note;
    EXPECT_EQ(note.find("covered"), std::string::npos) << note;
  }
  GameAutopilot::Check check = pilot.FinalCheck();
  EXPECT_TRUE(check.ok) << Joined(check.lines);
  EXPECT_NE(Joined(check.lines).find("check profile name"), std::string::npos) << Joined(check.lines);
  EXPECT_GT(levels, 0);

  // What the store holds survives closing it: the file read afresh agrees with the check.
  const int coins = GlobalData::Coins.Get();
  game_.reset();
  Prefs::Use(PreferenceStore::OpenInFolder(dir_.string()));
  EXPECT_EQ(GlobalData::Coins.Get(), coins);
  EXPECT_GT(coins, 0);
}

// A level that does not end within the level pilot's limit stops the whole run as a failure, with the
// reason and what was on screen in its last note.
TEST_F(GameAutopilotRun, ALevelOverItsTimeLimitStopsTheRunSayingWhatWasOnScreen) {
  Autopilot::Attach(game_->engine(), 0).runLimitSeconds = 5;
  GameAutopilot& pilot = Play(1, 1);
  ASSERT_TRUE(pilot.Stalled()) << Joined(pilot.Notes());
  EXPECT_FALSE(pilot.Finished());
  const std::string last = pilot.Notes().back();
  EXPECT_NE(last.find("stopped on day 1: the level autopilot stopped: level 0 did not end within 5 s"),
            std::string::npos)
      << last;
  EXPECT_NE(last.find("on screen: scene \"Gameplay\""), std::string::npos) << last;
  EXPECT_NE(last.find("LevelUI/MainControls/Accelerate"), std::string::npos) << last;
}

TEST_F(GameAutopilotRun, TheTotalsCheckSeesACoinChangeThePilotDidNotMake) {
  GameAutopilot& pilot = Play(1, 1);
  ASSERT_TRUE(pilot.Finished()) << Joined(pilot.Notes());
  ASSERT_TRUE(pilot.FinalCheck().ok) << Joined(pilot.FinalCheck().lines);
  GlobalData::Coins += 5;
  GameAutopilot::Check check = pilot.FinalCheck();
  EXPECT_FALSE(check.ok);
  EXPECT_NE(Joined(check.lines).find("check coins: store"), std::string::npos) << Joined(check.lines);
  EXPECT_NE(Joined(check.lines).find("disagree"), std::string::npos) << Joined(check.lines);
}

}  // namespace
}  // namespace ff
