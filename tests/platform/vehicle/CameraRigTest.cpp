/*
 * Runs a camera rig behind a bare car object and checks where it stands and looks, first on empty
 * ground and then with walls in its way. Each fixture points the rig at the car's transform, after
 * which a test moves the car or adds a wall, runs frames and reads the rig's transform back. The
 * car has no body, so its motion is nothing but a change of position between frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "platform/vehicle/CameraRig.h"

namespace ff {
namespace {

class CameraRigTest : public ::testing::Test {
 protected:
  // Declared before the objects, because members are initialised in order and GameObject::Create
  // needs an engine to exist although it takes none as an argument.
  Engine engine;
  GameObject* car = GameObject::Create("Car");
  GameObject* rigObject = GameObject::Create("Rig");
  GameObject* camera = GameObject::Create("Main Camera", &rigObject->transform());
  CameraRig* rig = nullptr;

  void SetUp() override {
    car->transform().SetPosition({3, 0, 4});
    rig = rigObject->Add<CameraRig>();
    rig->target = &car->transform();
  }
};

TEST_F(CameraRigTest, StartsBehindTheTargetLookingAtIt) {
  engine.RunFrames(1);
  Vec3 p = rigObject->transform().Position();
  // One frame is enough for the full offset: the first placement is not damped, unlike the later
  // moves in the next test.
  EXPECT_NEAR(Vec3::Distance(p, Vec3{3, 0, 4} + rig->offset), 0, 1e-3f);
  Vec3 look = (Vec3{3, rig->lookHeight, 4} - p).Normalized();
  EXPECT_NEAR(Vec3::Dot(rigObject->transform().Forward(), look), 1, 1e-4f);
  EXPECT_EQ(camera->transform().LocalPosition(), Vec3::Zero());
  EXPECT_EQ(camera->transform().LocalRotation(), Quat::Identity());
  EXPECT_EQ(camera->transform().Position(), p);
}

TEST_F(CameraRigTest, FollowsWithDampingAndCatchesUp) {
  engine.RunFrames(1);
  car->transform().SetPosition({3, 0, 24});
  engine.RunFrames(1);
  // Subtracting the rig's old resting z, 4 + offset.z, leaves the part of the car's 20 unit jump
  // that the rig has covered.
  float covered = rigObject->transform().Position().z - (4 + rig->offset.z);
  // One frame covers followDamping / 60 of the way.
  EXPECT_NEAR(covered, 20 * rig->followDamping / 60, 0.05f);
  engine.RunSeconds(3);
  EXPECT_NEAR(Vec3::Distance(rigObject->transform().Position(), Vec3{3, 0, 24} + rig->offset), 0, 0.01f);
}

TEST_F(CameraRigTest, HeadingTurnsTheShortWayAndLeavesTheCameraLocalPoseAlone) {
  engine.RunFrames(1);
  car->transform().SetLocalEuler({0, 340, 0});
  engine.RunFrames(1);
  // 340 degrees is 20 to the left of 0, so the short way goes below zero. A heading that took the
  // long way round would read as positive here.
  EXPECT_LT(Mathf::DeltaAngle(0, rig->Heading()), 0);
  engine.RunSeconds(5);
  EXPECT_NEAR(Mathf::DeltaAngle(rig->Heading(), 340), 0, 0.05f);
  // Behind a car turned to 340 degrees: its back is toward +z and +x.
  Vec3 behind = rigObject->transform().Position() - Vec3{3, 0, 4};
  EXPECT_GT(behind.x, 0);
  EXPECT_LT(behind.z, 0);
  EXPECT_EQ(camera->transform().LocalPosition(), Vec3::Zero());
}

// Moves the car along its heading at `kmh` (negative: backwards) for `seconds`, frame by frame.
void Drive(Engine& engine, GameObject* car, float kmh, float seconds) {
  // The length of a drive is a whole number of 1/60 second frames. Dividing by 3.6 gives metres
  // per second and by 60 metres per frame, so -12 km/h moves the car back about 0.056 each frame.
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    car->transform().SetPosition(car->transform().Position() +
                                 car->transform().Forward() * (kmh / 3.6f / 60));
    engine.Frame(1.0f / 60);
  }
}

TEST_F(CameraRigTest, BackingUpLooksBackOverTheCarAndDrivingOnLooksAheadAgain) {
  car->transform().SetLocalEuler({0, 90, 0});
  engine.RunFrames(1);
  auto ahead = [&] {  // > 0: the camera is in front of the car, looking back over it
    return Vec3::Dot(rigObject->transform().Position() - car->transform().Position(),
                     car->transform().Forward());
  };
  ASSERT_LT(ahead(), 0);
  Drive(engine, car, -4, 2);  // creeping back is no reason to turn round
  EXPECT_FALSE(rig->LookingBack());
  EXPECT_LT(ahead(), 0);
  Drive(engine, car, -12, 3);
  EXPECT_TRUE(rig->LookingBack());
  // The car still faces 90, so looking back means a heading of 90 + 180 = 270.
  EXPECT_NEAR(Mathf::DeltaAngle(rig->Heading(), 270), 0, 2);
  EXPECT_GT(ahead(), 0);
  Vec3 look = (car->transform().Position() + Vec3(0, rig->lookHeight, 0) - rigObject->transform().Position());
  EXPECT_NEAR(Vec3::Dot(rigObject->transform().Forward(), look.Normalized()), 1, 1e-3f);
  // At speed 0 there is no direction of travel to judge by, so the rig has to remember its last
  // choice until the car really drives forward.
  Drive(engine, car, 0, 1);  // standing still keeps the view back
  EXPECT_TRUE(rig->LookingBack());
  Drive(engine, car, 20, 3);
  EXPECT_FALSE(rig->LookingBack());
  EXPECT_NEAR(Mathf::DeltaAngle(rig->Heading(), 90), 0, 2);
  EXPECT_LT(ahead(), 0);
}

TEST_F(CameraRigTest, TargetGoneLeavesTheRigStill) {
  engine.RunFrames(2);
  engine.Destroy(car);
  // This frame lets the destruction take effect before the position is sampled, so the comparison
  // covers only frames without a target.
  engine.RunFrames(1);
  Vec3 p = rigObject->transform().Position();
  engine.RunFrames(10);
  EXPECT_EQ(rigObject->transform().Position(), p);
}

}  // namespace
}  // namespace ff

namespace ff {
namespace {

// A car on open ground with the rig behind it, and something placed across the rig's way.
class CameraRigObstacleTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject* car = GameObject::Create("Car");
  GameObject* rigObject = GameObject::Create("Rig");
  CameraRig* rig = nullptr;

  void SetUp() override {
    car->transform().SetPosition({0, 0, 0});
    rig = rigObject->Add<CameraRig>();
    rig->target = &car->transform();
    // Fixed here instead of using the defaults, since the wall positions and limits below are
    // worked out from them: with the car at the origin, the free camera rests at z = -7.5.
    rig->offset = {0, 3.2f, -7.5f};
    rig->pivotHeight = 3.0f;
  }
  // The box is centred at height 3 and is 6 high, so it reaches from y = 0 to 6. Its near face
  // lies 0.25 in front of z, at -3.75 for a wall at -4. A dynamic wall has gravity off so that it
  // stays in the rig's way.
  GameObject* Wall(float z, bool dynamic) {
    GameObject* w = GameObject::Create("Wall");
    w->transform().SetPosition({0, 3, z});
    w->Add<BoxCollider>(Vec3{20, 6, 0.5f});
    if (dynamic) w->Add<Rigidbody>(500.0f)->SetUseGravity(false);
    return w;
  }
  Vec3 Camera() const { return rigObject->transform().Position(); }
};

TEST_F(CameraRigObstacleTest, KeepsInFrontOfSceneryAndIgnoresWhatMoves) {
  struct Case {
    const char* name;
    float wallZ;
    bool dynamic;
    bool pulledIn;
  };
  const Case cases[] = {
      {"a building behind the car", -4, false, true},
      {"a building beyond the camera", -12, false, false},
      {"a moving body behind the car", -4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own engine, so no wall from an earlier case remains. It must exist before
    // the objects are created and SetUp is called again by hand to wire up the new rig.
    Engine e;
    car = GameObject::Create("Car");
    rigObject = GameObject::Create("Rig");
    SetUp();
    Wall(c.wallZ, c.dynamic);
    e.RunSeconds(1);
    EXPECT_EQ(rig->PulledIn(), c.pulledIn);
    if (c.pulledIn) {
      // In front of the wall's near face (z = -3.75) by the camera's radius, still looking at the car.
      EXPECT_GT(Camera().z, -3.75f + rig->cameraRadius - 0.01f);
      EXPECT_LT(Camera().z, 0.0f);
      EXPECT_GT(Camera().y, rig->pivotHeight - 0.01f);
    } else {
      EXPECT_NEAR(Camera().z, -7.5f, 0.05f);
    }
  }
  // The cases ran on local engines, so one frame makes the fixture's own engine current again
  // before the test ends.
  engine.RunFrames(1);
}

TEST_F(CameraRigObstacleTest, PulledInAtOnceAndEasedBackOutWhenTheWayClears) {
  engine.RunSeconds(1);
  ASSERT_NEAR(Camera().z, -7.5f, 0.05f);
  GameObject* wall = Wall(-4, false);
  // A single frame has to be enough here, since easing inwards would leave the camera behind the
  // wall for a while.
  engine.RunFrames(1);
  EXPECT_GT(Camera().z, -3.75f);
  engine.Destroy(wall);
  // After only two frames the camera must still be short of -7, which tells easing from a jump
  // back to -7.5.
  engine.RunFrames(2);
  float z = Camera().z;
  EXPECT_LT(z, -3.0f);
  EXPECT_GT(z, -7.0f);  // not yet back: it eases out
  engine.RunSeconds(2);
  EXPECT_NEAR(Camera().z, -7.5f, 0.05f);
  EXPECT_FALSE(rig->PulledIn());
}

}  // namespace
}  // namespace ff
