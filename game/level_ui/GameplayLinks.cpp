/*
 * Runs once at start to connect scene objects to the vehicle, quest and level that the game
 * manager holds by then. The camera rig gets its target, the vehicle its sounds, and the labels
 * their texts for the kind of level. Without a game manager nothing is touched, and each unset
 * reference just skips its own step.
 */
#include "game/level_ui/GameplayLinks.h"

#include "engine/ui/Label.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/Quest.h"
#include "game/level/TaxiSounds.h"
#include "game/level_ui/UIManager.h"
#include "platform/vehicle/CameraRig.h"

namespace ff {

void GameplayLinks::OnStarted() {
  GameManager* gm = GameManager::instace;
  if (!gm) return;
  if (rig && gm->currentPlayer) {
    rig->target = gm->currentPlayer;
    rig->Snap();
  }
  // A vehicle that already carries the sounds keeps them, so they are neither doubled nor filled
  // again.
  if (gm->currentPlayer && !gm->currentPlayer->gameObject().Get<TaxiSounds>()) {
    auto* s = gm->currentPlayer->gameObject().Add<TaxiSounds>();
    if (fillSounds) fillSounds(*s);
  }
  Quest* quest = gm->currentQuest;
  Level* level = gm->CurrentLevel();
  bool trophy = level && level->trophyLevel;
  if (instructionTitle) instructionTitle->SetText(trophy ? trophyTitle : normalTitle);
  if (instructionText) instructionText->SetText(trophy ? trophyText : normalText);
  bool bonus = quest && quest->isBonusLevel;
  if (bonusCounter) bonusCounter->SetActive(bonus);
  if (bonus && bonusText) {
    std::string t = bonusTextFormat;
    // 7 is the length of "{total}"; only its first occurrence is replaced.
    if (auto at = t.find("{total}"); at != std::string::npos)
      t.replace(at, 7, std::to_string(quest->bonusLevelTotalCoins));
    bonusText->SetText(t);
  }
  if (bonus && bonusCounterText && UIManager::instance)
    bonusCounterText->SetText(std::to_string(UIManager::instance->bonusCurrentCoins) + "/" +
                              std::to_string(quest->bonusLevelTotalCoins));
}

}  // namespace ff
