/*
 * Checks what the garage shows, sells, upgrades and stores. A typical test prepares coins,
 * ownership or stats in the store, loads the scene, puts a vehicle on show with ShowPlayer,
 * triggers an action and compares controls, labels and stored keys. Keys end in the vehicle's
 * number: `Car1` is ownership and `health_pref1` a stat as the garage keeps it, while `Health1` is
 * the copy made for the selected vehicle. Tests that load the scene once per case install a fresh
 * store first, because coins, counters and ownership would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/core/GlobalData.h"
#include "tests/game/menu/GarageFixture.h"

using namespace ff;
using namespace ff::test;

namespace {

// The hooks the analytics sink marked in the log, without its prefix.
std::vector<std::string> SinkMarks(const LogCapture& log) {
  std::vector<std::string> marks;
  // A search that may match at position 0 and nowhere else is a test for the start of the line.
  // The 13 characters cut off are the twelve of the sink's name and the space after it.
  for (const std::string& line : log.Lines())
    if (line.rfind("GA_Analytics ", 0) == 0) marks.push_back(line.substr(13));
  return marks;
}

// With the default of 0, a missing key and a stored 0 look alike. Tests that must prove nothing
// was written pass -1 instead. The read goes to the store in use at that moment, so it follows a
// switch made inside a loop.
int Stored(const std::string& key, int def = 0) {
  return Prefs::Current().GetInt(key, def);
}

// Nothing is stored beforehand, so loading alone must mark vehicle 0 as owned. Its limits differ
// from the defaults, so a label showing 30 proves that the entry's own minimum was used and not
// the usual 20.
TEST_F(GarageScene, FreshInstallShowsVehicleZeroOwnedAtItsMinimumStats) {
  data[0].minSpecs = 30;
  data[0].maxSpecs = 60;
  Load();
  EXPECT_EQ(Stored("Car0"), 1);
  EXPECT_EQ(garage->ActivePlayer(), 0);
  EXPECT_TRUE(On(playButton));
  EXPECT_FALSE(On(buyButtons));
  EXPECT_TRUE(On(upgradeBtn));
  for (Label* l : {healthTxt, damageTxt, attackSpeedTxt, rangeTxt}) EXPECT_EQ(Text(l), "30");
  // The size of one upgrade step, shown because 30 is still below the limit of 60.
  for (Label* l : stepLabels) EXPECT_EQ(Text(l), "+10");
  EXPECT_TRUE(On(entries[0]->Highlighter()));
  EXPECT_FALSE(On(entries[0]->Locker()));
  for (int i = 1; i < 6; ++i) {
    EXPECT_TRUE(On(entries[i]->Locker())) << i;
    EXPECT_FALSE(On(entries[i]->Highlighter())) << i;
    EXPECT_FALSE(On(models[i])) << i;
  }
  EXPECT_TRUE(On(models[0]));
  EXPECT_EQ(Text(modelNameTxt), "Model 0");
  EXPECT_EQ(Text(qualityTxt), "Quality 0");
  EXPECT_EQ(Text(nameTxt), "Car 0");
}

// Six entries make 0 to 5 the valid numbers, so 6 is the first one past the end and -1 the first
// one before the start; both open on 0. The test stores no ownership for vehicle 3, yet the garage
// still opens on it.
TEST_F(GarageScene, OpensOnTheStoredSelectionAndFallsBackToVehicleZeroOutsideTheList) {
  struct Case {
    int stored;
    int shown;
  } cases[] = {{3, 3}, {6, 0}, {-1, 0}};
  for (const Case& c : cases) {
    Prefs::UseInMemory();
    // Has to follow the switch of stores, since the selection is written to whichever store is in
    // use.
    GlobalData::PlayerID = c.stored;
    Load();
    EXPECT_EQ(garage->ActivePlayer(), c.shown) << c.stored;
    EXPECT_TRUE(On(models[c.shown])) << c.stored;
  }
}

// Showing a vehicle swaps Play for the buy controls according to ownership, but the upgrade
// control depends on the stats: vehicle 2 stands at 20 of 40, so it stays. Looking at a vehicle
// must not grant it either, hence the last check.
TEST_F(GarageScene, ShowingALockedVehicleAfterAnOwnedOneKeepsTheUpgradeControl) {
  data[2].price_Coins = 5000;
  Load();
  ASSERT_TRUE(On(upgradeBtn));
  garage->ShowPlayer(2);
  EXPECT_FALSE(On(playButton));
  EXPECT_TRUE(On(buyButtons));
  EXPECT_TRUE(On(upgradeBtn));
  for (Label* l : stepLabels) EXPECT_EQ(Text(l), "+10");
  EXPECT_EQ(Text(priceTxt), "5000");
  EXPECT_EQ(Text(adsTxt), "0/3");
  EXPECT_EQ(Text(nameTxt), "Car 2");
  EXPECT_FALSE(On(entries[0]->Highlighter()));
  EXPECT_TRUE(On(entries[2]->Highlighter()));
  EXPECT_FALSE(On(models[0]));
  EXPECT_TRUE(On(models[2]));
  EXPECT_EQ(Stored("Car2"), 0);
}

// Goes through the entry's button instead of calling ShowPlayer, so it also covers the link from
// the button to the garage.
TEST_F(GarageScene, ClickingAnEntryPutsItsVehicleOnShow) {
  Load();
  entries[4]->gameObject().Get<Button>()->Click();
  EXPECT_EQ(garage->ActivePlayer(), 4);
  EXPECT_TRUE(On(models[4]));
  EXPECT_EQ(Text(modelNameTxt), "Model 4");
}

// The price is the default 1000. Holding exactly that is enough and leaves 0, holding 1500 leaves
// 500, and 999 is refused with the balance, the lock and both counters unchanged.
TEST_F(GarageScene, CoinPurchaseNeedsThePriceAndCountsWhatItBought) {
  struct Case {
    int coins;
    bool bought;
    int left;
  } cases[] = {{1000, true, 0}, {1500, true, 500}, {999, false, 999}};
  withSink = withSound = true;
  for (const Case& c : cases) {
    Prefs::UseInMemory();
    // Created inside the loop and before the load, so each case counts just its own lines.
    LogCapture log;
    GlobalData::Coins = c.coins;
    Load();
    garage->ShowPlayer(1);
    garage->BuyUsing_Coins();
    EXPECT_EQ(GlobalData::Coins.Get(), c.left) << c.coins;
    EXPECT_EQ(Text(coinsLabel), std::to_string(c.left)) << c.coins;
    EXPECT_EQ(Stored("Car1"), c.bought ? 1 : 0) << c.coins;
    EXPECT_EQ(GlobalData::SoftPurchase_Any.Get(), c.bought ? 1 : 0) << c.coins;
    EXPECT_EQ(GlobalData::TotalPlayerPurchased.Get(), c.bought ? 1 : 0) << c.coins;
    EXPECT_EQ(On(playButton), c.bought) << c.coins;
    EXPECT_EQ(On(buyButtons), !c.bought) << c.coins;
    EXPECT_EQ(On(entries[1]->Locker()), !c.bought) << c.coins;
    const auto marks = SinkMarks(log);
    // Counts exact matches instead of looking for one, so a purchase reported twice fails as well.
    // The mark carries the price paid and the vehicle's name.
    EXPECT_EQ(std::count(marks.begin(), marks.end(), "SoftPurchase Coins 1000 Players Car 1"),
              c.bought ? 1 : 0)
        << c.coins;
  }
}

// The price is three videos. The first two are stored as 1 and 2; the third finds 2, one below the
// price, and unlocks the vehicle without storing a 3. That is why both the key and the label stay
// at 2 afterwards.
TEST_F(GarageScene, VideosCountUpToOneBelowThePriceAndTheLastOneUnlocks) {
  Load();
  garage->ShowPlayer(1);
  garage->OnVideo_Watched();
  EXPECT_EQ(Stored("CarVideos_watched1"), 1);
  EXPECT_EQ(Text(adsTxt), "1/3");
  garage->OnVideo_Watched();
  EXPECT_EQ(Stored("CarVideos_watched1"), 2);
  EXPECT_EQ(Text(adsTxt), "2/3");
  EXPECT_EQ(Stored("Car1"), 0);
  garage->OnVideo_Watched();
  EXPECT_EQ(Stored("Car1"), 1);
  EXPECT_EQ(Stored("CarVideos_watched1"), 2);
  EXPECT_EQ(Text(adsTxt), "2/3");
  EXPECT_TRUE(On(playButton));
  EXPECT_FALSE(On(buyButtons));
}

// The unlock needs the stored count to equal the price minus one. For vehicle 1 that would be -1,
// which a count starting at 0 does not meet; for vehicle 2 it is 2, and the count is already 5.
// Both videos are merely counted, giving 1 and 6.
TEST_F(GarageScene, VideosNeverUnlockWhenTheCountIsPastThePriceOrThePriceIsZero) {
  data[1].price_Ads = 0;
  Load();
  Prefs::Current().SetInt("CarVideos_watched2", 5);
  for (int id : {1, 2}) {
    garage->ShowPlayer(id);
    const int before = Stored("CarVideos_watched" + std::to_string(id));
    garage->OnVideo_Watched();
    EXPECT_EQ(Stored("Car" + std::to_string(id)), 0) << id;
    EXPECT_EQ(Stored("CarVideos_watched" + std::to_string(id)), before + 1) << id;
  }
}

// Two upgrades at 100 each take the stats from 20 to 30 to 40 and the coins from 250 to 150 to 50.
// The control is still there after the first and goes with the second, when the limit is reached.
TEST_F(GarageScene, UpgradeReachingMaxSpecsHidesTheControlForGood) {
  withSink = true;
  LogCapture log;
  GlobalData::Coins = 250;
  Load();
  garage->UpgradePlayer();
  EXPECT_EQ(Stored("health_pref0"), 30);
  EXPECT_TRUE(On(upgradeBtn));
  EXPECT_TRUE(anim->IsInState("Upgrade"));
  garage->UpgradePlayer();
  for (const char* k : {"health_pref0", "damage_pref0", "attackSpeed_pref0", "range_pref0"})
    EXPECT_EQ(Stored(k), 40);
  for (Label* l : {healthTxt, damageTxt, attackSpeedTxt, rangeTxt}) EXPECT_EQ(Text(l), "40");
  EXPECT_FALSE(On(upgradeBtn));
  for (Label* l : stepLabels) EXPECT_EQ(Text(l), "");
  EXPECT_EQ(GlobalData::Coins.Get(), 50);
  EXPECT_EQ(GlobalData::SoftPurchase_Upgrade.Get(), 2);
  EXPECT_EQ(GlobalData::TotalUpgrades.Get(), 2);
  EXPECT_EQ(SinkMarks(log).back(), "SoftPurchase Coins 100 Upgrades Car 0");

  // Leaving and coming back makes the garage set up its controls for vehicle 0 again, this time
  // from the stored stats, and the control must stay hidden.
  garage->ShowPlayer(1);
  garage->ShowPlayer(0);
  EXPECT_FALSE(On(upgradeBtn));
  for (Label* l : stepLabels) EXPECT_EQ(Text(l), "");
}

// One coin short of the price of 100. The default of -1 in the stat check shows that the key was
// not written at all, not even with the minimum.
TEST_F(GarageScene, UpgradeWithTooFewCoinsChangesNothing) {
  GlobalData::Coins = 99;
  Load();
  garage->UpgradePlayer();
  EXPECT_EQ(GlobalData::Coins.Get(), 99);
  EXPECT_EQ(Stored("health_pref0", -1), -1);
  EXPECT_EQ(GlobalData::SoftPurchase_Upgrade.Get(), 0);
  EXPECT_EQ(GlobalData::TotalUpgrades.Get(), 0);
  EXPECT_FALSE(anim->IsInState("Upgrade"));
}

// Only the damage of vehicle 3 is stored, so selecting it must take 70 for damage and fall back on
// its minimum of 50 for the other three.
TEST_F(GarageScene, SelectionWritesTheStatsUnderTheNewVehicle) {
  data[3].minSpecs = 50;
  data[3].maxSpecs = 90;
  Load();
  // Written after the load: ownership and stats are picked up when the vehicle is shown or
  // selected, not just when the scene starts.
  Prefs::Current().SetInt("Car3", 1);
  Prefs::Current().SetInt("damage_pref3", 70);
  garage->ShowPlayer(3);
  garage->SelectPlayer();
  EXPECT_EQ(GlobalData::PlayerID.Get(), 3);
  EXPECT_EQ(Stored("Health3"), 50);
  EXPECT_EQ(Stored("Damage3"), 70);
  EXPECT_EQ(Stored("AttackSpeed3"), 50);
  EXPECT_EQ(Stored("Range3"), 50);
  // Vehicle 0 was on show first but was not selected, so no copy may exist under its number.
  EXPECT_EQ(Stored("Health0", -1), -1);
  // The levels' upgrade reads these with a default of 40: what the garage shows is stored for it to count
  // from, so an upgrade bought there raises 50 to 60 instead of setting 50.
  EXPECT_EQ(Stored("health_pref3", -1), 50);
  EXPECT_EQ(Stored("damage_pref3", -1), 70);
  EXPECT_EQ(Stored("attackSpeed_pref3", -1), 50);
  EXPECT_EQ(Stored("range_pref3", -1), 50);
  EXPECT_EQ(albumImage->sprite->name, "Picture3");
  EXPECT_EQ(Text(periodTxt), "Period 3");
  EXPECT_EQ(Text(postureTxt), "Posture 3");
}

// An upgrade is written to the garage's own keys in both cases. The copy under `Health0` and its
// like follows only if vehicle 0 is the selected one; with vehicle 2 selected it must not appear.
TEST_F(GarageScene, UpgradingTheSelectedVehicleUpdatesTheStatsTheLevelsShow) {
  struct Case {
    const char* name;
    int selected;
    int expectedHealth0;  // -1: not stored
  };
  // Vehicle 0 is on show and upgraded from 20 to 30.
  const Case cases[] = {{"the vehicle selected", 0, 30}, {"another vehicle selected", 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::UseInMemory();
    GlobalData::Coins = 500;
    GlobalData::PlayerID = c.selected;
    Load();
    // Needed for the second case, where the garage opens on vehicle 2 and the upgrade would
    // otherwise go there.
    garage->ShowPlayer(0);
    garage->UpgradePlayer();
    EXPECT_EQ(Stored("health_pref0"), 30);
    for (const char* k : {"Health0", "Damage0", "AttackSpeed0", "Range0"})
      EXPECT_EQ(Stored(k, -1), c.expectedHealth0) << k;
  }
}

TEST_F(GarageScene, TheVideoControlShowsOnlyWithAnAdManagerAndAsksForAPurchaseVideo) {
  Load();
  EXPECT_FALSE(On(videoButton));
  // Without an ad manager the call has nobody to ask and simply has to return.
  garage->WatchVideo();

  // The flag is read by the builder, so the scene is loaded again to get the manager.
  withAds = true;
  Load();
  EXPECT_TRUE(On(videoButton));
  // The reward type is static and outlives a scene. Setting it to another value first proves that
  // WatchVideo changes it.
  AdsManager_new::rewardType = AdsManager_new::RewardType::freeCoins;
  garage->ShowPlayer(2);
  garage->WatchVideo();
  EXPECT_EQ(AdsManager_new::rewardType, AdsManager_new::RewardType::playerPurchase);
  ASSERT_TRUE(AdsManager_new::ins);
  EXPECT_EQ(AdsManager_new::ins->requests.back(), "Rewarded playerPurchase");
}

// Unlock is called on entry 4 itself, not through a purchase of the vehicle on show. The controls
// must change to Play only if 4 is that vehicle; with 1 on show the buy controls stay, and with 0,
// already owned, Play stays.
TEST_F(GarageScene, UnlockingAnEntryThatIsNotOnShowLeavesTheControlsToTheVehicleOnShow) {
  struct Case {
    int shown;
    bool drive;
  } cases[] = {{1, false}, {4, true}, {0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Prefs::UseInMemory();
    Load();
    garage->ShowPlayer(c.shown);
    entries[4]->Unlock();
    EXPECT_EQ(Stored("Car4"), 1);
    EXPECT_FALSE(On(entries[4]->Locker()));
    EXPECT_EQ(On(playButton), c.drive);
    EXPECT_EQ(On(buyButtons), !c.drive);
    EXPECT_EQ(garage->ActivePlayer(), c.shown);
  }
}

// SelectPlayer reports whether the selection was made. If it is refused, the earlier selection of
// 2 remains, no stats are copied for 3 and the vehicle does not become owned as a side effect.
TEST_F(GarageScene, OnlyAnOwnedVehicleIsSelected) {
  struct Case {
    bool owned;
    int selected;
  } cases[] = {{true, 3}, {false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owned);
    Prefs::UseInMemory();
    Prefs::Current().SetInt("Car2", 1);
    if (c.owned) Prefs::Current().SetInt("Car3", 1);
    GlobalData::PlayerID = 2;
    Load();
    garage->ShowPlayer(3);
    EXPECT_EQ(garage->SelectPlayer(), c.owned);
    EXPECT_EQ(GlobalData::PlayerID.Get(), c.selected);
    EXPECT_EQ(Stored("Health3", -1), c.owned ? 20 : -1);
    EXPECT_EQ(Stored("Car3"), c.owned ? 1 : 0);
  }
}

// Each case shows vehicle 0 (owned), then the vehicle of the case, with its four stats stored at `stats`, and
// presses Upgrade `presses` times holding `coins`. A locked vehicle's upgrades are kept when it is bought.
TEST_F(GarageScene, UpgradesStopAtMaxSpecsAndTooFewCoinsAreToldSo) {
  // In the row that starts at 35, a full step would give 45, so the first press stops at 40 and
  // still costs the whole 100; the second press finds the limit and takes nothing, leaving 400.
  // Reaching the limit is not reported as a lack of coins, so the message is expected in the
  // 99-coin rows alone.
  struct Case {
    const char* name;
    int vehicle;  // 0 owned, 1 locked
    int stats;
    int coins;
    int presses;
    int statsAfter;
    int coinsAfter;
    bool toldTooFew;
  } cases[] = {
      {"owned, below the limit, enough coins", 0, 20, 100, 1, 30, 0, false},
      {"owned, below the limit, too few coins", 0, 20, 99, 1, 20, 99, true},
      {"owned, at the limit", 0, 40, 500, 1, 40, 500, false},
      {"owned, off the step below the limit, stops at it", 0, 35, 500, 2, 40, 400, false},
      {"locked, below the limit, enough coins", 1, 20, 200, 2, 40, 0, false},
      {"locked, below the limit, too few coins", 1, 20, 99, 1, 20, 99, true},
      {"locked, at the limit, pressed again and again", 1, 40, 2800, 6, 40, 2800, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::UseInMemory();
    const std::string id = std::to_string(c.vehicle);
    const char* keys[] = {"health_pref", "damage_pref", "attackSpeed_pref", "range_pref"};
    // All four stats are stored before the load, so the garage starts from them and not from the
    // entry's minimum.
    for (const char* k : keys) Prefs::Current().SetInt(k + id, c.stats);
    GlobalData::Coins = c.coins;
    Load();
    garage->ShowPlayer(c.vehicle);
    for (int i = 0; i < c.presses; ++i) garage->UpgradePlayer();
    for (const char* k : keys) EXPECT_EQ(Stored(k + id), c.statsAfter) << k;
    EXPECT_EQ(Text(healthTxt), std::to_string(c.statsAfter));
    EXPECT_EQ(GlobalData::Coins.Get(), c.coinsAfter);
    // An upgrade costs 100, so the coins spent give the number of upgrades carried out: (500 -
    // 400) / 100 is 1, although two presses were made.
    EXPECT_EQ(GlobalData::TotalUpgrades.Get(), (c.coins - c.coinsAfter) / 100);
    EXPECT_EQ(On(notEnoughCoins), c.toldTooFew);
    if (c.vehicle == 1) {
      // Exactly the price of the vehicle. Buying must keep the upgraded stats, and the control
      // then follows them: hidden at 40, shown at 20.
      GlobalData::Coins = 1000;
      garage->BuyUsing_Coins();
      ASSERT_EQ(Stored("Car1"), 1);
      EXPECT_EQ(Stored("health_pref1"), c.statsAfter);
      EXPECT_EQ(On(upgradeBtn), c.statsAfter < 40);
    }
  }
}

}  // namespace
