/*
 * Spawns the park, passenger and vehicle templates into a bare engine and checks what their moving
 * parts do as simulated time passes. The fixture registers the builders before each test, because
 * the tests spawn by template name. A test then takes a reading, runs the engine for a known span
 * and compares the same objects with that reading.
 */
#include <gtest/gtest.h>

#include "content/characters/PassengerBuilder.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/world/ParkBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/core/LightManager.h"
#include "game/level/PlayerController.h"
#include "game/props/BodyRefference.h"
#include "game/props/DisableScript.h"
#include "game/props/Footstep.h"
#include "game/props/Rotate.h"
#include "game/props/Rotator.h"
#include "game/props/WaterFlow.h"

namespace ff {
namespace {

class ParkProps : public ::testing::Test {
 protected:
  Engine engine;
  void SetUp() override {
    // The time scale is global rather than part of the engine, so a value left by an earlier test
    // would change how far these runs get.
    Time::SetScale(1);
    ParkBuilder::Register(engine);
    PassengerBuilder::Register(engine);
    VehicleBuilder::Register(engine);
  }
};

TEST_F(ParkProps, TheLakeScrollsAndSignsAndFansTurn) {
  engine.Spawn(ParkBuilder::kTemplate);
  engine.RunFrames(2);
  ASSERT_EQ(engine.FindAll<WaterFlow>().size(), 1u);
  auto* water = engine.FindFirst<WaterFlow>()->gameObject().Get<MeshRenderer>();
  // Stops the test here, since the next line reads through all three pointers.
  ASSERT_TRUE(water && water->material && water->material->texture);
  const Vec2 before = water->material->textureOffset;
  EXPECT_FALSE(engine.FindAll<Rotate>().empty());
  EXPECT_FALSE(engine.FindAll<Rotator>().empty());
  const Quat sign = engine.FindFirst<Rotate>()->transform().Rotation();
  const Quat fan = engine.FindFirst<Rotator>()->transform().Rotation();
  engine.RunFrames(30);
  EXPECT_NE(water->material->textureOffset, before);
  EXPECT_NE(engine.FindFirst<Rotate>()->transform().Rotation(), sign);
  EXPECT_NE(engine.FindFirst<Rotator>()->transform().Rotation(), fan);
  int tees = 0, standard = 0;
  for (LightManager* l : engine.FindAll<LightManager>()) {
    tees += l->TCrossroad;
    standard += l->standardCrossroad;
    // The two flags must differ, so a light belongs to one kind of crossroad; the sum after the
    // loop shows that there were lights to look at.
    EXPECT_NE(l->TCrossroad, l->standardCrossroad);
  }
  EXPECT_GT(tees + standard, 0);
}

TEST_F(ParkProps, AWalkingPassengerStepsOnTheParkGroundAndAStandingOneIsQuiet) {
  engine.Spawn(ParkBuilder::kTemplate);
  GameObject* passenger =
      engine.Spawn(std::string(PassengerBuilder::kTemplate) + "/0", Vec3(0, 0, -40), Quat());
  ASSERT_NE(passenger, nullptr);
  EXPECT_EQ(engine.FindAll<Footstep>().size(), 2u);
  NullAudioBackend& audio = *AudioSystem::Of(engine).NullBackend();
  engine.RunSeconds(1);
  // Taken after a second of settling, so that a sound from landing is part of the baseline and not
  // counted as a step.
  const int standing = audio.CountStarts("footstep");
  engine.RunSeconds(2);
  EXPECT_EQ(audio.CountStarts("footstep"), standing);  // at most the first touch of the ground
  passenger->transform().ChildByName("Person")->gameObject().Get<Animator>()->Play("Walk");
  // Two seconds hold two whole cycles of 0.9 s; two footfalls in each give the 4 starts expected
  // below.
  engine.RunSeconds(2);
  // A walk cycle of 0.9 s has two footfalls; both feet land together in this gait.
  EXPECT_GE(audio.CountStarts("footstep") - standing, 4);
}

TEST_F(ParkProps, VehiclesReferTheirTaxiAndTheirSparksHideThemselves) {
  GameObject* taxi = engine.Spawn("Vehicles/0", Vec3(0, 1, 0), Quat());
  ASSERT_NE(taxi, nullptr);
  engine.RunFrames(1);
  auto* ref = engine.FindFirst<BodyRefference>();
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->player.get(), taxi->Get<PlayerController>());
  GameObject* spark = &engine.FindFirst<DisableScript>(true)->gameObject();
  engine.RunSeconds(1.2f);
  EXPECT_FALSE(spark->IsActiveSelf());
  // Switching the spark on again must restart its delay: it still shows after 0.5 s and is gone
  // after 0.5 + 0.7 = 1.2 s, the span allowed the first time.
  spark->SetActive(true);
  engine.RunSeconds(0.5f);
  EXPECT_TRUE(spark->IsActiveSelf());
  engine.RunSeconds(0.7f);
  EXPECT_FALSE(spark->IsActiveSelf());
}

}  // namespace
}  // namespace ff
