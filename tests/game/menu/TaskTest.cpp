/*
 * Takes the menu's task card from showing the stored task, through claiming or leaving it, to
 * paying the reward, and checks texts, counters, coins and panels on the way. Build makes the
 * scene from the fixture's switches and task list, so both must be set before Load; counters and
 * the stored task index are set beforehand too, because the card reads them when it starts. A
 * claim lowers the task's counter, notes the reward as owed and draws the next task, and the coins
 * arrive when the popup is confirmed or at the next menu. GlobalData and Prefs hold the same
 * values, so a test may write one and read the other.
 */
#include "game/menu/Task.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalData.h"
#include "game/menu/DailyTaskManager.h"
#include "game/menu/RewardPanel.h"
#include "game/services/GA_Analytics.h"

namespace ff {
namespace {

using Type = Task::Tasks::Type;

// Reads the store by its key and not through GlobalData, so a check also fixes the key's spelling.
// An absent key reads as 0.
int Stored(const std::string& key) {
  return Prefs::Current().GetInt(key, 0);
}

// The name matters for killByName, whose text and counter key are made from it.
Task::Tasks Make(Type type, int target, int reward = 100, std::string name = {}) {
  Task::Tasks t;
  t.type = type;
  t.targetName = std::move(name);
  t.targetCount = target;
  t.rewardAmount = reward;
  return t;
}

// A menu with the task card (texts, picture, highlighter and one button with a caption), and optionally
// the reward popup, the task panel's controller with the garage screen, the main panel and the task panel,
// and the analytics sink.
class TaskCard : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::UseInMemory();
    // Registering does not build anything yet, so a test can still change the with... switches
    // before it calls Load.
    engine.RegisterScene(1, "Menu", [this](Engine&) { Build(); });
    engine.RegisterScene(2, "Gameplay", [](Engine&) { GameObject::Create("Level"); });
  }
  void TearDown() override { Prefs::Use(nullptr); }

  // The list is kept in the fixture because tests also load the menu again directly, and Build
  // then gives the new card the same tasks.
  void Load(std::vector<Task::Tasks> list) {
    list_ = std::move(list);
    engine.LoadSceneNow("Menu");
    engine.RunFrames(1);
  }

  void Build() {
    GameObject* root = GameObject::Create("MenuUI");
    root->Add<UIRect>();
    if (withSink) GameObject::Create("Analytics")->Add<GA_Analytics>();
    if (withPopup) {
      GameObject* rewards = GameObject::Create("Rewards", &root->transform());
      popup = rewards->Add<RewardPanel>();
      GameObject* o = GameObject::Create("Popup", &rewards->transform());
      popup->rewardPanel = o;
      popup->rewardTxt = GameObject::Create("Amount", &o->transform())->Add<Label>();
      GameObject* icon = GameObject::Create("Icon", &o->transform());
      icon->Add<UIRect>();
      popup->rewardIcon = icon->Add<Image>();
      popup->defaultSprite = coinPile;
      o->SetActive(false);
    }
    mainPanel = GameObject::Create("MainPanel", &root->transform());
    tasksPanel = GameObject::Create("TasksPanel", &root->transform());
    // With its parent inactive the card does not start with the scene but when the panel is
    // opened.
    if (cardOnTaskPanel) tasksPanel->SetActive(false);
    garage = GameObject::Create("Garage", &root->transform());
    garage->SetActive(false);
    if (withManager) {
      GameObject* m = GameObject::Create("TaskManager");
      auto* manager = m->Add<DailyTaskManager>();
      manager->park = garage;
      manager->dailyTasks = tasksPanel;
      manager->menu = mainPanel;
      garage->Add<Animator>()->AddState("Fade", 1);  // another animator comes first
      appear = garage->Add<Animator>();
      appear->AddState("Hidden", 1);
      // The state that opens the garage is on the second animator, so the controller has to look
      // for the animator that has it and cannot take the first one.
      appear->AddState(DailyTaskManager::kAppearState, 1);
    }
    GameObject* card =
        GameObject::Create("TaskCard", &(cardOnTaskPanel ? tasksPanel : mainPanel)->transform());
    card->Add<UIRect>();
    task = card->Add<Task>();
    auto label = [card](const char* name) {
      GameObject* o = GameObject::Create(name, &card->transform());
      o->Add<UIRect>();
      return o->Add<Label>();
    };
    task->taskTxt = label("Task");
    task->rewardTxt = label("Reward");
    task->progressTxt = label("Progress");
    GameObject* pic = GameObject::Create("Picture", &card->transform());
    pic->Add<UIRect>();
    task->rewardImg = pic->Add<Image>();
    task->highlighter = GameObject::Create("Glow", &card->transform());
    // An inactive button first: the card's button is the first active one.
    GameObject* spare = GameObject::Create("Spare", &card->transform());
    spare->Add<UIRect>();
    spare->Add<Image>();
    spare->Add<Button>();
    spare->SetActive(false);
    GameObject* go = GameObject::Create("Go", &card->transform());
    go->Add<UIRect>();
    go->Add<Image>();
    button = go->Add<Button>();
    // Stands for an action wired in the scene. The card adds its own beside it, and the counter
    // shows that this one is still called.
    button->boundActions.push_back([this] { ++sceneClicks; });
    GameObject* caption = GameObject::Create("Text", &go->transform());
    caption->Add<UIRect>();
    buttonText = caption->Add<Label>();
    task->claimSprite = claim;
    task->notAvailableSprite = notAvailable;
    // The list is filled in after the component was added, so the card must read it at its start,
    // which Load's frame covers.
    task->tasks = list_;
  }

  Image* ButtonImage() const { return button->gameObject().Get<Image>(); }

  Engine engine;
  std::vector<Task::Tasks> list_;
  bool withPopup = true, withManager = true, withSink = false, cardOnTaskPanel = false;
  Task* task = nullptr;
  RewardPanel* popup = nullptr;
  Button* button = nullptr;
  Label* buttonText = nullptr;
  GameObject *mainPanel = nullptr, *tasksPanel = nullptr, *garage = nullptr;
  Animator* appear = nullptr;
  int sceneClicks = 0;
  std::shared_ptr<Sprite> claim = Sprite::Make("claim", 20, 10);
  std::shared_ptr<Sprite> notAvailable = Sprite::Make("not available", 20, 10);
  std::shared_ptr<Sprite> coinPile = Sprite::Make("coin pile", 30, 30);
};

// The texts are compared to the last character, trailing blank included. The count appears in the
// kill, streak and coin texts; the two purchase texts have none.
TEST(TaskText, EachKindComposesItsText) {
  struct Case {
    Task::Tasks task;
    const char* text;
  } cases[] = {
      {Make(Type::killAny, 4), "Kill Any 4 Dinosaurs"},
      {Make(Type::killByName, 5, 100, "Raptor"), "Kill5 Raptor"},
      {Make(Type::winStreak, 3), "Complete 3 Quests without lossing "},
      {Make(Type::earnCoins, 1500), "Earn 1500 Coins by completing quests"},
      {Make(Type::softPurchase_any, 1), "Purchase any player in dino park"},
      {Make(Type::softPurchase_upgrade, 2), "Upgrade any player in dino park"},
  };
  for (const Case& c : cases) EXPECT_EQ(Task::TextOf(c.task), c.text);
  // 9 is outside the listed kinds, and TextOf then returns an empty result instead of a text.
  EXPECT_FALSE(Task::TextOf(Make(static_cast<Type>(9), 1)));
}

TEST_F(TaskCard, ShowsTheStoredTaskWithItsRewardAndPicture) {
  auto chest = Sprite::Make("chest", 40, 40);
  std::vector<Task::Tasks> list{Make(Type::winStreak, 3, 250), Make(Type::earnCoins, 900, 400)};
  list[1].rewardSprite = chest;
  // The index counts from 0, so 1 picks the second entry; its text, reward and picture must all
  // come from that entry.
  Prefs::Current().SetInt("currentTask", 1);
  Load(list);
  EXPECT_EQ(task->taskTxt->Text(), "Earn 900 Coins by completing quests");
  EXPECT_EQ(task->rewardTxt->Text(), "400 Coins");
  EXPECT_EQ(task->rewardImg->sprite, chest);
}

TEST_F(TaskCard, AProgressEqualToTheTargetIsNotYetComplete) {
  // A task is complete when the progress is greater than the target: 3 of 3 still shows the go
  // button, and 4 of 3 offers the claim.
  GlobalData::WinStreak_Local = 3;
  Load({Make(Type::winStreak, 3)});
  EXPECT_FALSE(task->IsCompleted());
  EXPECT_EQ(task->progressTxt->Text(), "3/3");
  EXPECT_FALSE(task->highlighter->IsActiveSelf());
  EXPECT_EQ(buttonText->Text(), "GO for it");
  EXPECT_EQ(buttonText->color, Color::Black());
  EXPECT_EQ(ButtonImage()->sprite, notAvailable);
  EXPECT_EQ(task->ActionButton(), button) << "the first active button of the card";
}

TEST_F(TaskCard, ACardOnAPanelOpenedLaterFindsItsButtonWhenTheCardOpens) {
  cardOnTaskPanel = true;
  GlobalData::WinStreak_Local = 4;
  Load({Make(Type::winStreak, 3, 250)});
  // No frame is run after this call, so the card must have found its button and caption and set
  // them for the claim within the activation itself.
  tasksPanel->SetActive(true);
  EXPECT_EQ(task->ActionButton(), button);
  EXPECT_EQ(task->ButtonText(), buttonText);
  EXPECT_EQ(buttonText->Text(), "Claim");
  EXPECT_EQ(ButtonImage()->sprite, claim);
}

TEST_F(TaskCard, ClaimingOffersTheRewardAndCarriesTheSurplusOver) {
  withSink = true;
  GlobalData::WinStreak_Local = 4;
  GlobalData::Coins = 10;
  Load({Make(Type::winStreak, 3, 250)});
  ASSERT_TRUE(task->IsCompleted());
  EXPECT_EQ(task->progressTxt->Text(), "4/3");
  EXPECT_TRUE(task->highlighter->IsActiveSelf());
  EXPECT_EQ(buttonText->Text(), "Claim");
  EXPECT_EQ(buttonText->color, Color::White());
  EXPECT_EQ(ButtonImage()->sprite, claim);

  // Capturing starts after the load, so the count below covers the click alone.
  LogCapture log;
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(sceneClicks, 1) << "the scene's own action still runs";
  // The claim takes the target and leaves the rest for the next task: 4 - 3 = 1.
  EXPECT_EQ(GlobalData::WinStreak_Local.Get(), 1);
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->OfferedAmount(), 250);
  EXPECT_EQ(popup->rewardIcon->sprite, coinPile) << "a task without a picture shows the popup's default";
  EXPECT_EQ(GlobalData::Coins.Get(), 10) << "coins wait for the confirm";
  EXPECT_EQ(log.Count("GA_Analytics ButtonClick taskClaim"), 1);

  // The new task (the same one, from a list of one) is 1/3 now: the button goes, it claims no more.
  EXPECT_FALSE(task->IsCompleted());
  EXPECT_EQ(task->progressTxt->Text(), "1/3");
  // A claim action left beside the new go action would make this 2, and the next click would then
  // claim and go at once.
  EXPECT_EQ(button->AddedActionCount(), 1);
  // The popup pays what it offered: 10 + 250 = 260.
  popup->CallOperation("Confirm");
  EXPECT_EQ(GlobalData::Coins.Get(), 260);
}

TEST_F(TaskCard, AClaimedRewardIsOwedUntilPaidAndAStoppedGamePaysItOnceAtTheNextMenu) {
  GlobalData::WinStreak_Local = 4;
  GlobalData::Coins = 10;
  Load({Make(Type::winStreak, 3, 250)});
  task->ClaimReward();
  // The debt is written at the claim, before any payment, so a game that ends in between does not
  // lose the reward.
  EXPECT_EQ(Stored("TaskRewardOwed"), 250) << "the claim owes its reward in the store";
  EXPECT_EQ(GlobalData::Coins.Get(), 10);

  // The game stops with the popup open; the next menu pays what is owed, once.
  LogCapture log;
  // Loading the menu without a confirm plays the stopped game. The new menu adds the owed 250 to
  // the 10 coins and clears the debt, which is why a third load adds nothing.
  engine.LoadSceneNow("Menu");
  engine.RunFrames(1);
  EXPECT_EQ(GlobalData::Coins.Get(), 260);
  EXPECT_EQ(Stored("TaskRewardOwed"), 0);
  EXPECT_TRUE(log.Contains("owed from an earlier claim paid: 250 coins"));
  engine.LoadSceneNow("Menu");
  engine.RunFrames(1);
  EXPECT_EQ(GlobalData::Coins.Get(), 260) << "paid once";

  // A confirmed claim owes nothing afterwards.
  GlobalData::WinStreak_Local = 4;
  // The counter was raised after the card had started, so the card has to look at it again before
  // it can be claimed. The confirm then pays 250 on top of 260.
  task->CheckIfCompleted();
  task->ClaimReward();
  popup->CallOperation("Confirm");
  EXPECT_EQ(GlobalData::Coins.Get(), 510);
  EXPECT_EQ(Stored("TaskRewardOwed"), 0);
  engine.LoadSceneNow("Menu");
  engine.RunFrames(1);
  EXPECT_EQ(GlobalData::Coins.Get(), 510);
}

TEST_F(TaskCard, OneAchievementIsClaimedOnce) {
  // Target 0 completes with one purchase and takes it; higher targets take the target and keep the surplus.
  struct Case {
    // The claim takes the target but at least 1. With target 0 and progress 3 it leaves 2, still
    // above 0, so the same task can be claimed again; with target 3 and progress 4 it leaves 1 and
    // the task is open.
    int target, progress, left;
  } cases[] = {{0, 1, 0}, {0, 3, 2}, {1, 2, 1}, {3, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Each case needs an empty store, or the reward still owed from the case before would be
    // carried into the next menu.
    Prefs::UseInMemory();
    GlobalData::SoftPurchase_Any = c.progress;
    Load({Make(Type::softPurchase_any, c.target, 500)});
    ASSERT_TRUE(task->IsCompleted());
    task->ClaimReward();
    EXPECT_EQ(GlobalData::SoftPurchase_Any.Get(), c.left);
    EXPECT_EQ(task->IsCompleted(), c.left > c.target);
  }
}

TEST_F(TaskCard, EachKindClaimsFromItsOwnCounter) {
  struct Case {
    // The second column is the raw store key. For killByName it is the target's name followed by
    // Killed, so Stego counts under StegoKilled.
    Task::Tasks task;
    std::string key;
  } cases[] = {
      {Make(Type::killAny, 2), "KillCount_Local"},
      {Make(Type::killByName, 2, 100, "Stego"), "StegoKilled"},
      {Make(Type::winStreak, 2), "WinStreak_Local"},
      {Make(Type::earnCoins, 2), "QuestCoins"},
      {Make(Type::softPurchase_any, 2), "SoftPurchase"},
      {Make(Type::softPurchase_upgrade, 2), "SoftPurchase_Upgrade"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Prefs::UseInMemory();
    // The counter is written by key, so the card completes only if it reads that very key: 7 is
    // above 2, and the claim leaves 5.
    Prefs::Current().SetInt(c.key, 7);
    Load({c.task});
    ASSERT_TRUE(task->IsCompleted());
    task->ClaimReward();
    EXPECT_EQ(Stored(c.key), 5);
  }
}

TEST_F(TaskCard, AClaimDrawsTheNextTaskAtRandomFromTheWholeList) {
  // Sixty claims take at most 3 coins each, 180 in all, so the counter stays far above every
  // target and each claim goes through.
  GlobalData::QuestCoins = 1000000;
  Load({Make(Type::earnCoins, 1), Make(Type::earnCoins, 2), Make(Type::earnCoins, 3)});
  std::vector<int> seen(3, 0);
  // A fixed seed makes the sixty draws the same in each run, so the check that all three tasks
  // turn up cannot fail by chance.
  Random::Seed(5);
  for (int i = 0; i < 60; ++i) {
    task->ClaimReward();
    const int drawn = Task::CurrentTask();
    ASSERT_GE(drawn, 0);
    ASSERT_LT(drawn, 3);
    ++seen[drawn];
    // The targets are 1, 2 and 3, so the number in the text tells which entry is shown. It must
    // match the index just stored.
    EXPECT_EQ(task->taskTxt->Text(), "Earn " + std::to_string(drawn + 1) + " Coins by completing quests");
  }
  for (int n : seen) EXPECT_GT(n, 0);
}

TEST_F(TaskCard, AKindWhoseCounterNothingRaisesNeverOffersTheClaim) {
  // Two other counters are far above the targets. If a kill task read one of them, it would be
  // complete here.
  GlobalData::WinStreak_Local = 50;
  GlobalData::QuestCoins = 5000;
  Load({Make(Type::killAny, 1), Make(Type::killByName, 1, 100, "Raptor")});
  for (int index : {0, 1}) {
    Prefs::Current().SetInt("currentTask", index);
    // SetTask takes up the new index first; CheckIfCompleted then compares that task's counter
    // with its target.
    task->SetTask();
    task->CheckIfCompleted();
    EXPECT_FALSE(task->IsCompleted());
    EXPECT_EQ(task->progressTxt->Text(), "0/1");
    EXPECT_EQ(buttonText->Text(), "GO for it");
  }
}

TEST_F(TaskCard, GoOpensTheGarageForPurchasesAndClosesThePanelOtherwise) {
  struct Case {
    Type type;
    bool garage;
  } cases[] = {{Type::softPurchase_any, true},
               {Type::softPurchase_upgrade, true},
               {Type::winStreak, false},
               {Type::earnCoins, false},
               {Type::killAny, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Prefs::UseInMemory();
    Load({Make(c.type, 3)});
    ASSERT_FALSE(task->IsCompleted());
    EXPECT_TRUE(button->Click());
    // The task panel closes in both cases. The main panel closes only when the garage takes its
    // place.
    EXPECT_FALSE(tasksPanel->IsActiveSelf());
    EXPECT_EQ(garage->IsActiveSelf(), c.garage);
    EXPECT_EQ(mainPanel->IsActiveSelf(), !c.garage);
    if (c.garage) {
      EXPECT_TRUE(appear->IsInState(DailyTaskManager::kAppearState));
      // Leaving the garage brings the menu back.
      garage->SetActive(false);
      // The controller notices the closed garage during a frame, so the menu is back only after
      // this one has run.
      engine.RunFrames(1);
      EXPECT_TRUE(mainPanel->IsActiveSelf());
    }
    EXPECT_FALSE(popup->IsOpen());
  }
}

TEST_F(TaskCard, WithoutThePopupOrThePanelControllerTheCardStillWorks) {
  // Both switches are read by Build, so they are cleared before Load.
  withPopup = false;
  withManager = false;
  GlobalData::SoftPurchase_Any = 2;
  Load({Make(Type::softPurchase_any, 1, 300)});
  ASSERT_TRUE(task->IsCompleted());
  task->ClaimReward();
  EXPECT_EQ(GlobalData::SoftPurchase_Any.Get(), 1) << "the counter is lowered all the same";
  EXPECT_EQ(GlobalData::Coins.Get(), 0);
  // Without the controller there is nobody to open the garage or close a panel, so both panels
  // stay as they were.
  task->GO_NotCompleted();
  EXPECT_TRUE(tasksPanel->IsActiveSelf());
  EXPECT_TRUE(mainPanel->IsActiveSelf());
}

TEST_F(TaskCard, AStoredIndexBeyondAShortenedListShowsTheFirstTask) {
  GlobalData::WinStreak_Local = 1;
  // The list has two entries, so 7 points past its end. The card falls back to entry 0, reads that
  // task's counter for 1/2 and logs the index it could not use.
  Prefs::Current().SetInt("currentTask", 7);
  LogCapture log;
  Load({Make(Type::winStreak, 2, 50), Make(Type::earnCoins, 100)});
  EXPECT_EQ(task->taskTxt->Text(), "Complete 2 Quests without lossing ");
  EXPECT_EQ(task->progressTxt->Text(), "1/2");
  EXPECT_TRUE(log.Contains("stored task 7"));
}

TEST_F(TaskCard, AnEmptyListLeavesTheCardAsBuilt) {
  Load({});
  // With no task there is nothing to divide or draw from, so a claim and a go must both return
  // without opening the popup or storing another index.
  task->ClaimReward();
  task->GO_NotCompleted();
  EXPECT_EQ(Task::CurrentTask(), 0);
  EXPECT_FALSE(popup->IsOpen());
}

TEST_F(TaskCard, TheTaskPanelControllerEndsWithItsScene) {
  Load({Make(Type::winStreak, 1)});
  EXPECT_TRUE(DailyTaskManager::ins);
  // LoadScene takes effect in the following frame, unlike LoadSceneNow. The old scene's objects
  // end there, and the static reference to the controller must become empty with them.
  engine.LoadScene("Gameplay");
  engine.RunFrames(1);
  EXPECT_FALSE(DailyTaskManager::ins);
}

}  // namespace
}  // namespace ff
