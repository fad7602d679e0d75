/*
 * Checks the level selection grid, from the building of its buttons to picking and unlocking
 * levels. The fixture registers a button template and a scene whose LevelManager fills a container
 * from it; Load builds that scene and runs one frame. Progress is a zero-based index: with
 * UnlockedLevels at n, the buttons 0 to n are open, as far as they exist. Clicking an open button
 * stores its index in CurrentLevel and runs the `onButtonClick` callbacks, which the fixture
 * counts in `picks`.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalData.h"
#include "game/menu/LevelManager.h"

using namespace ff;

namespace {

// A selection scene: a grid of level buttons made from "UI/LevelButton" (a button with its number label and
// lock sign), and a "Menu" scene to go back to.
class LevelGrid : public ::testing::Test {
 protected:
  Engine engine;
  LevelManager* grid = nullptr;
  GameObject* container = nullptr;
  // This count and the lock setting below are read while the scene is built, so a test has to
  // change them before Load.
  int totalLevel = 10;
  bool lockShownInTemplate = true;
  int picks = 0;

  void SetUp() override {
    Prefs::UseInMemory();
    engine.RegisterTemplate("UI/LevelButton", [this](Engine&) {
      GameObject* b = GameObject::Create("LevelButton");
      // Deliberately not 1, so the test of the generated buttons can tell that the grid resets the
      // scale.
      b->transform().SetLocalScale({2, 2, 2});
      b->Add<Button>();
      // The number is child 0 and the lock child 1. LockShown and the label check find them by
      // position, so the order of creation matters.
      GameObject::Create("Number", &b->transform())->Add<Label>();
      GameObject::Create("Lock", &b->transform())->SetActive(lockShownInTemplate);
      return b;
    });
    engine.RegisterScene(0, "Levels", [this](Engine&) {
      GameObject* root = GameObject::Create("LevelSelection");
      container = GameObject::Create("Grid", &root->transform());
      grid = root->Add<LevelManager>();
      grid->totalLevel = totalLevel;
      grid->levelParent = &container->transform();
      grid->generalLevel = {"UI/LevelButton"};
      grid->onButtonClick.push_back([this] { ++picks; });
    });
    engine.RegisterScene(1, "Menu", [](Engine&) { GameObject::Create("MenuRoot"); });
  }
  void TearDown() override { Prefs::Use(nullptr); }

  void Load() {
    ASSERT_TRUE(engine.LoadSceneNow("Levels"));
    engine.RunFrames(1);
  }
  Button& ButtonAt(int i) { return *grid->levelButtons.at(i); }
  bool LockShown(int i) { return ButtonAt(i).transform().Child(1)->gameObject().IsActiveSelf(); }
  // The open or locked state of the whole grid in level order, for comparing it in one go.
  std::vector<bool> Open() {
    std::vector<bool> v;
    for (auto& b : grid->levelButtons) v.push_back(b->interactable);
    return v;
  }
};

TEST_F(LevelGrid, GeneratesNumberedButtonsInTheContainer) {
  Load();
  ASSERT_EQ(grid->levelButtons.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    Button& b = ButtonAt(i);
    EXPECT_EQ(b.transform().Child(0)->gameObject().Get<Label>()->Text(), "Level " + std::to_string(i + 1));
    EXPECT_EQ(b.transform().Parent(), &container->transform());
    EXPECT_EQ(container->transform().Child(i), &b.transform()) << "grid order is level order";
    EXPECT_EQ(b.transform().LocalScale(), Vec3(1, 1, 1));
  }
}

// Progress 0 opens level 1, 3 opens four levels and 9 opens all ten. A progress of 25 lies beyond
// the grid and must open the ten that exist.
TEST_F(LevelGrid, LocksFollowTheStoredProgress) {
  struct Case {
    int progress;
    int open;
  };
  for (Case c : {Case{0, 1}, Case{3, 4}, Case{9, 10}, Case{25, 10}}) {
    SCOPED_TRACE("progress " + std::to_string(c.progress));
    GlobalData::UnlockedLevels = c.progress;
    Load();
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(ButtonAt(i).interactable, i < c.open) << "Level " << i + 1;
      EXPECT_EQ(LockShown(i), i >= c.open) << "Level " << i + 1;
    }
  }
}

// The larger of the two stored values decides: progress has gone back to 6, but the highest was 8,
// so the indices 0 to 8, nine levels, stay open.
TEST_F(LevelGrid, LocksFollowTheHighestProgressAfterTheSequenceWrapped) {
  GlobalData::UnlockedLevels = 6;
  Prefs::Current().SetInt("HighestUnlockedLevels", 8);
  Load();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ButtonAt(i).interactable, i <= 8) << "Level " << i + 1;
}

// Level 3 has index 2, and the index is what gets stored.
TEST_F(LevelGrid, PickingLevelThreeStoresTwoAndFiresOnce) {
  GlobalData::UnlockedLevels = 5;
  Load();
  EXPECT_TRUE(ButtonAt(2).Click());
  EXPECT_EQ(GlobalData::CurrentLevel.Get(), 2);
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 5) << "the pick does not change what plays";
}

// With nothing unlocked just the first button is open. CurrentLevel starts at 7, so a write by the
// locked button would show.
TEST_F(LevelGrid, LockedButtonsPickNothing) {
  GlobalData::CurrentLevel = 7;
  Load();
  EXPECT_FALSE(ButtonAt(4).Click());
  EXPECT_EQ(GlobalData::CurrentLevel.Get(), 7);
  EXPECT_EQ(picks, 0);
}

TEST_F(LevelGrid, ActionOnButtonClickFiresWithoutStoring) {
  GlobalData::CurrentLevel = 7;
  Load();
  grid->ActionOnButtonClick();
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(GlobalData::CurrentLevel.Get(), 7);
}

// Progress 2 leaves index 3 as the first locked button. One call must raise the progress to 3 and
// update that button in the scene already on show, without a reload, while index 4 stays locked.
TEST_F(LevelGrid, UnlockNextLevelOpensTheNextButtonAndDropsItsLockSign) {
  GlobalData::UnlockedLevels = 2;
  Load();
  ASSERT_TRUE(LockShown(3));
  grid->UnlockNextLevel();
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 3);
  EXPECT_TRUE(ButtonAt(3).interactable);
  EXPECT_FALSE(LockShown(3));
  EXPECT_TRUE(LockShown(4));
  EXPECT_TRUE(ButtonAt(3).Click()) << "the new button answers";
  EXPECT_EQ(GlobalData::CurrentLevel.Get(), 3);
}

// Ten buttons limit the progress to 10. At the limit the call adds nothing, from 9 it adds one,
// and the next call adds nothing again.
TEST_F(LevelGrid, UnlockNextLevelStopsAtTheButtonCountButReappliesLocks) {
  GlobalData::UnlockedLevels = 10;
  Load();
  GlobalData::UnlockedLevels = 10;
  // Switched off by hand, so finding it on again proves that the locks are applied even when the
  // progress does not move.
  ButtonAt(9).interactable = false;
  grid->UnlockNextLevel();
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 10);
  EXPECT_TRUE(ButtonAt(9).interactable);
  GlobalData::UnlockedLevels = 9;
  grid->UnlockNextLevel();
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 10);
  grid->UnlockNextLevel();
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 10);
}

// Locking disables the button but does not switch the sign on; the grid relies on the template to
// show it.
TEST_F(LevelGrid, ALockSignHiddenInTheTemplateStaysHidden) {
  lockShownInTemplate = false;
  GlobalData::UnlockedLevels = 0;
  Load();
  EXPECT_FALSE(ButtonAt(5).interactable);
  EXPECT_FALSE(LockShown(5));
}

// An empty grid puts the limit at 0, so the call must leave the progress at 0.
TEST_F(LevelGrid, NoButtonsWithTotalLevelZero) {
  totalLevel = 0;
  GlobalData::UnlockedLevels = 0;
  Load();
  EXPECT_TRUE(grid->levelButtons.empty());
  EXPECT_EQ(container->transform().ChildCount(), 0);
  grid->UnlockNextLevel();
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 0);
}

TEST_F(LevelGrid, BackLoadsTheMenu) {
  Load();
  grid->Back();
  engine.RunFrames(1);
  EXPECT_EQ(engine.ActiveSceneName(), "Menu");
}

// Progress 1 opens the first two buttons, and asking for 6 must change neither the stored value
// nor the grid.
TEST_F(LevelGrid, UnlockSpecificLevelChangesNothing) {
  GlobalData::UnlockedLevels = 1;
  Load();
  grid->UnlockSpecificLevel(6);
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 1);
  EXPECT_EQ(Open(), (std::vector<bool>{true, true, false, false, false, false, false, false, false, false}));
}

TEST_F(LevelGrid, AMissingTemplateBuildsNoButtons) {
  engine.RegisterScene(2, "Broken", [this](Engine&) {
    grid = GameObject::Create("LevelSelection")->Add<LevelManager>();
    grid->totalLevel = 5;
    grid->generalLevel = {"UI/NoSuchButton"};
  });
  // Starts before the load because the message about the template is written while the scene comes
  // up.
  LogCapture log;
  ASSERT_TRUE(engine.LoadSceneNow("Broken"));
  engine.RunFrames(1);
  EXPECT_TRUE(grid->levelButtons.empty());
  EXPECT_TRUE(log.Contains("UI/NoSuchButton"));
}
}  // namespace
