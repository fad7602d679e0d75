#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/scene/Engine.h"
#include "platform/vehicle/CameraRig.h"

namespace ff {
namespace {

class CameraRigTest : public ::testing::Test {
 protected:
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
  EXPECT_LT(Mathf::DeltaAngle(0, rig->Heading()), 0);
  engine.RunSeconds(5);
  EXPECT_NEAR(Mathf::DeltaAngle(rig->Heading(), 340), 0, 0.05f);
  // Behind a car turned to 340 degrees: its back is toward +z and +x.
  Vec3 behind = rigObject->transform().Position() - Vec3{3, 0, 4};
  EXPECT_GT(behind.x, 0);
  EXPECT_LT(behind.z, 0);
  EXPECT_EQ(camera->transform().LocalPosition(), Vec3::Zero());
}

TEST_F(CameraRigTest, TargetGoneLeavesTheRigStill) {
  engine.RunFrames(2);
  engine.Destroy(car);
  engine.RunFrames(1);
  Vec3 p = rigObject->transform().Position();
  engine.RunFrames(10);
  EXPECT_EQ(rigObject->transform().Position(), p);
}

}  // namespace
}  // namespace ff
