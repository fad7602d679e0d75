/*
 * Checks the game's stored properties, objects used like plain numbers that read and write the
 * current preference store at each access. A property joins a key to a default; the per-vehicle
 * kind adds the selected vehicle's number to the key, so one object reaches another value once
 * PlayerID changes. Most checks write through a property and read the raw key, which pins the key
 * texts that saved values are found under. The properties are shared statics, so it is the
 * replaced store that keeps one test's values from the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <variant>

#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "game/core/GlobalData.h"
#include "game/core/PrefKey.h"
#include "game/core/VehicleInt.h"
#include "tests/support/TempDir.h"

using namespace ff;

namespace {

// Gives each test an empty in-memory store, so defaults apply until the test writes something.
class GlobalDataTest : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::UseInMemory(); }
  void TearDown() override { Prefs::Use(nullptr); }
  // Asks for the store at each call, because some tests replace it midway and a kept reference
  // would still mean the old one.
  PreferenceStore& store() { return Prefs::Current(); }
};

using Property = std::variant<StoredInt*, StoredFloat*, SelectedVehicleInt*>;

struct KeyRow {
  const char* key;  // for per-vehicle properties, the fixed part
  // The alternative held picks the branch of the test and with it the expected kind: Int for both
  // integer types, Float for the other.
  Property property;
  float absent;  // the default, as a float so one column serves ints and floats
};

// The key table: exact key texts, kinds and defaults.
const std::vector<KeyRow>& KeyTable() {
  static const std::vector<KeyRow> rows = {
      {"GameCoins", &GlobalData::Coins, 0},
      {"UnlockedLevels", &GlobalData::UnlockedLevels, 0},
      {"CurrentLevel", &GlobalData::CurrentLevel, 0},
      {"QuestOverAllId", &GlobalData::QuestId_Global, 0},
      {"PlayerID", &GlobalData::PlayerID, 0},
      {"XP", &GlobalData::XP, 0},
      {"GameRated", &GlobalData::GameRated, 0},
      {"IsDayTime", &GlobalData::IsDayTime, 0},
      {"PlayerUpgrades", &GlobalData::TotalUpgrades, 0},
      {"PlayerPurchases", &GlobalData::TotalPlayerPurchased, 0},
      {"Health", &GlobalData::Health, 40},
      {"Damage", &GlobalData::Damage, 40},
      {"AttackSpeed", &GlobalData::AttackSpeed, 40},
      {"Range", &GlobalData::Range, 40},
      {"QuestCoins", &GlobalData::QuestCoins, 0},
      {"WinStreak_Global", &GlobalData::WinStreak_Global, 0},
      {"WinStreak_Local", &GlobalData::WinStreak_Local, 0},
      {"KillCount_Global", &GlobalData::KillCount_Global, 0},
      {"KillCount_Local", &GlobalData::KillCount_Local, 0},
      {"SoftPurchase", &GlobalData::SoftPurchase_Any, 0},
      {"SoftPurchase_Upgrade", &GlobalData::SoftPurchase_Upgrade, 0},
      {"sfxVolume", &GlobalData::sfxVolume, 0.5f},
      {"musicVolume", &GlobalData::musicVolume, 0.5f},
      {"sensitivity", &GlobalData::sensitivity, 0.5f},
      {"qualityLevel", &GlobalData::qualityLevel, 0},
  };
  return rows;
}

}  // namespace

TEST_F(GlobalDataTest, EveryPropertyReadsItsDefaultAndWritesItsOwnKeyAndKind) {
  for (const KeyRow& row : KeyTable()) {
    SCOPED_TRACE(row.key);
    // A new store for each row, so that the key count at the end reflects this row's single write.
    Prefs::UseInMemory();
    if (auto* p = std::get_if<StoredInt*>(&row.property)) {
      EXPECT_EQ(static_cast<int>(**p), static_cast<int>(row.absent));
      **p = 1234;
      // The fallback of -1 differs from the written value, so a write that went to another key
      // shows up here.
      EXPECT_EQ(store().GetInt(row.key, -1), 1234);
      EXPECT_EQ(store().KindOf(row.key), PrefKind::Int);
    } else if (auto* f = std::get_if<StoredFloat*>(&row.property)) {
      EXPECT_EQ(static_cast<float>(**f), row.absent);
      **f = 0.75f;
      EXPECT_EQ(store().GetFloat(row.key, -1.0f), 0.75f);
      EXPECT_EQ(store().KindOf(row.key), PrefKind::Float);
    } else {
      // PlayerID is absent from the new store and reads 0, so the fixed part gets a "0" added:
      // "Health" is stored as "Health0".
      SelectedVehicleInt& v = *std::get<SelectedVehicleInt*>(row.property);
      EXPECT_EQ(static_cast<int>(v), static_cast<int>(row.absent));
      v = 90;
      EXPECT_EQ(store().GetInt(std::string(row.key) + "0", -1), 90);
      EXPECT_EQ(store().KindOf(std::string(row.key) + "0"), PrefKind::Int);
    }
    // For a per-vehicle row this also shows that looking up PlayerID to form the key did not store
    // it.
    EXPECT_EQ(store().Count(), 1u) << "one write touches one key";
  }
}

TEST_F(GlobalDataTest, FreshStoreBehavesThroughTheDefaults) {
  EXPECT_EQ(GlobalData::Coins, 0);
  EXPECT_EQ(GlobalData::UnlockedLevels, 0);
  EXPECT_EQ(GlobalData::PlayerID, 0);
  EXPECT_EQ(GlobalData::musicVolume, 0.5f);
  EXPECT_EQ(GlobalData::Health, 40);
  // A property built on the spot from a key and a default works on the same store as the global
  // ones.
  StoredString profileName{PrefKey::kProfileName, PrefKey::kProfileNameDefault};
  EXPECT_EQ(profileName, "Player");
  EXPECT_EQ(store().Count(), 0u) << "reads create no keys";
  profileName = "Dina";
  EXPECT_EQ(store().GetString("ProfileName"), "Dina");
  EXPECT_EQ(store().KindOf("ProfileName"), PrefKind::String);
}

TEST_F(GlobalDataTest, OperatorsReadModifyAndWriteTheStore) {
  // The first addition starts from the absent key's default of 0, so two awards make 40, and
  // taking 100 leaves -60.
  GlobalData::Coins += 20;
  GlobalData::Coins += 20;
  EXPECT_EQ(store().GetInt("GameCoins"), 40);
  GlobalData::Coins -= 100;
  EXPECT_EQ(store().GetInt("GameCoins"), -60) << "no clamping";

  // Another writer's value is seen at the next access: the property keeps nothing.
  store().SetInt("GameCoins", 7);
  EXPECT_EQ(GlobalData::Coins + 0, 7);

  // Postfix returns the old value and prefix the new one: XP goes 0, 1, 2, 1 while the results are
  // 0, 2 and 2.
  EXPECT_EQ(GlobalData::XP++, 0);
  EXPECT_EQ(++GlobalData::XP, 2);
  EXPECT_EQ(GlobalData::XP--, 2);
  EXPECT_EQ(store().GetInt("XP"), 1);

  GlobalData::sfxVolume += 0.25f;
  EXPECT_EQ(store().GetFloat("sfxVolume"), 0.75f);

  // Assigning one property to another copies the value; each keeps its own key.
  GlobalData::QuestCoins = GlobalData::Coins;
  // If the assignment had tied the two together, this would change GameCoins as well; instead 7 +
  // 1 = 8 lands in QuestCoins alone.
  GlobalData::QuestCoins += 1;
  EXPECT_EQ(store().GetInt("QuestCoins"), 8);
  EXPECT_EQ(store().GetInt("GameCoins"), 7);
}

TEST_F(GlobalDataTest, ValuesAreStoredUnchanged) {
  GlobalData::IsDayTime = 2;  // not 1, so night for whoever reads it
  // Neither the write nor the read limits a value, so code that uses one as an index or a volume
  // has to deal with a 99 or a 1.5 itself.
  GlobalData::qualityLevel = 99;
  GlobalData::musicVolume = 1.5f;
  GlobalData::PlayerID = -1;
  EXPECT_EQ(GlobalData::IsDayTime, 2);
  EXPECT_EQ(GlobalData::qualityLevel, 99);
  EXPECT_EQ(GlobalData::musicVolume, 1.5f);
  EXPECT_EQ(GlobalData::PlayerID, -1);
}

// Money and progress counters stop at the 32-bit limits: a full balance plus an award stays full instead of
// wrapping to a negative one, whichever way the sum is formed.
TEST_F(GlobalDataTest, CountersSaturateAtTheIntLimits) {
  // vehicleStat keeps this address and reads the number through it, so the variable is declared
  // first and outlives it. With 0 the key is "health_pref0".
  const int selected = 0;
  VehicleInt vehicleStat{PrefKey::kHealthPref, &selected, 40};
  // The step brings a counter near a limit and pushes it over; the read is separate, so the result
  // comes from the store and not from what the operator returned.
  struct Case {
    const char* name;
    std::function<void()> step;
    std::function<int()> read;
    int expected;
  };
  const std::vector<Case> cases = {
      {"coin award on a full balance",
       [] {
         GlobalData::Coins = INT_MAX;
         GlobalData::Coins += 1234;
       },
       [] { return static_cast<int>(GlobalData::Coins); }, INT_MAX},
      {"increment of XP at the top",
       [] {
         GlobalData::XP = INT_MAX;
         ++GlobalData::XP;
         GlobalData::XP++;
       },
       [] { return static_cast<int>(GlobalData::XP); }, INT_MAX},
      {"negative award below the bottom",
       [] {
         // INT_MIN + 5 - 10 would end 5 below the bottom: an addition needs the lower limit too,
         // when the award is negative.
         GlobalData::QuestCoins = INT_MIN + 5;
         GlobalData::QuestCoins += -10;
       },
       [] { return static_cast<int>(GlobalData::QuestCoins); }, INT_MIN},
      {"subtraction below the bottom",
       [] {
         GlobalData::WinStreak_Local = INT_MIN;
         GlobalData::WinStreak_Local -= 1;
       },
       [] { return static_cast<int>(GlobalData::WinStreak_Local); }, INT_MIN},
      {"subtracting a negative at the top",
       [] {
         // INT_MAX - 1 + 5 would pass the top by 4, so a subtraction has to respect the upper
         // limit as well as the lower one.
         GlobalData::SoftPurchase_Any = INT_MAX - 1;
         GlobalData::SoftPurchase_Any -= -5;
       },
       [] { return static_cast<int>(GlobalData::SoftPurchase_Any); }, INT_MAX},
      {"stat of the selected vehicle",
       [] {
         GlobalData::Health = INT_MAX;
         GlobalData::Health += 10;
       },
       [] { return static_cast<int>(GlobalData::Health); }, INT_MAX},
      {"stat of a garage entry",
       [&] {
         // INT_MAX - 3 + 10 would pass the top by 7. The lambdas capture by reference and so work
         // on the local vehicleStat.
         vehicleStat = INT_MAX - 3;
         vehicleStat += 10;
       },
       [&] { return vehicleStat.Get(); }, INT_MAX},
      {"kill counter",
       [] {
         // SetKillByName adds to the stored count: the first call takes an absent counter from 0
         // to INT_MAX, and the second has no room left for its 7.
         GlobalData::SetKillByName("Raptor", INT_MAX);
         GlobalData::SetKillByName("Raptor", 7);
       },
       [] { return GlobalData::GetKillByName("Raptor"); }, INT_MAX},
      {"kill counter at the bottom",
       [] {
         GlobalData::SetKillByName("Rex", INT_MIN);
         GlobalData::SetKillByName("Rex", -7);
       },
       [] { return GlobalData::GetKillByName("Rex"); }, INT_MIN},
      {"sums that fit are exact",
       [] {
         // Lands exactly on the limit, so a check that stopped one too early would fail here.
         GlobalData::Coins = INT_MAX - 20;
         GlobalData::Coins += 20;
       },
       [] { return static_cast<int>(GlobalData::Coins); }, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The kill counter cases depend on this, as their first call adds to whatever is stored.
    Prefs::UseInMemory();
    c.step();
    EXPECT_EQ(c.read(), c.expected);
  }
  // A postfix increment at the top returns the old value and stores the saturated one.
  GlobalData::KillCount_Global = INT_MAX;
  EXPECT_EQ(GlobalData::KillCount_Global++, INT_MAX);
  // Still INT_MAX, because the increment before it had stayed at the top; this decrement then
  // stores INT_MAX - 1.
  EXPECT_EQ(GlobalData::KillCount_Global--, INT_MAX);
  EXPECT_EQ(GlobalData::KillCount_Global, INT_MAX - 1);
}

TEST_F(GlobalDataTest, PerVehiclePropertiesFollowTheSelectedVehicle) {
  SelectedVehicleInt uiHealthPref{PrefKey::kHealthPref, 40};  // how the level's result screen holds it
  GlobalData::Health = 90;
  // "Health" and "health_pref" are different keys, so this starts from its own default, 40 + 10 =
  // 50, and not from the 90 just written.
  uiHealthPref += 10;
  EXPECT_EQ(store().GetInt("Health0"), 90);
  EXPECT_EQ(store().GetInt("health_pref0"), 50);

  GlobalData::PlayerID = 3;
  EXPECT_EQ(GlobalData::Health, 40) << "vehicle 3 has its own, absent key";
  EXPECT_EQ(uiHealthPref, 40);
  GlobalData::Health = 60;
  // Reads vehicle 3's absent range as 40 and creates its key with 40 - 5 = 35.
  GlobalData::Range -= 5;
  EXPECT_EQ(store().GetInt("Health3"), 60);
  EXPECT_EQ(store().GetInt("Range3"), 35);

  GlobalData::PlayerID = 12;
  GlobalData::Damage = 70;
  EXPECT_EQ(store().GetInt("Damage12", -1), 70);

  // Vehicle 0's values were left under their own keys and are found again.
  GlobalData::PlayerID = 0;
  EXPECT_EQ(GlobalData::Health, 90);
  EXPECT_EQ(uiHealthPref, 50);
  EXPECT_EQ(store().GetInt("Health3"), 60) << "nothing is copied between vehicles";
}

TEST(PrefKey, JoinsFixedPartAndNumberOrName) {
  // The number is joined in plain decimal, with no separator or padding and with its minus sign.
  // INT_MIN is the case that fails if the sign is handled by negating an int.
  const std::vector<std::tuple<std::string_view, int, std::string>> numbered = {
      {"Car", 10, "Car10"},
      {"Car", 0, "Car0"},
      {"Health", 3, "Health3"},
      {"CarVideos_watched", 7, "CarVideos_watched7"},
      {"health_pref", -2, "health_pref-2"},
      {"Range", INT_MIN, "Range-2147483648"},
  };
  for (auto& [fixed, number, key] : numbered) EXPECT_EQ(PrefKey::WithNumber(fixed, number), key);

  // Here the fixed part comes last. Spaces in the name stay, and an empty name leaves the fixed
  // part alone as the key.
  EXPECT_EQ(PrefKey::Killed("Raptor"), "RaptorKilled");
  EXPECT_EQ(PrefKey::Killed("T Rex"), "T RexKilled");
  EXPECT_EQ(PrefKey::Killed(""), "Killed");
}

TEST_F(GlobalDataTest, KillCountersAddTheGivenCount) {
  EXPECT_EQ(GlobalData::GetKillByName("Raptor"), 0);
  // Negative counts are accepted: 0 - 3 = -3, and the 5 added below brings it to 2.
  GlobalData::SetKillByName("Raptor", -3);
  EXPECT_EQ(store().GetInt("RaptorKilled", 99), -3);
  GlobalData::SetKillByName("Raptor", 5);
  EXPECT_EQ(GlobalData::GetKillByName("Raptor"), 2);
  EXPECT_EQ(store().KindOf("RaptorKilled"), PrefKind::Int);
  EXPECT_EQ(GlobalData::GetKillByName("raptor"), 0) << "names are used unchanged";
}

namespace {

// A garage entry's stored properties, held the way a component holds them.
struct Entry {
  // The properties below keep the addresses of these two numbers, so both can be set after
  // construction, as the test does.
  int playerID = 0;
  int minSpecs = 0;
  VehicleInt unlocked{PrefKey::kCar, &playerID};
  // The default is given by address here, so it follows minSpecs instead of being fixed.
  VehicleInt health_pref{PrefKey::kHealthPref, &playerID, &minSpecs};
};

}  // namespace

TEST_F(GlobalDataTest, EntryPropertiesUseTheEntrysOwnIdentifierAndDefault) {
  Entry entry;
  entry.playerID = 10;
  entry.minSpecs = 25;
  // With PlayerID at 10 this reaches the same key as entry.health_pref, but falls back to 40 where
  // the entry falls back to its minSpecs of 25.
  SelectedVehicleInt uiHealthPref{PrefKey::kHealthPref, 40};
  GlobalData::PlayerID = 10;

  EXPECT_EQ(entry.health_pref, 25);
  EXPECT_EQ(uiHealthPref, 40) << "same key, a different default";
  entry.unlocked = 1;
  EXPECT_EQ(store().GetInt("Car10"), 1);
  EXPECT_EQ(store().KindOf("Car010"), std::nullopt);
  EXPECT_EQ(store().KindOf("Car_10"), std::nullopt);

  // 25 + 10 = 35. Now that the key exists, both properties read 35 and their defaults no longer
  // matter.
  entry.health_pref += 10;  // from the default
  EXPECT_EQ(store().GetInt("health_pref10"), 35);
  EXPECT_EQ(uiHealthPref, 35);

  // The entry now looks at "Car2" and "health_pref2", which are absent, so the defaults 0 and 25
  // return. PlayerID is still 10 and plays no part.
  entry.playerID = 2;  // read at each access
  EXPECT_EQ(entry.unlocked, 0);
  EXPECT_EQ(entry.health_pref, 25);
}

TEST(GlobalDataFile, WritesPersistInTheFileStore) {
  ff::testing::TempDir dir;
  Prefs::Use(PreferenceStore::OpenInFolder(dir.Path()));
  GlobalData::Coins += 20;
  GlobalData::PlayerID = 2;
  GlobalData::Health = 55;
  GlobalData::sensitivity = 0.3f;
  Prefs::Use(PreferenceStore::OpenInFolder(dir.Path()));  // as the next session would
  EXPECT_EQ(GlobalData::Coins, 20);
  // The key depends on PlayerID, so this also needs the 2 to have been kept: with PlayerID back at
  // 0, Health would read its default of 40.
  EXPECT_EQ(GlobalData::Health, 55);
  // 0.3 has no exact binary form, so equality means the float came back from the file unchanged.
  EXPECT_EQ(GlobalData::sensitivity, 0.3f);
  Prefs::Use(nullptr);
}

// The keys a session store that never read its file replays as changes: every balance the game adds to or
// takes from, the coins owed by a claimed task among them; settings and progress marks are not.
TEST(GlobalDataCounters, BalancesAndStatsAreCountersAndSettingsAreNot) {
  auto store = PreferenceStore::OpenInMemory();
  // Marks keys in the store it is given, before they hold a value: this store is empty and is
  // never made the current one.
  GlobalData::RegisterCounters(*store);
  const struct {
    const char* key;
    bool counter;
  } cases[] = {
      {"GameCoins", true}, {"TaskRewardOwed", true},         {"XP", true},
      {"Health0", true},   {"CarVideos_watched3", true},     {"UnlockedLevels", false},
      {"PlayerID", false}, {"HighestUnlockedLevels", false}, {"qualityLevel", false},
  };
  // "Health0" and "CarVideos_watched3" show that keys ending in a vehicle's number are recognised,
  // though nothing was stored for those vehicles.
  for (const auto& c : cases) EXPECT_EQ(store->IsCounter(c.key), c.counter) << c.key;
}
