/*
 * Simulates an emitter's particles on the CPU. OnFrame ages and moves the living ones, removes the
 * expired, then turns rate and elapsed time into a whole number of new particles. Emit thins that
 * number by the renderer's quality share, and Spawn1 places them up to a cap. Fractions carry over
 * between calls, so low rates still hold their average. Stop lets living particles finish, while
 * disabling the component removes them at once.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace ff {
namespace {
// Emitters draw their seeds from this shared counter, so they do not all repeat one sequence.
std::atomic<uint64_t> seedCounter{0x853C49E6748FEA9Bull};
}

void ParticleEmitter::ApplyPreset(Preset p) {
  switch (p) {
    case Preset::Sparks:
      rate = 60, duration = 0.3f, loop = false, maxParticles = 128;
      lifeMin = 0.25f, lifeMax = 0.6f, speedMin = 3, speedMax = 7, spread = 0.8f;
      gravity = Vec3(0, -9.81f, 0), drag = 0.5f, sizeStart = 0.12f, sizeEnd = 0.02f;
      colorStart = Color::FromBytes(255, 230, 120), colorEnd = Color(1, 0.4f, 0.1f, 0), shape = Shape::Square;
      emitRadius = 0;
      break;
    case Preset::Smoke:
      rate = 12, duration = 1, loop = true, maxParticles = 96;
      lifeMin = 1.2f, lifeMax = 2.2f, speedMin = 0.4f, speedMax = 1.2f, spread = 0.35f;
      gravity = Vec3(0, 0.6f, 0), drag = 0.8f, sizeStart = 0.35f, sizeEnd = 1.2f;
      colorStart = Color(0.85f, 0.85f, 0.85f, 0.7f), colorEnd = Color(0.7f, 0.7f, 0.7f, 0),
      shape = Shape::Disc;
      emitRadius = 0.1f;
      break;
    case Preset::Coins:
      rate = 40, duration = 0.25f, loop = false, maxParticles = 64;
      lifeMin = 0.8f, lifeMax = 1.2f, speedMin = 3, speedMax = 5, spread = 0.5f;
      gravity = Vec3(0, -9.81f, 0), drag = 0, sizeStart = 0.3f, sizeEnd = 0.25f;
      colorStart = Color::FromBytes(255, 204, 51), colorEnd = Color(1, 0.75f, 0.1f, 0.2f),
      shape = Shape::Disc;
      emitRadius = 0.2f;
      break;
    case Preset::ZoneMarker:
      rate = 16, duration = 1, loop = true, maxParticles = 96;
      lifeMin = 1.0f, lifeMax = 1.6f, speedMin = 0.8f, speedMax = 1.4f, spread = 0.05f;
      gravity = Vec3::Zero(), drag = 0, sizeStart = 0.25f, sizeEnd = 0.05f;
      colorStart = Color::FromBytes(64, 224, 208, 220), colorEnd = Color(0.25f, 0.9f, 0.8f, 0),
      shape = Shape::Disc;
      emitRadius = 2.0f;
      break;
  }
}

float ParticleEmitter::Rand01() {
  // Zero marks an unseeded generator. It is also the one state xorshift can never leave, so | 1
  // guarantees a non-zero seed.
  if (rng_ == 0) rng_ = seedCounter.fetch_add(0x9E3779B97F4A7C15ull) | 1;
  // xorshift64*
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
  // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
  // rounds up to 1.
  return float(r >> 40) / float(1ull << 24);
}

void ParticleEmitter::Spawn1() {
  float share = Renderer::Current().particleShare;
  // The cap shrinks with the share: 96 particles at 0.5 become 48, and a tiny share still allows
  // one. At the cap a new particle is dropped rather than replacing an old one.
  int cap = share < 1 ? std::max(1, int(float(maxParticles) * share)) : maxParticles;
  if (int(particles_.size()) >= cap) return;
  const Transform& t = transform();
  Particle p;
  // The square root spreads points evenly over the disc; a plain random radius would crowd them at
  // the centre.
  float a = Rand01() * 2 * Mathf::Pi, r = emitRadius * std::sqrt(Rand01());
  p.position = t.Position() + Vec3(std::cos(a) * r, 0, std::sin(a) * r);
  Vec3 dir = t.DirectionToWorld(direction).Normalized();
  if (dir == Vec3::Zero()) dir = Vec3::Up();
  // A random direction in a cone around dir: spread 1 = hemisphere.
  Vec3 rnd(Rand01() * 2 - 1, Rand01() * 2 - 1, Rand01() * 2 - 1);
  // Removing the part along dir leaves a purely sideways offset, so however large the spread, the
  // velocity direction never turns back against dir.
  rnd = rnd - dir * Vec3::Dot(rnd, dir);
  Vec3 v = (dir + rnd * (spread * 1.5f)).Normalized();
  p.velocity = v * Mathf::LerpUnclamped(speedMin, speedMax, Rand01());
  // The lower limit keeps age / life finite in ColorOf and SizeOf.
  p.life = std::max(0.01f, Mathf::LerpUnclamped(lifeMin, lifeMax, Rand01()));
  p.size = sizeStart;
  particles_.push_back(p);
}

void ParticleEmitter::Emit(int count) {
  // The renderer's quality thins every effect out by the same share; the remainder carries over, so a
  // stream of small bursts keeps that share on average.
  float share = Renderer::Current().particleShare;
  if (share < 1) {
    // With a share of 0.5 and bursts of one, the first call carries 0.5 and emits nothing, the
    // second reaches 1 and emits one.
    shareCarry_ += float(count) * share;
    count = int(shareCarry_);
    shareCarry_ -= float(count);
  }
  for (int i = 0; i < count; ++i) Spawn1();
}

// Restarts the emission time even when already playing; living particles stay.
void ParticleEmitter::Play() {
  emitting_ = true;
  emitTime_ = 0;
  emitCarry_ = 0;
}

void ParticleEmitter::Stop() {
  emitting_ = false;
}

bool ParticleEmitter::IsPlaying() const {
  return emitting_ || !particles_.empty();
}

Color ParticleEmitter::ColorOf(const Particle& p) const {
  return Color::Lerp(colorStart, colorEnd, p.age / p.life);
}

float ParticleEmitter::SizeOf(const Particle& p) const {
  return Mathf::Lerp(sizeStart, sizeEnd, p.age / p.life);
}

void ParticleEmitter::OnStarted() {
  if (playOnStart) Play();
}

void ParticleEmitter::OnDisabled() {
  emitting_ = false;
  particles_.clear();
}

void ParticleEmitter::OnFrame() {
  float dt = Time::DeltaTime();
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    // Without the lower limit of zero, drag * dt above 1 would reverse the velocity.
    if (drag > 0) p.velocity *= std::max(0.0f, 1 - drag * dt);
    p.position += p.velocity * dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
      particles_.end());
  // Checked after the movement above, so particles keep flying and expiring once emission has
  // stopped.
  if (!emitting_) return;
  float span = dt;
  // A one-shot effect emits just for the part of the frame inside its duration: with duration 0.3,
  // emitTime_ 0.25 and dt 0.1 the span is 0.05, which at rate 60 adds about 3 to the carry.
  if (!loop && emitTime_ + dt > duration) span = std::max(0.0f, duration - emitTime_);
  emitTime_ += dt;
  emitCarry_ += rate * span;
  int n = int(emitCarry_);
  emitCarry_ -= n;
  Emit(n);
  if (!loop && emitTime_ >= duration) emitting_ = false;
}

}  // namespace ff
