/*
 * Walks one session through the real scenes and controls: loading screen, menu, map, one level and
 * back to the menu. The test taps the menus itself by object path, and the autopilot drives the
 * level in between. What the labels show is compared with the stored coins and progress before and
 * after the level.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/HeadlessLevels.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"

namespace ff {
namespace {

// A player's first session: the loading screen, the menu, the map's start control, a level driven to its end
// by the autopilot, and Home back to the menu.
class FrontEndRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::UseInMemory();
    Random::Seed(20261224);
    Log::SetStderr(false);
  }
  void TearDown() override {
    Log::SetStderr(true);
    Prefs::Use(nullptr);
  }

  // As a fixture member it is built before SetUp and destroyed after TearDown; the test loads its
  // first scene in its body, once the in-memory store is in place.
  HeadlessLevels game;
  Engine& engine() { return game.engine(); }

  // Lays the UI out first so that the centre is current, then requires the hit test to return this
  // very object, so a control under another one fails. The closing frame lets the engine act on
  // the tap. A failed assertion leaves only this helper, not the test.
  void Tap(const std::string& path) {
    GameObject* o = engine().FindByPath(path);
    ASSERT_NE(o, nullptr) << path;
    UISystem& ui = UISystem::Of(engine());
    ui.LayoutNow();
    ASSERT_EQ(ui.HitTest(ui.CenterOf(*o)), o) << path << " is covered";
    ui.Tap(ui.CenterOf(*o));
    engine().Frame(1.0f / 60);
  }
  bool RunUntilScene(const std::string& scene, double seconds) {
    // With 3 seconds this runs at most 180 frames, and none if the scene is already active.
    for (int f = 0; f < seconds * 60 && engine().ActiveSceneName() != scene; ++f) engine().Frame(1.0f / 60);
    return engine().ActiveSceneName() == scene;
  }
  std::string Text(const std::string& path) {
    GameObject* o = engine().FindByPath(path);
    // A missing object or label gives a text naming the path, so the comparison fails readably
    // instead of crashing.
    return o && o->Get<Label>() ? o->Get<Label>()->Text() : "<nothing at " + path + ">";
  }
};

TEST_F(FrontEndRun, FromTheLoadingScreenThroughALevelAndBackToTheMenu) {
  Autopilot& pilot = Autopilot::Attach(engine(), 1);
  ASSERT_TRUE(engine().LoadSceneNow("Loading"));
  ASSERT_TRUE(RunUntilScene("Menu", 3));
  engine().RunFrames(2);
  EXPECT_EQ(Text("MenuUI/MainPanel/Coins/Text"), "0");
  EXPECT_EQ(Text("MapUI/MapPanel/Card/Progress"), "(0/10)");

  Tap("MenuUI/MainPanel/Play");
  engine().RunSeconds(0.5f);
  Tap("MapUI/MapPanel/Card/Start");
  ASSERT_TRUE(RunUntilScene("Gameplay", 3));

  // 36,000 frames, ten simulated minutes.
  const long long cap = 60LL * 60 * 10;
  for (long long f = 0; f < cap && !pilot.Finished(); ++f) engine().Frame(1.0f / 60);
  ASSERT_TRUE(pilot.Finished()) << "stopped while " << pilot.Activity();
  ASSERT_TRUE(pilot.Results().front().completed) << pilot.Results().front().Line();
  // Noted before leaving the result screen; the menu must show the same amount after Home.
  const int coins = GlobalData::Coins.Get();
  EXPECT_GT(coins, 0);
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 1);

  Button* home = nullptr;
  // Other buttons may share the name, so only one that can be pressed now is taken.
  for (Button* b : engine().FindAll<Button>())
    if (b->gameObject().Name() == "Home" && b->IsInteractable()) home = b;
  ASSERT_NE(home, nullptr) << "no Home control on the result screen";
  Tap(home->gameObject().Path());
  ASSERT_TRUE(RunUntilScene("Menu", 3));
  engine().RunFrames(2);
  EXPECT_EQ(Text("MenuUI/MainPanel/Coins/Text"), std::to_string(coins));
  EXPECT_EQ(Text("MapUI/MapPanel/Card/Progress"), "(1/10)");
  // The store counts levels from 0 and the label from 1, so a stored 1 reads as Level 2.
  EXPECT_EQ(Text("MenuUI/MainPanel/NextRide/Text"), "Next ride: Level 2");
  Tap("MenuUI/MainPanel/Play");
  Tap("MapUI/MapPanel/Card/Levels");
  EXPECT_TRUE(engine().FindByPath("LevelsUI/LevelsPanel/Card/Grid/Level2/Next")->IsActive());
}

}  // namespace
}  // namespace ff
