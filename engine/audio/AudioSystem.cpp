/*
 * Creates the audio system on first request and keeps a backend installed in it at all times.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Time.h"

namespace ff {

AudioSystem& AudioSystem::Of(Engine& engine) {
  if (auto* s = engine.System<AudioSystem>()) return *s;
  return *engine.AddSystem(std::make_unique<AudioSystem>());
}

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // A null argument installs a silent backend, so Backend() and Frame can dereference the pointer
  // without a check.
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  ++generation_;
}

NullAudioBackend* AudioSystem::NullBackend() {
  return dynamic_cast<NullAudioBackend*>(backend_.get());
}

void AudioSystem::Frame() {
  backend_->Update(Time::UnscaledDeltaTime());
}

}  // namespace ff
