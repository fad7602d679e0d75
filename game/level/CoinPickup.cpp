#include "game/level/CoinPickup.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"
#include "game/level_ui/UIManager.h"
#include "game/props/DestroyObject.h"

namespace ff {

void CoinPickup::OnFrame() {
  transform().RotateBy(Quat::Euler(0, spinDegreesPerSecond * Time::DeltaTime(), 0));
  // Each coin keeps its own phase, from where it lies, so a row of coins does not bob in step.
  Vec3 at = transform().Position();
  float phase =
      static_cast<float>(Time::SinceStart()) * cyclesPerSecond * 2 * Mathf::Pi + (at.x + at.z) * 0.37f;
  if (body) body->SetLocalPosition({0, bobHeight * std::sin(phase), 0});
  if (glow) {
    float s = 1 + 0.12f * std::sin(phase * 2);
    glow->SetLocalScale({s, s, s});
  }
}

void CoinPickup::OnTriggerEntered(Collider& other) {
  if (collected_ || !other.transform().Root().gameObject().HasTag(GameTags::kPlayer)) return;
  collected_ = true;
  if (UIManager::instance) UIManager::instance->CoinCollect();
  // A burst of coins where it was, which clears itself away.
  GameObject* coins = GameObject::Create("CoinBurst");
  coins->transform().SetPosition(transform().Position());
  coins->Add<ParticleEmitter>(burst)->Play();
  coins->Add<DestroyObject>();
  gameObject().SetActive(false);
}

}  // namespace ff
