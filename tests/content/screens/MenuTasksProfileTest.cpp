/*
 * Tests the task list and avatar files as data, then taps through the shipped menu scene to see
 * tasks claimed, purchases sent to the garage and the profile edited. Scene tests put the task
 * index, name, avatar and counters into the preferences and global data before LoadMenu, because
 * the main panel must show them from the start. After that, each one follows a value from a click
 * to the store and on to every place checked that displays it, with time run between steps where a
 * panel opens or closes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/common/ContentData.h"
#include "content/readers/AvatarsData.h"
#include "content/readers/TasksData.h"
#include "content/scenes/SceneCatalog.h"
#include "content/screens/TasksScreen.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/menu/DailyTaskManager.h"
#include "game/menu/ProfileManager.h"
#include "game/menu/RewardPanel.h"
#include "game/menu/Task.h"
#include "tests/content/scenes/MenuSceneFixture.h"

using namespace ff;

namespace {

const char* kTaskPanel = "PanelsUI/TasksPanel";
const char* kTaskButton = "PanelsUI/TasksPanel/Card/Content/Task/Action";
const char* kProfile = "PanelsUI/ProfilePanel/Card/Content";

TEST(TasksContent, TheShippedListHasOnlyTasksThatCanCompleteEachWithAPicture) {
  const TasksData d = TasksData::Load(ContentData::Path("tasks.json"));
  EXPECT_TRUE(d.problems.empty()) << d.problems.front();
  EXPECT_GE(d.tasks.size(), 8u);
  std::set<std::string> kinds;
  for (const TasksData::Entry& e : d.tasks) {
    kinds.insert(e.kind);
    EXPECT_NE(e.kind, "killAny") << "nothing in play raises the kill counters";
    EXPECT_NE(e.kind, "killByName");
    EXPECT_GT(e.reward, 0);
  }
  // Comparing whole sets works both ways: a kind that vanished from the file fails as surely as
  // one that was added.
  EXPECT_EQ(kinds,
            (std::set<std::string>{"winStreak", "earnCoins", "softPurchase_any", "softPurchase_upgrade"}));
  for (const Task::Tasks& t : TasksScreen::TasksOf(d)) {
    ASSERT_TRUE(t.rewardSprite);
    // Painted in the background: until then the sprite has its size and awaits its pixels.
    EXPECT_GT(t.rewardSprite->width, 0);
    EXPECT_TRUE(t.rewardSprite->PixelsValid() || t.rewardSprite->awaitingPixels);
  }
}

// Each text breaks one thing. The first problem must name the file and the exact field, index
// included, and the entries that remain must still be usable.
TEST(TasksContent, BrokenEntriesAreNamedAndKeepTheirDefaults) {
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {R"({"tasks": [{"kind": "killEverything"}]})", "field \"tasks[0].kind\""},
      {R"({"tasks": [{"kind": "earnCoins", "picture": "dragon"}]})", "field \"tasks[0].picture\""},
      {R"({"tasks": [{"kind": "earnCoins", "target": -3}]})", "field \"tasks[0].target\""},
      {R"({"tasks": [{"kind": "earnCoins", "reward": "lots"}]})", "field \"tasks[0].reward\""},
      {R"({"tasks": []})", "no task loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TasksData d = TasksData::FromText(c.text, "tasks.json");
    ASSERT_FALSE(d.problems.empty());
    EXPECT_NE(d.problems.front().find(c.problem), std::string::npos) << d.problems.front();
    EXPECT_NE(d.problems.front().find("tasks.json"), std::string::npos);
    for (const TasksData::Entry& e : d.tasks) {
      // An unknown kind or a negative target must not survive loading: a target of -3 is reported
      // and replaced by a value that is at least 0.
      EXPECT_GE(TasksData::KindValue(e.kind), 0);
      EXPECT_GE(e.target, 0);
    }
  }
}

TEST(AvatarsContent, AtLeastSixDifferentPortraits) {
  const AvatarsData d = AvatarsData::Load(ContentData::Path("avatars.json"));
  EXPECT_TRUE(d.problems.empty()) << d.problems.front();
  ASSERT_GE(d.avatars.size(), 6u);
  std::set<std::string> species;
  // The set drops duplicates, so six entries of one species would count as one.
  for (const AvatarArt::Look& look : d.avatars) species.insert(look.species);
  EXPECT_GE(species.size(), 6u);
  const AvatarsData broken =
      AvatarsData::FromText(R"({"avatars": [{"species": "dodo"}], "size": 4})", "avatars.json");
  // Two faults give two problems, and neither loses the data: the size goes back to 256, and the
  // entry with the unknown species stays in the list as a rex.
  ASSERT_EQ(broken.problems.size(), 2u);
  EXPECT_EQ(broken.size, 256);
  ASSERT_EQ(broken.avatars.size(), 1u);
  EXPECT_EQ(broken.avatars[0].species, "rex");
}

// The shipped menu scene, tapped as a player does.
class MenuTasksProfile : public MenuSceneFixture {
 protected:
  // The index of the first shipped task of a kind.
  static int FirstOf(const std::string& kind) {
    const TasksData d = TasksData::Load(ContentData::Path("tasks.json"));
    for (size_t i = 0; i < d.tasks.size(); ++i)
      if (d.tasks[i].kind == kind) return static_cast<int>(i);
    // A kind missing from the file gives -1, which must be ruled out before the result is used as
    // an index into the tasks.
    return -1;
  }
};

TEST_F(MenuTasksProfile, AClaimOnTheTaskPanelPaysOnCollectAndTheMainTileCatchesUp) {
  const TasksData d = TasksData::Load(ContentData::Path("tasks.json"));
  const int index = FirstOf("winStreak");
  ASSERT_GE(index, 0);
  const int target = d.tasks[index].target, reward = d.tasks[index].reward;
  // The current task is stored as its index in the shipped list, so it has to be in place before
  // the menu loads.
  Prefs::Current().SetInt("currentTask", index);
  // Two above the target, to see what a claim does with a surplus. With a target of 3 the streak
  // starts at 5, the progress reads 5/3, and after the claim 2 is left.
  GlobalData::WinStreak_Local = target + 2;
  GlobalData::Coins = 10;
  LoadMenu();
  const std::string progress = std::to_string(target + 2) + "/" + std::to_string(target);
  EXPECT_EQ(Text("MenuUI/MainPanel/TaskCard/Summary/Progress"), progress);
  EXPECT_TRUE(Open("MenuUI/MainPanel/TaskGlow")) << "the main tile shows the task is ready";

  Click("MenuUI/MainPanel/TaskCard/Go");
  EXPECT_EQ(Text(std::string(kTaskButton) + "/Text"), "Claim");
  EXPECT_EQ(Text("PanelsUI/TasksPanel/Card/Content/Task/Progress"), progress);
  Click(kTaskButton);
  EXPECT_TRUE(Open("RewardUI/Popup"));
  EXPECT_EQ(Text("RewardUI/Popup/Card/Amount"), std::to_string(reward));
  EXPECT_EQ(GlobalData::WinStreak_Local.Get(), 2) << "the surplus stays";
  // Claiming happens in two steps: the streak is spent at once, but the coins stay at 10 until the
  // popup is confirmed.
  EXPECT_EQ(GlobalData::Coins.Get(), 10);
  Click("RewardUI/Popup/Card/Confirm");
  EXPECT_FALSE(Open("RewardUI/Popup")) << "the popup closes on its confirm";
  EXPECT_EQ(GlobalData::Coins.Get(), 10 + reward);
  EXPECT_EQ(Text("MenuUI/MainPanel/Coins/Text"), std::to_string(10 + reward));

  // Read after the claim, so this is the text of the newly drawn task. The main tile is compared
  // with it only once the panel has closed, as that is when it must have caught up.
  const std::string drawn = Text("PanelsUI/TasksPanel/Card/Content/Task/Text");
  input->KeyPress("Escape");
  engine.RunSeconds(0.4f);
  EXPECT_FALSE(Open(kTaskPanel));
  EXPECT_EQ(Text("MenuUI/MainPanel/TaskCard/Summary/Task"), drawn) << "the main tile shows the drawn task";
}

// A purchase task leads from the task panel straight to the garage. The main panel is hidden
// meanwhile, so leaving the garage with Escape has to bring it back.
TEST_F(MenuTasksProfile, GoForAPurchaseOpensTheGarageAndTheMenuComesBackAfter) {
  const int index = FirstOf("softPurchase_any");
  ASSERT_GE(index, 0);
  Prefs::Current().SetInt("currentTask", index);
  LoadMenu();
  Click("MenuUI/MainPanel/TaskCard/Go");
  EXPECT_EQ(Text(std::string(kTaskButton) + "/Text"), "GO for it");
  Click(kTaskButton);
  EXPECT_FALSE(Open(kTaskPanel));
  EXPECT_TRUE(Open("PanelsUI/GaragePanel"));
  EXPECT_FALSE(Open("MenuUI/MainPanel"));
  input->KeyPress("Escape");
  engine.RunSeconds(0.4f);
  EXPECT_FALSE(Open("PanelsUI/GaragePanel"));
  EXPECT_TRUE(Open("MenuUI/MainPanel"));
}

// Earning coins needs no shop, so Go just closes the task panel: the garage stays shut and the
// main panel stays up.
TEST_F(MenuTasksProfile, GoForALevelTaskClosesThePanel) {
  Prefs::Current().SetInt("currentTask", FirstOf("earnCoins"));
  LoadMenu();
  Click("MenuUI/MainPanel/TaskCard/Go");
  Click(kTaskButton);
  EXPECT_FALSE(Open(kTaskPanel));
  EXPECT_FALSE(Open("PanelsUI/GaragePanel"));
  EXPECT_TRUE(Open("MenuUI/MainPanel"));
}

TEST_F(MenuTasksProfile, TheMainPanelShowsTheStoredNameAvatarAndLevelFromTheStart) {
  // Quotes and a percent sign would be altered by careless escaping or by use as a format string;
  // the name must arrive on the label unchanged.
  Prefs::Current().SetString("ProfileName", "Rex \"The Driver\" 50%");
  Prefs::Current().SetInt("ProfileID", 3);
  GlobalData::UnlockedLevels = 12;
  LoadMenu();
  EXPECT_EQ(Text("MenuUI/MainPanel/Profile/Name"), "Rex \"The Driver\" 50%");
  // The label is worked out from the unlocked levels and is not their raw count: 12 of them show
  // as 2.
  EXPECT_EQ(Text("MenuUI/MainPanel/Profile/Level"), "2");
  GameObject* chip = At("MenuUI/MainPanel/Profile/Avatar");
  GameObject* choice = At(std::string(kProfile) + "/Edit/Avatars/Avatar3");
  ASSERT_TRUE(chip && choice);
  ASSERT_TRUE(chip->Get<Image>()->sprite);
  // The chip on the main panel must use the very sprite of choice 3 on the profile page, not
  // merely a similar picture.
  EXPECT_EQ(chip->Get<Image>()->sprite, choice->Get<Image>()->sprite);
}

// A stored name longer than the name field takes (written by something else) shows as the field would have
// taken it, whole code points only; the store keeps what it holds.
TEST_F(MenuTasksProfile, AStoredNameLongerThanTheFieldIsShownCut) {
  // Both letters take two bytes in UTF-8, so a limit counted in bytes would cut at the wrong place
  // or through the middle of a letter. The different first letter shows that the start of the name
  // is what is kept.
  std::string stored = "Ä";
  for (int i = 0; i < 100000; ++i) stored += "é";
  Prefs::Current().SetString("ProfileName", stored);
  LoadMenu();
  const int limit = At(std::string(kProfile) + "/Edit/NameField")->Get<InputField>()->characterLimit;
  ASSERT_GT(limit, 1);
  std::string expected = "Ä";
  // The loop starts at 1 because the first letter already uses one place: a limit of 20 gives one
  // Ä and nineteen é, 40 bytes in all.
  for (int i = 1; i < limit; ++i) expected += "é";
  EXPECT_EQ(Text("MenuUI/MainPanel/Profile/Name"), expected);
  EXPECT_EQ(Prefs::Current().GetString("ProfileName", ""), stored);
}

TEST_F(MenuTasksProfile, TheProfilePageEditsTheNameAndTheAvatar) {
  LoadMenu();
  Click("MenuUI/MainPanel/Profile");
  engine.RunSeconds(0.3f);
  Click(std::string(kProfile) + "/Edit/NameField");
  // The text goes straight into the field instead of through key events. A single space is the
  // edge case, as trimming would turn it into an empty name.
  engine.FindByPath(std::string(kProfile) + "/Edit/NameField")->Get<InputField>()->InsertText(" ");
  Click(std::string(kProfile) + "/Edit/Save");
  EXPECT_EQ(Prefs::Current().GetString("ProfileName", ""), " ") << "a space is a name";
  EXPECT_EQ(Text("MenuUI/MainPanel/Profile/Name"), " ");

  Click(std::string(kProfile) + "/Edit/Avatars/Avatar5");
  // The fallback of -1 is no avatar index, so a key that was not written cannot pass for a choice.
  EXPECT_EQ(Prefs::Current().GetInt("ProfileID", -1), 5);
  GameObject* choice = At(std::string(kProfile) + "/Edit/Avatars/Avatar5");
  // One choice has to reach two other places, the chip on the main panel and the player's picture
  // on the profile page.
  EXPECT_EQ(At("MenuUI/MainPanel/Profile/Avatar")->Get<Image>()->sprite, choice->Get<Image>()->sprite);
  EXPECT_EQ(At(std::string(kProfile) + "/Player/Avatar")->Get<Image>()->sprite, choice->Get<Image>()->sprite);
  EXPECT_NE(At(std::string(kProfile) + "/Edit/Avatars/Avatar5/Chosen"), nullptr)
      << "the frame marks the choice";
}

TEST_F(MenuTasksProfile, AvatarChangesReportUntilTheProfilePageClosesOnce) {
  LoadMenu();
  // Made after the menu has loaded, so the counts cover only what the clicks below log.
  LogCapture log;
  const std::string avatars = std::string(kProfile) + "/Edit/Avatars/Avatar";
  Click("MenuUI/MainPanel/Profile");
  engine.RunSeconds(0.3f);
  Click(avatars + "2");
  EXPECT_EQ(log.Count("GA_Analytics ButtonClick avatartChange"), 1);
  Click("PanelsUI/ProfilePanel/Card/Close");
  engine.RunSeconds(0.3f);
  ASSERT_FALSE(Open("PanelsUI/ProfilePanel"));
  Click("MenuUI/MainPanel/Profile");
  engine.RunSeconds(0.3f);
  // The second visit differs from the first in one respect: the avatar is still changed and
  // stored, but the change is no longer reported. The count therefore stays at 1, and Save adds no
  // report of a name change either.
  Click(avatars + "4");
  Click(std::string(kProfile) + "/Edit/Save");
  EXPECT_EQ(Prefs::Current().GetInt("ProfileID", -1), 4) << "the change itself still happens";
  EXPECT_EQ(log.Count("GA_Analytics ButtonClick avatartChange"), 1) << "nothing after the page closed";
  EXPECT_EQ(log.Count("GA_Analytics ButtonClick nameChange"), 0);
}

}  // namespace
