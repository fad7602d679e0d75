/*
 * Checks that a shake moves the camera only while it runs and hands back the exact resting
 * position, whether it runs out, overlaps another or is cut short. The shake is a routine started
 * on a separate object, so that object can be switched off while the camera stays active. Engine
 * frames move time forward, and the sampler keeps a position per frame for tests that need the
 * whole path and not just its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "platform/camera_shake/CameraShake.h"

namespace ff {
namespace {

// Runs routines for the test, as the taxi does for its crash.
class Runner : public Component {
  FF_COMPONENT(Runner)
};

// Samples the camera's local position after every frame's routines.
class Sampler : public Component {
  FF_COMPONENT(Sampler)
 public:
  Ref<Transform> watched;
  std::vector<Vec3> samples;

 protected:
  void OnLateFrame() override {
    // The camera may be destroyed while the sampler lives on, as in
    // CameraGoneMidShakeEndsTheRoutineQuietly, so the reference is tested each frame.
    if (watched) samples.push_back(watched->LocalPosition());
  }
};

class CameraShakeTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject* rig = GameObject::Create("Rig");
  GameObject* camera = GameObject::Create("Camera", &rig->transform());
  CameraShake* shake = nullptr;
  Runner* runner = GameObject::Create("Taxi")->Add<Runner>();
  Sampler* sampler = GameObject::Create("Sampler")->Add<Sampler>();
  const Vec3 rest{0.5f, 1.5f, -2.0f};

  void SetUp() override {
    // A fixed seed makes the random offsets repeatable, so checks such as "moved by more than
    // 0.01" do not depend on luck.
    Random::Seed(7);
    camera->transform().SetLocalPosition(rest);
    shake = camera->Add<CameraShake>();
    sampler->watched = &camera->transform();
    engine.RunFrames(1);
    // Drops the sample from the setup frame, so that tests count only the frames they run
    // themselves.
    sampler->samples.clear();
  }
};

TEST_F(CameraShakeTest, FirstInstanceIsTheSceneOneUntilItGoes) {
  EXPECT_EQ(CameraShake::Instance(), shake);
  GameObject* other = GameObject::Create("Other");
  CameraShake* second = other->Add<CameraShake>();
  EXPECT_EQ(CameraShake::Instance(), shake);
  engine.Destroy(camera);
  engine.RunFrames(1);
  // The second instance is still alive but is not promoted; the place stays empty until a new one
  // is added.
  EXPECT_EQ(CameraShake::Instance(), nullptr);
  // The next created instance takes the place.
  GameObject* next = GameObject::Create("Next");
  CameraShake* third = next->Add<CameraShake>();
  EXPECT_EQ(CameraShake::Instance(), third);
  (void)second;
}

TEST_F(CameraShakeTest, OffsetsSidewaysAndUpWithinTheMagnitudeThenRestores) {
  runner->StartRoutine(shake->Shake(0.1f, 0.2f));
  // No frame has run yet, so the shaking state is set as the shake is started.
  EXPECT_TRUE(shake->IsShaking());
  engine.RunFrames(20);
  EXPECT_FALSE(shake->IsShaking());
  EXPECT_EQ(camera->transform().LocalPosition(), rest);

  int shaken = 0;
  bool moved = false;
  for (const Vec3& p : sampler->samples) {
    if (p == rest) continue;
    ++shaken;
    // The small extra allows for rounding when the offset is added to the resting position and
    // subtracted again.
    EXPECT_LE(std::fabs(p.x - rest.x), 0.2f + 1e-6f);
    EXPECT_LE(std::fabs(p.y - rest.y), 0.2f + 1e-6f);
    EXPECT_EQ(p.z, rest.z);
    moved |= std::fabs(p.x - rest.x) > 0.01f;
  }
  EXPECT_TRUE(moved);
  // 0.1 s at 60 frames a second: the frames before the end show offsets, the rest the restored position.
  EXPECT_GE(shaken, 5);
  EXPECT_LE(shaken, 7);
  EXPECT_EQ(sampler->samples.back(), rest);
}

TEST_F(CameraShakeTest, OverlappingShakesRestoreThePositionFromBeforeTheFirst) {
  runner->StartRoutine(shake->Shake(0.2f, 0.3f));
  engine.RunFrames(3);
  // This starts 0.05 s into the first shake, when the camera is already displaced, and ends before
  // it. Saving the position seen now as the one to restore would leave the camera off its place.
  runner->StartRoutine(shake->Shake(0.1f, 0.3f));
  engine.RunFrames(30);
  EXPECT_EQ(camera->transform().LocalPosition(), rest);
}

TEST_F(CameraShakeTest, ShakeCutShortStillRestores) {
  // Five seconds is far longer than the frames run here, so only stopping the routine can end the
  // shake.
  runner->StartRoutine(shake->Shake(5.0f, 0.3f));
  engine.RunFrames(3);
  EXPECT_NE(camera->transform().LocalPosition(), rest);
  runner->gameObject().SetActive(false);  // stops the runner's routines
  engine.RunFrames(1);
  EXPECT_EQ(camera->transform().LocalPosition(), rest);
  EXPECT_FALSE(shake->IsShaking());
}

TEST_F(CameraShakeTest, PausedTimeHoldsTheShake) {
  runner->StartRoutine(shake->Shake(0.1f, 0.3f));
  engine.RunFrames(1);
  Time::SetScale(0);
  Vec3 held = camera->transform().LocalPosition();
  // Thirty frames would outlast the 0.1 s shake several times over, but at scale 0 neither its
  // timer nor its offset may change.
  engine.RunFrames(30);
  EXPECT_EQ(camera->transform().LocalPosition(), held);
  EXPECT_TRUE(shake->IsShaking());
  Time::SetScale(1);
  engine.RunFrames(10);
  EXPECT_EQ(camera->transform().LocalPosition(), rest);
}

TEST_F(CameraShakeTest, CameraGoneMidShakeEndsTheRoutineQuietly) {
  RoutineHandle h = runner->StartRoutine(shake->Shake(1.0f, 0.3f));
  engine.RunFrames(2);
  engine.Destroy(camera);
  engine.RunFrames(3);
  EXPECT_FALSE(h.Running());
}

TEST_F(CameraShakeTest, ZeroDurationLeavesTheCameraAlone) {
  RoutineHandle h = runner->StartRoutine(shake->Shake(0, 0.3f));
  engine.RunFrames(3);
  EXPECT_EQ(sampler->samples, std::vector<Vec3>(3, rest));  // one sample per frame, none moved
  EXPECT_FALSE(h.Running());
  EXPECT_FALSE(shake->IsShaking());
}

}  // namespace
}  // namespace ff
