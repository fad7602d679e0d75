/*
 * Exercises the level's UI manager in a loaded level scene: start-up labels, stat upgrades,
 * completion totals, coin spawning and the store page. The coin tests register a template, point
 * coinPrefab at it, show the controls through EnableEnemies and then call CoinCollect. A landed
 * coin pays 20 and, in a bonus level, adds 10 to a count that can complete the level. Several
 * tests therefore check that coins still in flight when the run ends pay exactly once.
 */
#include "engine/os/AppInfo.h"
#include "engine/os/UrlOpener.h"
#include "game/level_ui/CoinMover.h"
#include "tests/game/level/LevelFixture.h"

namespace ff::test {
namespace {

class LevelScreens : public LevelFixture {
 protected:
  // The template runs later, at each spawn, so destroyTime is captured by value; a reference would
  // dangle once this call returns. Tests set coinPrefab to the same "UI/Coin" key to reach it.
  void RegisterCoin(float destroyTime) {
    engine.RegisterTemplate("UI/Coin", [destroyTime](Engine&) {
      GameObject* coin = GameObject::Create("Coin");
      auto* m = coin->Add<CoinMover>();
      m->speed = 4;
      m->destroyTime = destroyTime;
      return coin;
    });
  }
};

TEST_F(LevelScreens, WinStreakBadgeShowsFromOne) {
  struct Case {
    int streak;
    bool shown;
    const char* text;
  } cases[] = {{0, false, ""}, {1, true, "Win Streak : 1"}, {12, true, "Win Streak : 12"}};
  for (const Case& c : cases) {
    // The streak is set before Load because the badge is filled in while the level starts.
    GlobalData::WinStreak_Global = c.streak;
    Load();
    EXPECT_EQ(Active(Ui().winStreak), c.shown) << c.streak;
    EXPECT_EQ(Ui().winStreakTxt->Text(), c.text);
  }
}

TEST_F(LevelScreens, CoinLabelShowsTheWholeBalanceWithoutGrouping) {
  GlobalData::Coins = 1234;
  Load();
  EXPECT_EQ(Ui().gameCoinsTxt->Text(), "earned $1234");
}

TEST_F(LevelScreens, StartHidesControlsAndRestartsTime) {
  // Starting from a stopped clock shows that loading the level sets the scale back to 1.
  Time::SetScale(0);
  Load();
  EXPECT_EQ(Time::Scale(), 1);
  EXPECT_FALSE(Active(Ui().mainControls));
  Manager().EnableEnemies();
  EXPECT_TRUE(Active(Ui().mainControls));
}

TEST_F(LevelScreens, UpgradeRefusesThenUpgradesThenRefusesAtTheTop) {
  GlobalData::PlayerID = 1;
  withAnalytics = true;
  LogCapture log;
  Load();
  // An upgrade costs 100, and a balance of exactly 100 is still refused: the balance must be above
  // the price.
  GlobalData::Coins = 100;
  Ui().UpgradePlayer();
  EXPECT_TRUE(Active(Ui().statUpgradeFailGO));
  EXPECT_EQ(Ui().statUpgradeFailMessage->Text(), "Not Enough Coins");
  EXPECT_EQ(GlobalData::Coins.Get(), 100);
  EXPECT_EQ(UIManager::health_pref.Get(), 40);

  // 300 - 100 leaves 200, and health goes from 140 to its top of 150. The stored keys end in the
  // player id, here 1.
  GlobalData::Coins = 300;
  GlobalData::Health = 140;
  UIManager::health_pref = 140;
  // Clearing the label keeps the earlier refusal from being mistaken for a new one.
  Ui().statUpgradeFailMessage->SetText("");
  Ui().UpgradePlayer();
  EXPECT_EQ(Ui().statUpgradeFailMessage->Text(), "");
  EXPECT_EQ(GlobalData::Health.Get(), 150);
  EXPECT_EQ(UIManager::health_pref.Get(), 150);
  EXPECT_EQ(Prefs::Current().GetInt("health_pref1", 0), 150);
  // Stats whose lower-case keys were absent go from 40 to 50.
  EXPECT_EQ(GlobalData::Damage.Get(), 50);
  EXPECT_EQ(Prefs::Current().GetInt("range_pref1", 0), 50);
  EXPECT_EQ(GlobalData::Coins.Get(), 200);
  EXPECT_EQ(Ui().healthStatTxt->Text(), "150");
  EXPECT_EQ(Ui().damageStatTxt->Text(), "50");
  EXPECT_EQ(SinkMarks(log).back(), "SoftPurchase Coins 100 Upgrades TestTaxi");

  // 200 coins would cover the price, so this refusal comes from health standing at 150, and
  // nothing is charged.
  Ui().UpgradePlayer();
  EXPECT_EQ(Ui().statUpgradeFailMessage->Text(), "You are maximum upgraded!!!");
  EXPECT_EQ(GlobalData::Coins.Get(), 200);
  EXPECT_EQ(GlobalData::Health.Get(), 150);

  // The balance is tested first.
  GlobalData::Coins = 50;
  // Health is still at the top, so both refusals apply and the message shows which one wins.
  Ui().UpgradePlayer();
  EXPECT_EQ(Ui().statUpgradeFailMessage->Text(), "Not Enough Coins");
}

TEST_F(LevelScreens, CompletionTextsAddGoldenCoinsAndExperience) {
  GlobalData::Coins = 5;
  GlobalData::QuestCoins = 7;
  GlobalData::XP = 3;
  Load();
  // The golden amount goes to both balances, 5 + 1000 and 7 + 1000, and experience becomes 3 + 10.
  // The silver amount of 300 appears on its label but is not added to Coins.
  Ui().SetTextsOnQuestComplete(1000, 300, 10);
  EXPECT_EQ(Ui().goldenCoinsTxt->Text(), "1000");
  EXPECT_EQ(Ui().silverCoinsTxt->Text(), "300");
  EXPECT_EQ(Ui().xpTxt->Text(), "10");
  EXPECT_EQ(GlobalData::Coins.Get(), 1005);
  EXPECT_EQ(GlobalData::QuestCoins.Get(), 1007);
  EXPECT_EQ(GlobalData::XP.Get(), 13);
}

TEST_F(LevelScreens, BonusLevelOfThirtyCompletesOnTheThirdLandedCoinOnce) {
  levels[0] = {.bonus = true, .bonusTotal = 30};
  Load();
  RegisterCoin(0.5f);
  Ui().coinPrefab = {"UI/Coin"};
  Manager().EnableEnemies();
  for (int i = 1; i <= 2; ++i) {
    Ui().CoinCollect();
    // 0.6 s outlasts the 0.5 s flight, so each coin has landed before the next is collected.
    engine.RunSeconds(0.6f);
    EXPECT_EQ(Ui().bonusCurrentCoinsText->Text(), std::to_string(i * 10) + "/30");
    EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 0) << "after coin " << i;
  }
  // The third and a fourth coin are in flight together; the fourth lands after the level is complete.
  Ui().CoinCollect();
  // The count passes the total of 30 and ends at 40, yet one level is unlocked and one award paid.
  Ui().CoinCollect();
  engine.RunSeconds(0.6f);
  EXPECT_EQ(Ui().bonusCurrentCoinsText->Text(), "40/30");
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 1);
  // Four coins of 20 and one level award.
  int award = std::stoi(Ui().goldenCoinsTxt->Text());
  EXPECT_EQ(GlobalData::Coins.Get(), 80 + award);
}

TEST_F(LevelScreens, CoinStillFlyingWhenTheBonusLevelCompletesPaysOnce) {
  levels[0] = {.bonus = true, .bonusTotal = 30};
  Load();
  RegisterCoin(0.5f);
  Ui().coinPrefab = {"UI/Coin"};
  // As in the level scene, the coin counter sits on the driving controls that completion hides.
  Ui().coinTarget->SetParent(&Ui().mainControls->transform(), true);
  Manager().EnableEnemies();
  for (int i = 0; i < 2; ++i) {
    Ui().CoinCollect();
    engine.RunSeconds(0.6f);
  }
  ASSERT_EQ(Ui().bonusCurrentCoinsText->Text(), "20/30");
  LogCapture log;
  Ui().CoinCollect();
  // The third coin starts at 0 s and lands at 0.5 s; the fourth starts at 0.25 s. At 0.55 s the
  // fourth has flown 0.3 s of its 0.5 s, yet it is already paid and gone, because completion
  // settles it.
  engine.RunSeconds(0.25f);
  Ui().CoinCollect();  // still flying when the third coin completes the level
  engine.RunSeconds(0.3f);
  EXPECT_FALSE(Active(Ui().mainControls));
  int award = std::stoi(Ui().goldenCoinsTxt->Text());
  EXPECT_EQ(GlobalData::Coins.Get(), 80 + award);
  EXPECT_EQ(Ui().bonusCurrentCoinsText->Text(), "40/30");
  EXPECT_TRUE(engine.FindAll<CoinMover>(true).empty());
  // Running well past the fourth coin's normal landing time would reveal a second payment.
  engine.RunSeconds(3);
  EXPECT_EQ(GlobalData::Coins.Get(), 80 + award);
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 1);
  // The fourth coin also finds the count at or above the total and asks for completion again; that
  // request is logged and dropped.
  EXPECT_EQ(log.Count("QuestComplete ignored: the run has already ended"), 1);
}

TEST_F(LevelScreens, CoinStillFlyingPaysWhenTheRunFailsOrIsLeft) {
  struct Case {
    const char* name;
    // Each case ends the run its own way. The coin pays 20 in both, but it enters the bonus count
    // on failure and not on leaving.
    std::function<void(GameManager&)> end;
    const char* bonusText;
  } cases[] = {
      {"failure", [](GameManager& gm) { gm.QuestFail(); }, "10/30"},
      // Leaving from the pause screen pays the coin but finishes nothing.
      {"home",
       [](GameManager& gm) {
         gm.QuestPause();
         gm.Home();
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The balance is cleared per case, so 20 afterwards means one coin from this run.
    GlobalData::Coins = 0;
    levels[0] = {.bonus = true, .bonusTotal = 30};
    Load();
    // A 5 s flight cannot land in the two frames below, so the payment must come from ending the
    // run.
    RegisterCoin(5);
    Ui().coinPrefab = {"UI/Coin"};
    Ui().coinTarget->SetParent(&Ui().mainControls->transform(), true);
    Manager().EnableEnemies();
    Ui().CoinCollect();
    engine.RunFrames(2);
    ASSERT_EQ(GlobalData::Coins.Get(), 0);
    c.end(Manager());
    EXPECT_EQ(GlobalData::Coins.Get(), 20);
    EXPECT_EQ(Ui().bonusCurrentCoinsText->Text(), c.bonusText);
    engine.RunSeconds(6);
    EXPECT_EQ(GlobalData::Coins.Get(), 20);
    EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 0);
    Time::SetScale(1);
  }
}

TEST_F(LevelScreens, RateUsStoresTheFlagAndOpensTheStorePage) {
  std::vector<std::string> opened;
  UrlOpener::SetHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Load();
  Ui().storePagePrefix = "https://store.example/apps/";
  Ui().RateUs();
  // The handler holds a reference to the local list, so it is removed before that list goes out of
  // scope.
  UrlOpener::SetHandler(nullptr);
  EXPECT_EQ(GlobalData::GameRated.Get(), 1);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/apps/" + AppInfo::Identifier()}));
}

TEST_F(LevelScreens, CoinCollectSpawnsUnderTheControls) {
  Load();
  RegisterCoin(5);
  Ui().coinPrefab = {"UI/Coin"};
  Manager().EnableEnemies();
  Ui().CoinCollect();
  auto coins = engine.FindAll<CoinMover>(true);
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins[0]->transform().Parent(), &Ui().mainControls->transform());
  engine.RunFrames(1);
  // Once started it flies under the coin counter.
  EXPECT_EQ(coins[0]->transform().Parent(), Ui().coinTarget.get());
}

TEST_F(LevelScreens, CoinSpawnedUnderHiddenControlsWaitsUntilTheyShow) {
  Load();
  // With no flight time a coin pays in its first running frame, so five unpaid frames show that it
  // has not started under the hidden controls.
  RegisterCoin(0);
  Ui().coinPrefab = {"UI/Coin"};
  Ui().CoinCollect();
  engine.RunFrames(5);
  EXPECT_EQ(GlobalData::Coins.Get(), 0);
  Manager().EnableEnemies();
  engine.RunFrames(2);
  EXPECT_EQ(GlobalData::Coins.Get(), 20);
}

}  // namespace
}  // namespace ff::test
