/*
 * Simulates particles on the CPU. Each frame OnFrame moves the live ones, removes the expired and
 * then turns the emission rate into whole Emit calls; Emit thins the count by the renderer's share
 * and Spawn1 enforces the cap. Spawning comes last, so a particle is first shown at age 0.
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
std::atomic<uint64_t> seedCounter{0x853C49E6748FEA9Bull};
}

void ParticleEmitter::Apply(const ParticleSettings& settings) {
  const bool play = playOnStart;
  const Vec3 dir = direction;
  // Assigning through the base copies all the settings at once, so the two fields that belong to
  // the placed effect are saved before and restored after.
  static_cast<ParticleSettings&>(*this) = settings;
  playOnStart = play;
  direction = dir;
}

float ParticleEmitter::Rand01() {
  if (rng_ == 0) rng_ = seedCounter.fetch_add(0x9E3779B97F4A7C15ull) | 1;
  // xorshift64*
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
  return float(r >> 40) / float(1ull << 24);
}

void ParticleEmitter::Spawn1() {
  float share = Renderer::Current().particleShare;
  int cap = share < 1 ? std::max(1, int(float(maxParticles) * share)) : maxParticles;
  if (int(particles_.size()) >= cap) return;
  const Transform& t = transform();
  Particle p;
  // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at half the
  // radius, which encloses a quarter of the area.
  float a = Rand01() * 2 * Mathf::Pi, r = emitRadius * std::sqrt(Rand01());
  p.position = t.Position() + Vec3(std::cos(a) * r, 0, std::sin(a) * r);
  Vec3 dir = t.DirectionToWorld(direction).Normalized();
  if (dir == Vec3::Zero()) dir = Vec3::Up();
  // A random direction in a cone around dir: spread 1 = hemisphere.
  Vec3 rnd(Rand01() * 2 - 1, Rand01() * 2 - 1, Rand01() * 2 - 1);
  rnd = rnd - dir * Vec3::Dot(rnd, dir);
  Vec3 v = (dir + rnd * (spread * 1.5f)).Normalized();
  p.velocity = v * Mathf::LerpUnclamped(speedMin, speedMax, Rand01());
  // The floor keeps age / life finite in ColorOf and SizeOf.
  p.life = std::max(0.01f, Mathf::LerpUnclamped(lifeMin, lifeMax, Rand01()));
  p.size = sizeStart;
  particles_.push_back(p);
}

void ParticleEmitter::Emit(int count) {
  // The renderer's quality thins every effect out by the same share; the remainder carries over, so a
  // stream of small bursts keeps that share on average.
  float share = Renderer::Current().particleShare;
  if (share < 1) {
    // With a share of 0.3, four calls of Emit(1) carry 0.3, 0.6, 0.9 and 1.2; the fourth spawns
    // one and keeps 0.2.
    shareCarry_ += float(count) * share;
    count = int(shareCarry_);
    shareCarry_ -= float(count);
  }
  for (int i = 0; i < count; ++i) Spawn1();
}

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
    // Without the floor a long frame would reverse the motion: drag 4 at dt 0.5 gives a factor of
    // -1.
    if (drag > 0) p.velocity *= std::max(0.0f, 1 - drag * dt);
    p.position += p.velocity * dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
      particles_.end());
  if (!emitting_) return;
  float span = dt;
  // The last frame counts only the time left: at 0.95 of a 1 second duration, a dt of 0.1 emits
  // for 0.05.
  if (!loop && emitTime_ + dt > duration) span = std::max(0.0f, duration - emitTime_);
  emitTime_ += dt;
  emitCarry_ += rate * span;
  int n = int(emitCarry_);
  emitCarry_ -= n;
  Emit(n);
  if (!loop && emitTime_ >= duration) emitting_ = false;
}

}  // namespace ff
