#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace ff {

struct Particle {
  Vec3 position;  // world space
  Vec3 velocity;
  float age = 0;
  float life = 1;
  float size = 0.2f;
};

// How an effect emits and draws its particles: designer data (the content's particle presets) fills it.
struct ParticleSettings {
  enum class Shape { Square, Disc };

  float rate = 20;     // per second while playing
  float duration = 1;  // seconds of emission per Play
  bool loop = false;
  bool playOnStart = false;
  int maxParticles = 256;
  float lifeMin = 0.5f, lifeMax = 1.0f;
  float speedMin = 1, speedMax = 3;
  float spread = 1;             // 0 = straight along the emit direction, 1 = a full hemisphere
  Vec3 direction = Vec3::Up();  // local space
  Vec3 gravity = Vec3(0, -9.81f, 0);
  float drag = 0;  // velocity lost per second, fraction
  float sizeStart = 0.2f, sizeEnd = 0.05f;
  Color colorStart = Color::White();
  Color colorEnd = Color(1, 1, 1, 0);
  float emitRadius = 0;  // particles start on a disc of this radius around the object (x/z)
  Shape shape = Shape::Square;
};

// A simple CPU particle effect simulated in scaled time (a time scale of 0 freezes it) and drawn as small
// camera-facing squares or discs. Emit(n) bursts at once; Play() emits at `rate` per second for `duration`
// seconds (looping when `loop`), Stop() ends emission and lets live particles finish. The renderer's quality
// thins out what is emitted (its particleShare).
// Particle randomness has its own generator, so effects never change the game's random draws.
class ParticleEmitter : public Component, public ParticleSettings {
  FF_COMPONENT(ParticleEmitter)
 public:
  ParticleEmitter() = default;
  // Starts from the given settings (a preset); playOnStart and direction are the caller's to set after.
  explicit ParticleEmitter(const ParticleSettings& settings) { Apply(settings); }
  // Takes every setting of a preset but playOnStart and direction, which belong to where the effect sits.
  void Apply(const ParticleSettings& settings);

  void Emit(int count);
  void Play();
  void Stop();
  // Emitting, or particles still alive.
  bool IsPlaying() const;
  bool IsEmitting() const { return emitting_; }
  void Clear() { particles_.clear(); }

  const std::vector<Particle>& Particles() const { return particles_; }
  // Colour of a particle at its age.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  void SetSeed(uint64_t seed) { rng_ = seed ? seed : 1; }

 protected:
  void OnStarted() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  float Rand01();
  void Spawn1();

  std::vector<Particle> particles_;
  bool emitting_ = false;
  float emitTime_ = 0;
  float emitCarry_ = 0;
  float shareCarry_ = 0;
  uint64_t rng_;
};

}  // namespace ff
