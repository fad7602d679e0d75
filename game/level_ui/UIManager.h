#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/core/SelectedVehicleInt.h"

namespace ff {

class Label;

// The level scene's screens: driving controls, coin label and win-streak badge, the instruction panels, the
// bonus coin counter, pause, the two fades and result screens, the result-screen upgrade and the rate link.
class UIManager : public Component {
  FF_COMPONENT(UIManager)
 public:
  // Registers the operations callable by name (automation, screen bindings) from the start.
  UIManager();

  static inline Ref<UIManager> instance;
  // What one result-screen upgrade costs; the balance must be more than this. The upgrade button shows it.
  static constexpr int kUpgradePrice = 100;

  // Upgrade levels of the selected vehicle (the key's number is the stored PlayerID), 40 when absent.
  static inline SelectedVehicleInt health_pref{"health_pref", 40};
  static inline SelectedVehicleInt damage_pref{"damage_pref", 40};
  static inline SelectedVehicleInt attackSpeed_pref{"attackSpeed_pref", 40};
  static inline SelectedVehicleInt range_pref{"range_pref", 40};

  Ref<GameObject> instructionPanel;
  Ref<GameObject> bonusInstructionPanel;
  Ref<GameObject> bonusBg;
  Ref<GameObject> mainControls;
  Ref<GameObject> questCompletePanel;
  Ref<GameObject> questFailPanel;
  Ref<GameObject> questPausePanel;
  Ref<GameObject> fadeQuestCompletePanel;
  Ref<GameObject> fadeQuestFailPanel;
  Ref<Label> gameCoinsTxt;
  Template coinPrefab;
  Ref<Transform> coinTarget;
  Ref<Label> healthStatTxt;
  Ref<Label> damageStatTxt;
  Ref<Label> attackSpeedStatTxt;
  Ref<Label> rangeStatTxt;
  Ref<GameObject> statUpgradeFailGO;
  Ref<Label> statUpgradeFailMessage;
  Ref<Label> goldenCoinsTxt;
  Ref<Label> silverCoinsTxt;
  Ref<Label> xpTxt;
  Ref<GameObject> winStreak;
  Ref<Label> winStreakTxt;
  int bonusCurrentCoins = 0;
  Ref<Label> bonusCurrentCoinsText;
  // The store page's address up to the application identifier (a setting of the content data).
  std::string storePagePrefix;

  void ShowGameCoins();
  void ShowWinStreak();
  void EnableControls(bool n);
  void ShowForBonusLevel();
  void SetInstructions();
  void ShowBonusCoins();
  void CoinCollect();
  // Pays every coin still in flight at once (see CoinMover::Land).
  void LandFlyingCoins(bool countBonus = true);
  void EnablePanel(GameObject* go);
  void ShowPlayerUpgradeStats();
  void UpgradePlayer();
  void ShowUpgradeFailMessage(const std::string& message);
  void SetTextsOnQuestComplete(int goldenCoins, int silverCoins, int xp);
  void PreQuestComplete();
  void PreQuestFail();
  void OnQuestComplete();
  void OnQuestFail();
  void OnQuestPause();
  void OnQuestResume();
  void RateUs();

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  // A full-screen ad that came up with the result fade has already kept the player waiting: once it closes,
  // the fade ends at once and its hook opens the result screen.
  void EndFadeAfterAd(const Ref<GameObject>& fadePanel);
  Routine FinishFadeWhenTheAdCloses(Ref<GameObject> fadePanel);
};

}  // namespace ff
