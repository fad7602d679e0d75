#include "game/level/TaxiSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"
#include "game/core/GlobalData.h"
#include "game/level/AIDriving.h"
#include "game/level/PassengerController.h"
#include "game/level/PlayerController.h"
#include "game/level_ui/CoinMover.h"
#include "game/level_ui/UIManager.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"
#include "platform/vehicle/CarController.h"

namespace ff {

float TaxiSounds::LayerWeight(int layer, int count, float speedShare) {
  if (count <= 1) return layer == 0 ? 1.0f : 0.0f;
  float at = std::clamp(speedShare, 0.0f, 1.0f) * float(count - 1);
  return std::max(0.0f, 1 - std::fabs(at - float(layer)));
}

AudioSource* TaxiSounds::MakeSource(const char* name, std::shared_ptr<AudioClip> clip, bool loop) {
  GameObject* o = GameObject::Create(name, &transform());
  auto* s = o->Add<AudioSource>();
  s->clip = std::move(clip);
  s->loop = loop;
  s->SetVolume(0);
  return s;
}

void TaxiSounds::OnStarted() {
  car_ = gameObject().Get<CarController>();
  player_ = gameObject().Get<PlayerController>();
  for (auto& layer : engineLayers) engine_.push_back(MakeSource(kSourceNames[0], layer, true));
  skid_ = MakeSource(kSourceNames[1], skidClip, true);
  siren_ = MakeSource(kSourceNames[2], sirenClip, true);
  effects_ = MakeSource(kSourceNames[3], nullptr, false);
  // Stays at full volume because PlayEffect sets the loudness of each shot.
  effects_->SetVolume(1);
  for (WheelCollider* w : gameObject().FindAllInChildren<WheelCollider>()) wheels_.push_back(w);
  // The loops run all the time, silent until they are needed, so they never restart audibly.
  for (auto& s : engine_) s->Play();
  for (AudioSource* s : {skid_.get(), siren_.get()})
    if (s->clip) s->Play();
}

// The gain is limited to 0..1, so callers may pass larger values; a missing clip is silently
// skipped.
void TaxiSounds::PlayEffect(const std::shared_ptr<AudioClip>& clip, float gain) {
  if (effects_ && clip) effects_->PlayOneShot(clip, GlobalData::sfxVolume * std::clamp(gain, 0.0f, 1.0f));
}

void TaxiSounds::SetLoops(bool paused) {
  // OnFrame calls this every frame, so the sources are touched only when the state changes.
  if (paused == loopsPaused_) return;
  loopsPaused_ = paused;
  for (auto& s : engine_)
    if (s) paused ? s->Pause() : s->Resume();
  for (AudioSource* s : {skid_.get(), siren_.get()})
    if (s) paused ? s->Pause() : s->Resume();
}

// Prefers the trophy timer over that of the passenger being delivered; -1 means that no timer
// runs.
float TaxiSounds::TimerLeft() const {
  if (!player_) return -1;
  if (player_->TimerIsRunning()) return player_->BaseTimer();
  const auto& ps = player_->currentPassengers;
  int i = player_->droppingPassengerIndex;
  if (i >= 0 && i < int(ps.size()) && ps[size_t(i)] && ps[size_t(i)]->TimerIsRunning())
    return ps[size_t(i)]->BaseTimer();
  return -1;
}

void TaxiSounds::OnFrame() {
  // Time standing still (pause, a full-screen ad) silences the loops; the effects finish on their own.
  SetLoops(Time::Scale() == 0 || Time::Held());
  if (loopsPaused_ || !car_) return;

  const float sfx = GlobalData::sfxVolume;
  const float kmh = car_->Speed();
  const float share = kmh / std::max(1.0f, car_->Tuning().topSpeed);
  // Idle is quieter than a revving engine; the layers cross-fade as the speed climbs, and the throttle (the
  // engine's load) lifts both the note and the loudness, so the engine works harder before the taxi is fast.
  const float load = std::clamp(InputAxes::Get(AxisNames::kVertical), 0.0f, 1.0f);
  const float rev = std::clamp(share + loadRev * load * (1 - share), 0.0f, 1.0f);
  const float loud = sfx * engineGain * (0.45f + 0.35f * std::clamp(share * 1.5f, 0.0f, 1.0f) + 0.2f * load);
  for (size_t i = 0; i < engine_.size(); ++i)
    if (engine_[i]) engine_[i]->SetVolume(loud * LayerWeight(int(i), int(engine_.size()), rev));

  // Tyres squeal when the taxi slides sideways, or when locked wheels drag it along; a wheel spinning up
  // under throttle is not a skid.
  float slide = 0;
  if (Rigidbody* body = gameObject().Get<Rigidbody>())
    slide = std::fabs(Vec3::Dot(body->Velocity(), transform().Right())) * 3.6f;
  bool locked = kmh > 20 && std::any_of(wheels_.begin(), wheels_.end(), [](const Ref<WheelCollider>& w) {
                  return w && w->IsSkidding() && w->brakeTorque > 0;
                });
  float squeal = std::max(std::clamp((slide - skidSlide) / 20, 0.0f, 1.0f), locked ? 0.6f : 0.0f);
  if (skid_) skid_->SetVolume(sfx * skidGain * squeal);

  float nearest = 1e9f;
  if (player_ && player_->policeChase)
    for (AIDriving* police : gameObject().engine().FindAll<AIDriving>())
      nearest = std::min(nearest, (police->transform().Position() - transform().Position()).Length());
  float near = std::clamp(1 - nearest / std::max(1.0f, sirenRange), 0.0f, 1.0f);
  if (siren_) siren_->SetVolume(sfx * sirenGain * near * near);

  // A coin picked up sets off a flying coin toward the counter.
  int flying = int(gameObject().engine().FindAll<CoinMover>().size());
  if (flying > flyingCoins_) PlayEffect(coinClip);
  flyingCoins_ = flying;

  bool boarding = player_ && player_->PassengerContact();
  if (boarding && !wasBoarding_) PlayEffect(boardingClip);
  wasBoarding_ = boarding;

  float left = TimerLeft();
  int shown = left >= 0 && left <= warningSeconds ? int(std::floor(left + 1)) : -1;
  if (shown > 0 && shown != lastTick_) PlayEffect(tickClip);
  lastTick_ = shown;

  if (UIManager* ui = UIManager::instance) {
    if (!wonShown_ && ui->fadeQuestCompletePanel && ui->fadeQuestCompletePanel->IsActiveSelf()) {
      wonShown_ = true;
      PlayEffect(winClip);
    }
    if (!lostShown_ && ui->fadeQuestFailPanel && ui->fadeQuestFailPanel->IsActiveSelf()) {
      lostShown_ = true;
      PlayEffect(loseClip);
    }
  }
}

void TaxiSounds::OnCollisionBegan(const Collision& c) {
  if (!c.otherObject || c.otherObject->HasTag(GameTags::kGround)) return;
  Rigidbody* body = gameObject().Get<Rigidbody>();
  if (!body || c.contacts.empty()) return;
  // How hard the taxi meets the other along the contact normal, km/h.
  Vec3 relative = body->Velocity() - (c.otherBody ? c.otherBody->Velocity() : Vec3::Zero());
  // Only the speed along the normal counts, so scraping along a wall stays quiet where a head-on
  // hit is loud.
  float impact = std::fabs(Vec3::Dot(relative, c.contacts[0].normal)) * 3.6f;
  if (impact < crashSpeed) return;
  // An impact of 20 gives a gain of 0.65; from 48 upward PlayEffect holds it at 1.
  PlayEffect(crashClip, 0.4f + impact / 80);
}

}  // namespace ff
