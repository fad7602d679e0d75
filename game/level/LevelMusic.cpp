/*
 * Keeps one looping source per piece playing at the same time and changes pieces by volume alone.
 * Start-up creates the sources as silent children. Each frame then picks the context from the
 * run's state and the police distance, moves the stored fade levels towards it and writes them to
 * the sources.
 */
#include "game/level/LevelMusic.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/GlobalData.h"
#include "game/level/AIDriving.h"
#include "game/level/GameManager.h"
#include "game/level/PlayerController.h"

namespace ff {

// The run's end is tested first, so the result piece plays even while police cars are still close.
LevelMusic::Context LevelMusic::ContextOf(bool runEnded, bool policeNear) {
  if (runEnded) return Context::Result;
  return policeNear ? Context::Chase : Context::Driving;
}

void LevelMusic::OnStarted() {
  for (int i = 0; i < kContexts; ++i) {
    GameObject* o = GameObject::Create(kSourceNames[i], &transform());
    auto* s = o->Add<AudioSource>();
    s->clip = clips[size_t(i)];
    s->loop = true;
    s->SetVolume(0);
    // Every piece runs from the start, silent until its turn, so a change never restarts a piece audibly.
    if (s->clip) s->Play();
    sources_[size_t(i)] = s;
  }
}

bool LevelMusic::PoliceNear() const {
  if (!player_ || !player_->policeChase) return false;
  const Vec3 taxi = player_->transform().Position();
  for (AIDriving* police : gameObject().engine().FindAll<AIDriving>())
    if ((police->transform().Position() - taxi).Length() <= chaseRange) return true;
  return false;
}

void LevelMusic::OnFrame() {
  if (!player_) player_ = gameObject().engine().FindFirst<PlayerController>();
  const GameManager* gm = GameManager::instace.get();
  current_ = ContextOf(gm && gm->RunEnded(), PoliceNear());
  // Real time, so a paused level still finishes a change of piece.
  const float step = fadeSeconds > 0 ? Time::UnscaledDeltaTime() / fadeSeconds : 1.0f;
  const float volume = std::clamp(float(GlobalData::musicVolume), 0.0f, 1.0f) * std::clamp(gain, 0.0f, 1.0f);
  for (int i = 0; i < kContexts; ++i) {
    float target = i == int(current_) ? 1.0f : 0.0f;
    float& level = levels_[size_t(i)];
    // Min and max stop the level exactly at its target. With a 1.2 second fade, a frame of 0.03
    // seconds moves each level by 0.025, so a full change takes 40 such frames.
    level = level < target ? std::min(target, level + step) : std::max(target, level - step);
    if (sources_[size_t(i)]) sources_[size_t(i)]->SetVolume(volume * level);
  }
}

}  // namespace ff
