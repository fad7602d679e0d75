/*
 * Polls the run's state every frame and rewrites a label only when its number has changed. The
 * members holding the last shown values start at numbers the game state cannot produce, or behind
 * a flag, so the first Refresh fills in each text. A later change in deliveries or hits also
 * starts a timer through Pop, which StepPop turns into the badge's scale.
 */
#include "game/level_ui/HudCounters.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalData.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/PassengerController.h"
#include "game/level/PlayerController.h"
#include "game/level/Quest.h"
#include "game/level_ui/UIManager.h"

namespace ff {

std::string HudCounters::Fill(std::string format, std::initializer_list<std::pair<const char*, int>> values) {
  for (const auto& [name, value] : values) {
    std::string key = std::string("{") + name + "}";
    // The search resumes behind the inserted digits. With 2 and 5, "{delivered}/{total}" becomes
    // "2/5".
    for (size_t at = format.find(key); at != std::string::npos; at = format.find(key, at)) {
      std::string v = std::to_string(value);
      format.replace(at, key.size(), v);
      at += v.size();
    }
  }
  return format;
}

PlayerController* HudCounters::Taxi() const {
  GameManager* gm = GameManager::instace;
  if (!gm || !gm->currentPlayer) return nullptr;
  return gm->currentPlayer->gameObject().Get<PlayerController>();
}

void HudCounters::OnStarted() {
  GameManager* gm = GameManager::instace;
  Level* level = gm ? gm->CurrentLevel() : nullptr;
  Quest* quest = gm ? gm->currentQuest.get() : nullptr;
  bool trophy = level && level->trophyLevel;
  bool bonus = quest && quest->isBonusLevel;
  // A trophy or bonus level hides the delivery badge even if it has passengers.
  bool passengers = level && !trophy && !bonus && level->passengersCount > 0;
  if (deliveredBadge) deliveredBadge->SetActive(passengers);
  if (hitsBadge) hitsBadge->SetActive(trophy);
  Refresh();
}

void HudCounters::OnFrame() {
  Refresh();
  StepPop(deliveredBadge, deliveredPop_);
  StepPop(hitsBadge, hitsPop_);
}

void HudCounters::Refresh() {
  int coins = GlobalData::Coins;
  // The flag is needed because a balance of 0 equals the starting coins_ and would otherwise not
  // be shown.
  if (!coinsShown_ || coins != coins_) {
    coins_ = coins;
    coinsShown_ = true;
    if (UIManager::instance) UIManager::instance->ShowGameCoins();
  }

  GameManager* gm = GameManager::instace;
  // No game manager gives -1, which still differs from the initial -2, so the label is cleared
  // once. Levels count from 0, hence level 0 reads "Level 1".
  int level = gm ? gm->PlayedLevel() : -1;
  if (level != level_) {
    level_ = level;
    if (levelTxt) levelTxt->SetText(level >= 0 ? Fill(levelFormat, {{"level", level + 1}}) : "");
  }

  PlayerController* taxi = Taxi();
  Level* lv = gm ? gm->CurrentLevel() : nullptr;
  int total = lv ? lv->passengersCount : 0;
  // A passenger counts as delivered as it gets out, not when its walk away and the camera's return are over.
  int delivered = 0;
  if (taxi)
    for (const Ref<PassengerController>& p : taxi->currentPassengers)
      if (p && (p->IsExiting() || p->ExitDone())) ++delivered;
  delivered = std::clamp(delivered, 0, std::max(total, 0));
  if (delivered != delivered_ || total != total_) {
    // While delivered_ is still -1 this is the first fill, which must not pop the badge.
    if (delivered_ >= 0 && delivered != delivered_) Pop(deliveredBadge, deliveredPop_);
    delivered_ = delivered;
    total_ = total;
    if (deliveredTxt)
      deliveredTxt->SetText(Fill(deliveredFormat, {{"delivered", delivered}, {"total", total}}));
  }

  // Hits beyond the wrecking one still show as 3/3.
  int hits = taxi ? std::clamp(taxi->hitCounter, 0, kWreckingHit) : 0;
  if (hits != hits_) {
    if (hits_ >= 0) Pop(hitsBadge, hitsPop_);
    hits_ = hits;
    if (hitsTxt) hitsTxt->SetText(Fill(hitsFormat, {{"hits", hits}, {"wreck", kWreckingHit}}));
  }
}

void HudCounters::Pop(GameObject* badge, float& timer) {
  // A change during a running pop restarts it at full length.
  if (badge) timer = popSeconds;
}

// The pop runs in real time, like the screens' own animations.
void HudCounters::StepPop(GameObject* badge, float& timer) {
  if (!badge || timer <= 0) return;
  timer = std::max(0.0f, timer - Time::UnscaledDeltaTime());
  // The badge jumps to full size and shrinks back: with 0.15 of 0.3 seconds left, k is 0.5 and the
  // scale 1.125. The step that brings the timer to 0 sets the scale to exactly 1, after which the
  // early return leaves the badge alone.
  float k = popSeconds > 0 ? timer / popSeconds : 0;
  float s = 1 + (popScale - 1) * k;
  badge->transform().SetLocalScale({s, s, 1});
}

}  // namespace ff
