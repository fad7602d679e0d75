#include "app/autopilot/Autopilot.h"
#include "engine/ui/Button.h"
#include "tests/game/level/LevelFixture.h"

namespace ff::test {
namespace {

// The autopilot on a level scene made in code: the run is ended directly, and the result screen has a Next
// control only when the case asks for one.
class AutopilotResult : public LevelFixture {
 protected:
  Autopilot* pilot = nullptr;
  int nextPresses = 0;

  void SetUp() override {
    LevelFixture::SetUp();
    pilot = &Autopilot::Attach(engine, 1);
  }
  void AddNextControl() {
    GameObject* next = GameObject::Create("Next", &Ui().questCompletePanel->transform());
    next->Add<Button>()->AddAction([this] {
      ++nextPresses;
      GameManager::instace->Next();  // as the result screen's own control does
    });
  }
};

TEST_F(AutopilotResult, RunWithoutAResultControlIsReportedFailedAndNothingElseIsCalled) {
  levels = {{0, {}}, {3, {}}};
  GlobalData::UnlockedLevels = 3;
  Load();
  Ref<GameManager> manager = GameManager::instace;
  Manager().QuestComplete();
  engine.RunSeconds(20);
  EXPECT_TRUE(pilot->Stalled());
  EXPECT_TRUE(pilot->Done());
  ASSERT_EQ(pilot->Results().size(), 1u);
  EXPECT_FALSE(pilot->Results()[0].completed);
  EXPECT_EQ(pilot->Results()[0].level, 3);
  EXPECT_EQ(pilot->Activity(), "stalled");
  EXPECT_NE(pilot->StallReason().find("no Next or Retry control"), std::string::npos) << pilot->StallReason();
  EXPECT_NE(pilot->StallReason().find("on screen: scene \"Gameplay\""), std::string::npos)
      << pilot->StallReason();
  // The level scene was not replaced: the pilot went on through no operation of the game.
  engine.RunSeconds(5);
  EXPECT_TRUE(manager);
  EXPECT_EQ(pilot->Results().size(), 1u);
}

TEST_F(AutopilotResult, RunThatNeverEndsIsGivenUpAtItsLimitSayingWhatWasOnScreen) {
  levels = {{0, {}}};  // nothing to pick up or deliver: the run cannot end
  pilot->runLimitSeconds = 20;
  Load();
  engine.RunSeconds(15);
  EXPECT_FALSE(pilot->Stalled());
  engine.RunSeconds(10);
  ASSERT_TRUE(pilot->Stalled());
  EXPECT_TRUE(pilot->Done());
  ASSERT_EQ(pilot->Results().size(), 1u);
  EXPECT_FALSE(pilot->Results()[0].completed);
  EXPECT_FALSE(Manager().RunEnded());
  const std::string& why = pilot->StallReason();
  EXPECT_NE(why.find("level 0 did not end within 20 s"), std::string::npos) << why;
  EXPECT_NE(why.find("on screen: scene \"Gameplay\""), std::string::npos) << why;
}

TEST_F(AutopilotResult, ReportsTheLevelThatWasPlayedAndPressesTheResultControl) {
  struct Case {
    int stored, played;
  } cases[] = {{3, 3}, {20, 0}};  // 20 has no level: the first level stands in
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    levels = {{0, {}}, {3, {}}};
    GlobalData::UnlockedLevels = c.stored;
    pilot->Restart(2);
    nextPresses = 0;
    Load();
    AddNextControl();
    Manager().QuestComplete();
    engine.RunSeconds(fadeSeconds + 1);
    ASSERT_EQ(pilot->Results().size(), 1u);
    EXPECT_TRUE(pilot->Results()[0].completed);
    EXPECT_EQ(pilot->Results()[0].level, c.played);
    EXPECT_FALSE(pilot->Stalled());
    EXPECT_EQ(nextPresses, 1);
  }
}

}  // namespace
}  // namespace ff::test
