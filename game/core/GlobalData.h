#pragma once
#include <string_view>

#include "game/core/SelectedVehicleInt.h"
#include "game/core/StoredValue.h"

namespace ff {

// The game's typed access to its stored progress, counters and settings. It holds no state: each property
// reads or writes its key in the current preference store at every access, with no validation or clamping.
class GlobalData {
 public:
  GlobalData() = delete;

  static inline StoredInt Coins{"GameCoins"};
  static inline StoredInt UnlockedLevels{"UnlockedLevels"};
  static inline StoredInt CurrentLevel{"CurrentLevel"};
  // The highest "UnlockedLevels" ever reached; the level sequence wraps, what shows progress must not.
  static inline StoredInt HighestLevel{"HighestUnlockedLevels"};
  static inline StoredInt QuestId_Global{"QuestOverAllId"};
  static inline StoredInt PlayerID{"PlayerID"};
  static inline StoredInt XP{"XP"};
  static inline StoredInt GameRated{"GameRated"};
  // Exactly 1 means day; any other value means night.
  static inline StoredInt IsDayTime{"IsDayTime"};
  static inline StoredInt TotalUpgrades{"PlayerUpgrades"};
  static inline StoredInt TotalPlayerPurchased{"PlayerPurchases"};

  // Stats of the selected vehicle ("Health" followed by PlayerID, ...).
  static inline SelectedVehicleInt Health{"Health", 40};
  static inline SelectedVehicleInt Damage{"Damage", 40};
  static inline SelectedVehicleInt AttackSpeed{"AttackSpeed", 40};
  static inline SelectedVehicleInt Range{"Range", 40};

  static inline StoredInt QuestCoins{"QuestCoins"};
  static inline StoredInt WinStreak_Global{"WinStreak_Global"};
  static inline StoredInt WinStreak_Local{"WinStreak_Local"};
  static inline StoredInt KillCount_Global{"KillCount_Global"};
  static inline StoredInt KillCount_Local{"KillCount_Local"};
  static inline StoredInt SoftPurchase_Any{"SoftPurchase"};
  static inline StoredInt SoftPurchase_Upgrade{"SoftPurchase_Upgrade"};
  // Coins of task claims that the reward popup has not paid yet; paid when the next menu opens.
  static inline StoredInt TaskRewardOwed{"TaskRewardOwed"};

  static inline StoredFloat sfxVolume{"sfxVolume", 0.5f};
  static inline StoredFloat musicVolume{"musicVolume", 0.5f};
  static inline StoredFloat sensitivity{"sensitivity", 0.5f};
  static inline StoredInt qualityLevel{"qualityLevel"};
  // 1 while the game fills the screen; applied when the window opens.
  static inline StoredInt fullScreen{"fullScreen"};
  // Frames a second the window draws while it has the focus; 0 for as many as the machine can.
  static inline StoredInt frameRate{"frameRate", 60};
  // The window's place and size (window system units) when it last changed as a plain window; a width of 0:
  // none stored yet.
  static inline StoredInt windowX{"windowX"};
  static inline StoredInt windowY{"windowY"};
  static inline StoredInt windowWidth{"windowWidth"};
  static inline StoredInt windowHeight{"windowHeight"};
  // The language of the screens: "auto" (the system's, when the game has it) or a language's code ("es");
  // applied at the next scene load.
  static inline StoredString language{"language", "auto"};

  // The progress the grid's locks, the map and the profile show: the highest level reached, never less than
  // the level to be played (a store from before the highest was kept has only the latter).
  static int HighestProgress();

  // The kill counter of one target (its name followed by "Killed"), 0 when absent.
  static int GetKillByName(std::string_view enemyName);
  // Adds count to that counter (a negative count subtracts); it does not replace it.
  static void SetKillByName(std::string_view enemyName, int count);

  // Names the keys that count something (coins, task counters, totals, vehicle stats) to the store, so that a
  // session begun without the store's file adds its changes to the file's values on recovery.
  static void RegisterCounters(PreferenceStore& store);
};

}  // namespace ff
