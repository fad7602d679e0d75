/*
 * Carries a collected coin to the counter and pays for it when its time is up. The start step
 * hangs the coin under the counter's target, and each frame then eases its scale towards 1 and its
 * position towards the target. The countdown and outside callers both pay through Land, where
 * paid_ lets only the first call count.
 */
#include "game/level_ui/CoinMover.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalData.h"
#include "game/level/GameManager.h"
#include "game/level/Quest.h"
#include "game/level_ui/UIManager.h"

namespace ff {

void CoinMover::OnStarted() {
  if (!UIManager::instance || !UIManager::instance->coinTarget) return;
  Transform* target = UIManager::instance->coinTarget.get();
  if (auto* rect = gameObject().Get<UIRect>())
    rect->SetParentKeepingPlace(target);
  else
    transform().SetParent(target, true);
}

void CoinMover::OnFrame() {
  if (paid_) return;
  float dt = Time::DeltaTime();
  Vec3 s = transform().LocalScale();
  // Each frame closes a share of the remaining gap, and the clamp stops a long frame from
  // overshooting. At speed 4 and a 0.02 s frame, the scale closes 16% of its gap and the position
  // 8%.
  transform().SetLocalScale(s + (Vec3::One() - s) * Mathf::Clamp(dt * speed * 2, 0.0f, 1.0f));
  if (UIManager::instance && UIManager::instance->coinTarget) {
    float k = Mathf::Clamp(dt * speed, 0.0f, 1.0f);
    Transform& target = *UIManager::instance->coinTarget;
    auto* rect = gameObject().Get<UIRect>();
    auto* targetRect = target.gameObject().Get<UIRect>();
    if (rect && targetRect) {
      Vec2 from = rect->CanvasPosition(), to = targetRect->CanvasPosition();
      rect->SetCanvasPosition(from + (to - from) * k);
    } else {
      Vec3 from = transform().Position();
      transform().SetPosition(from + (target.Position() - from) * k);
    }
  }
  // The clock alone decides the payment, so a coin without a target still pays.
  destroyTime -= dt;
  if (destroyTime <= 0) Land();
}

void CoinMover::Land(bool countBonus) {
  if (paid_) return;
  paid_ = true;  // first, since a bonus count can end the run, which lands the other coins
  GlobalData::Coins += kCoinValue;
  if (UIManager::instance) {
    UIManager::instance->ShowGameCoins();
    Quest* quest = GameManager::instace ? GameManager::instace->currentQuest.get() : nullptr;
    if (countBonus && quest && quest->isBonusLevel) UIManager::instance->ShowBonusCoins();
  }
  gameObject().engine().Destroy(&gameObject());
}

}  // namespace ff
