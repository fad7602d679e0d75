/*
 * Holds the accesses that need more than one fixed key: the progress to show, the kill counters
 * found by target name, and the list of keys the store treats as counters.
 */
#include "game/core/GlobalData.h"

#include <algorithm>
#include <limits>

#include "engine/storage/Prefs.h"
#include "game/core/PrefKey.h"

namespace ff {

int GlobalData::HighestProgress() {
  return std::max(HighestLevel.Get(), UnlockedLevels.Get());
}

int GlobalData::GetKillByName(std::string_view enemyName) {
  return Prefs::Current().GetInt(PrefKey::Killed(enemyName), 0);
}

void GlobalData::SetKillByName(std::string_view enemyName, int count) {
  PreferenceStore& store = Prefs::Current();
  std::string key = PrefKey::Killed(enemyName);
  // Saturates like the stored properties' arithmetic.
  int sum;
  // The sum can only overflow in the direction of count, so its sign picks the limit: the largest
  // int plus 1 stays the largest int.
  if (__builtin_add_overflow(store.GetInt(key, 0), count, &sum))
    sum = count > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  store.SetInt(key, sum);
}

// Lists only amounts that add up. Values such as UnlockedLevels or PlayerID are left out, because
// the sum of two of them would mean nothing.
void GlobalData::RegisterCounters(PreferenceStore& store) {
  for (const StoredInt* counter :
       {&Coins, &QuestId_Global, &XP, &TotalUpgrades, &TotalPlayerPurchased, &QuestCoins, &WinStreak_Global,
        &WinStreak_Local, &KillCount_Global, &KillCount_Local, &SoftPurchase_Any, &SoftPurchase_Upgrade,
        &TaskRewardOwed})
    store.RegisterCounter(counter->Key());
  // Per-vehicle stats and counters: the fixed part followed by a vehicle identifier.
  for (std::string_view fixedPart :
       {Health.FixedPart(), Damage.FixedPart(), AttackSpeed.FixedPart(), Range.FixedPart(),
        PrefKey::kHealthPref, PrefKey::kDamagePref, PrefKey::kAttackSpeedPref, PrefKey::kRangePref,
        PrefKey::kCarVideosWatched})
    store.RegisterCounter(std::string(fixedPart) + "*");
  // Here the varying part comes first, so the star leads.
  store.RegisterCounter("*" + std::string(PrefKey::kKilledSuffix));
}

}  // namespace ff
