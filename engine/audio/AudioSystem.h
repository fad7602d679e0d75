#pragma once
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/scene/Engine.h"

namespace ff {

// Holds the engine's one audio backend (a NullAudioBackend until another is installed) and advances it each
// frame with real time.
class AudioSystem : public EngineSystem {
 public:
  // The engine's audio system, added with a null backend on first use.
  static AudioSystem& Of(Engine& engine);

  AudioSystem();
  // Replaces the backend; sources that were playing on the old one are not carried over.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() { return *backend_; }
  // The backend as a NullAudioBackend, or nullptr when another is installed.
  class NullAudioBackend* NullBackend();
  // Bumped on SetBackend, so sources can tell their voices belong to an old backend.
  int Generation() const { return generation_; }

  void Frame() override;

 private:
  std::unique_ptr<AudioBackend> backend_;
  int generation_ = 0;
};

}  // namespace ff
