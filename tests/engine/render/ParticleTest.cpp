/*
 * Runs a ParticleEmitter inside a real Engine and checks how many particles it makes, how long
 * they last, and what stops, freezes or fades them. The fixture puts an emitter with the burst
 * settings on an object at (1, 2, 3) and runs one frame, so a fixture test begins with a quiet
 * emitter already in the scene. Tests then overwrite the emitter's public settings and advance
 * time through the engine. The colour test needs no engine, because it only evaluates one
 * hand-made particle.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace ff {
namespace {

// A short burst and a looping plume, as a game's presets would give them.
ParticleSettings Burst() {
  ParticleSettings s;
  s.rate = 60, s.duration = 0.3f, s.loop = false, s.maxParticles = 128;
  s.lifeMin = 0.25f, s.lifeMax = 0.6f, s.speedMin = 3, s.speedMax = 7, s.spread = 0.8f;
  s.gravity = Vec3(0, -9.81f, 0), s.drag = 0.5f, s.sizeStart = 0.12f, s.sizeEnd = 0.02f;
  s.colorStart = Color::FromBytes(255, 230, 120), s.colorEnd = Color(1, 0.4f, 0.1f, 0);
  return s;
}

ParticleSettings Plume() {
  ParticleSettings s;
  s.rate = 12, s.duration = 1, s.loop = true, s.maxParticles = 96;
  s.lifeMin = 1.2f, s.lifeMax = 2.2f, s.speedMin = 0.4f, s.speedMax = 1.2f, s.spread = 0.35f;
  s.gravity = Vec3(0, 0.6f, 0), s.drag = 0.8f, s.sizeStart = 0.35f, s.sizeEnd = 1.2f;
  s.shape = ParticleSettings::Shape::Disc, s.emitRadius = 0.1f;
  return s;
}

class ParticleTest : public ::testing::Test {
 protected:
  ParticleTest() {
    GameObject* g = GameObject::Create("Fx");
    g->transform().SetPosition({1, 2, 3});
    fx = g->Add<ParticleEmitter>(Burst());
    engine.RunFrames(1);
  }
  // Puts back the static time scale, which the freezing test leaves at 0.
  ~ParticleTest() override { Time::SetScale(1); }
  Engine engine;
  ParticleEmitter* fx;
};

TEST_F(ParticleTest, BurstLivesItsLifetimeThenEnds) {
  fx->Emit(10);
  EXPECT_EQ(fx->Particles().size(), 10u);
  EXPECT_TRUE(fx->IsPlaying());
  // Emit makes its particles directly, so IsPlaying is true here through live particles alone.
  EXPECT_FALSE(fx->IsEmitting());
  // No frame has run since Emit, so the particles still sit at the object's position despite their
  // speed.
  for (const Particle& p : fx->Particles()) EXPECT_EQ(p.position, Vec3(1, 2, 3));
  engine.RunSeconds(fx->lifeMax + 0.05f);
  EXPECT_TRUE(fx->Particles().empty());
  EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(ParticleTest, BurstIsCappedAtMaxParticles) {
  fx->maxParticles = 5;
  fx->Emit(50);
  EXPECT_EQ(fx->Particles().size(), 5u);
}

TEST_F(ParticleTest, PlayEmitsForItsDurationThenStops) {
  fx->loop = false;
  fx->rate = 60;
  fx->duration = 0.5f;
  fx->Play();
  engine.RunSeconds(0.25f);
  EXPECT_TRUE(fx->IsEmitting());
  engine.RunSeconds(0.5f);
  EXPECT_FALSE(fx->IsEmitting());
  // About rate x duration particles were made; the cap is not reached.
  fx->lifeMin = fx->lifeMax = 100;
  // Drops what the first play left over, so the count covers the second alone: 60 per second for
  // 0.5 s gives 30, and a life of 100 s lets none expire.
  fx->Clear();
  fx->Play();
  engine.RunSeconds(1);
  EXPECT_NEAR(double(fx->Particles().size()), 30.0, 2.0);
}

TEST_F(ParticleTest, StopEndsEmissionAndLetsParticlesFinish) {
  fx->loop = true;
  fx->Play();
  engine.RunSeconds(0.2f);
  ASSERT_FALSE(fx->Particles().empty());
  fx->Stop();
  EXPECT_FALSE(fx->IsEmitting());
  EXPECT_TRUE(fx->IsPlaying());
  // The loop flag is still true, so only Stop can have ended the emission; the live particles age
  // out within lifeMax.
  engine.RunSeconds(fx->lifeMax + 0.05f);
  EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(ParticleTest, TimeScaleZeroFreezesTheEffect) {
  fx->Emit(3);
  engine.RunFrames(2);
  std::vector<Particle> before = fx->Particles();
  Time::SetScale(0);
  // Two seconds is well past lifeMax of 0.6 s, so unfrozen particles would all be gone.
  engine.RunSeconds(2);
  ASSERT_EQ(fx->Particles().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(fx->Particles()[i].position, before[i].position);
    EXPECT_EQ(fx->Particles()[i].age, before[i].age);
  }
}

TEST_F(ParticleTest, DisablingClearsAndPlayOnStartStarts) {
  fx->Emit(4);
  fx->SetEnabled(false);
  EXPECT_FALSE(fx->IsPlaying());
  GameObject* g = GameObject::Create("Smoke");
  auto* smoke = g->Add<ParticleEmitter>(Plume());
  // Set before the emitter's first frame, so that its start sees it.
  smoke->playOnStart = true;
  engine.RunFrames(2);
  EXPECT_TRUE(smoke->IsEmitting());
}

TEST(ParticleColour, FadesFromStartToEndOverLife) {
  ParticleEmitter e;
  e.colorStart = Color(1, 0, 0, 1);
  e.colorEnd = Color(0, 0, 1, 0);
  e.sizeStart = 2;
  e.sizeEnd = 0;
  Particle p;
  // Age 1 of life 2 is halfway: red falls from 1 to 0.5, blue rises from 0 to 0.5, alpha and size
  // halve.
  p.life = 2;
  p.age = 1;
  EXPECT_EQ(e.ColorOf(p), Color(0.5f, 0, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(e.SizeOf(p), 1);
}

}  // namespace
}  // namespace ff
