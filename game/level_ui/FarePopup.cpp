/*
 * Turns a paid fare into a timed tag over the taxi and a single burst of particles. Show writes
 * the text, fires the burst and starts the countdown left_. OnLateFrame then runs that countdown
 * in unscaled time, and Place works out position and opacity from what remains. Since Showing is
 * just left_ > 0, the countdown alone decides whether the tag is up.
 */
#include "game/level_ui/FarePopup.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Translations.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/level/GameManager.h"

namespace ff {

void FarePopup::OnStarted() {
  // A Show that came before this start has already begun the countdown, so its tag must stay up.
  if (popup && !Showing()) popup->SetActive(false);
}

void FarePopup::Show(int fare) {
  GameManager* gm = GameManager::instace;
  Transform* taxi = gm && gm->currentPlayer ? gm->currentPlayer.get() : nullptr;
  if (fareTxt) {
    fareTxt->translate = false;
    fareTxt->SetText(Translations::Filled(fareFormat, {{"fare", std::to_string(fare)}}));
  }
  if (burst && taxi) {
    burst->transform().SetPosition(taxi->Position() + Vec3(0, heightAbove * 0.6f, 0));
    burst->Emit(std::max(burstCoins, 0));
  }
  if (!popup) return;
  // The floor keeps Showing true after this call even when seconds is zero; Place uses the same
  // floor to avoid dividing by zero.
  left_ = std::max(seconds, 0.01f);
  popup->SetActive(true);
  Place();
}

void FarePopup::OnLateFrame() {
  if (!Showing()) return;
  left_ = std::max(0.0f, left_ - Time::UnscaledDeltaTime());
  if (!Showing()) {
    if (popup) popup->SetActive(false);
    return;
  }
  Place();
}

void FarePopup::Place() {
  UIRect* rect = popup ? popup->Get<UIRect>() : nullptr;
  Canvas* canvas = rect ? rect->OwnerCanvas() : nullptr;
  if (!rect || !canvas) return;
  const Vec2 size = canvas->Size();
  Vec2 at{size.x * 0.5f, size.y * 0.5f};  // where a taxi out of sight is taken to be
  GameManager* gm = GameManager::instace;
  Camera* cam = Camera::Main();
  UISystem* ui = UISystem::Find(gameObject().engine());
  Vec2 screen;
  if (gm && gm->currentPlayer && cam && ui &&
      cam->WorldToScreen(gm->currentPlayer->Position() + Vec3(0, heightAbove, 0), ui->ViewportWidth(),
                         ui->ViewportHeight(), screen))
    at = {screen.x / canvas->Scale(), screen.y / canvas->Scale()};
  // With seconds 1 and 0.25 left, shown is 0.75: the tag has risen 67.5 of 90 pixels and its
  // opacity is 0.75.
  const float shown = 1 - left_ / std::max(seconds, 0.01f);  // 0 at the start, 1 at the end
  at.y -= rise * shown;
  // Kept whole on the screen: its pivot is at the bottom middle.
  const Vec2 half{rect->Size().x * 0.5f, rect->Size().y};
  at.x = std::clamp(at.x, half.x, std::max(half.x, size.x - half.x));
  at.y = std::clamp(at.y, half.y, std::max(half.y, size.y));
  rect->SetCanvasPosition(at);
  // Fades out over the last third of its time.
  rect->groupOpacity = std::clamp((1 - shown) * 3, 0.0f, 1.0f);
}

}  // namespace ff
