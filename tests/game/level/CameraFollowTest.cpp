#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "engine/scene/Engine.h"
#include "game/level/CameraFollow.h"

namespace ff {
namespace {

class CameraFollowTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject* target = GameObject::Create("Target");
  GameObject* camera = GameObject::Create("Camera");
  CameraFollow* follow = camera->Add<CameraFollow>();

  // Distance behind the target along its heading, height above it, and how far off the look is, in degrees.
  void Measure(float& behind, float& above, float& lookError) {
    Vec3 t = target->transform().Position(), c = camera->transform().Position();
    Vec3 fwd = target->transform().Forward();
    Vec3 flatFwd = Vec3{fwd.x, 0, fwd.z}.Normalized();
    behind = Vec3::Dot(t - c, flatFwd);
    above = c.y - t.y;
    Vec3 look = camera->transform().Forward(), want = (t - c).Normalized();
    lookError = std::acos(std::clamp(Vec3::Dot(look, want), -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
};

TEST_F(CameraFollowTest, WithoutATargetTheCameraStays) {
  camera->transform().SetPosition({1, 2, 3});
  camera->transform().SetLocalEuler({10, 20, 0});
  Quat r = camera->transform().Rotation();
  engine.RunFrames(30);
  EXPECT_EQ(camera->transform().Position(), Vec3(1, 2, 3));
  EXPECT_EQ(camera->transform().Rotation(), r);
}

TEST_F(CameraFollowTest, SettlesBehindAndAboveARestingTarget) {
  struct Case {
    const char* name;
    Vec3 at;
    float yaw;
  };
  const Case cases[] = {{"at the origin facing +z", {0, 0, 0}, 0}, {"raised and turned", {4, 3, -7}, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target->transform().SetPosition(c.at);
    target->transform().SetLocalEuler({0, c.yaw, 0});
    follow->target = &target->transform();
    engine.RunSeconds(8);
    float behind, above, lookError;
    Measure(behind, above, lookError);
    EXPECT_NEAR(behind, 10, 1e-2f);
    EXPECT_NEAR(above, 5, 1e-2f);
    EXPECT_NEAR(lookError, 0, 0.1f);
    // Straight behind: no sideways offset.
    Vec3 d = camera->transform().Position() - c.at;
    EXPECT_NEAR(Vec3::Distance({d.x, 0, d.z}, {0, 0, 0}), 10, 1e-2f);
  }
}

TEST_F(CameraFollowTest, TurnsTheShortWayRound) {
  follow->target = &target->transform();
  engine.RunSeconds(8);
  target->transform().SetLocalEuler({0, 350, 0});
  engine.RunFrames(1);
  // One frame moves a share of the -10 degree turn, not of +350.
  float step = Mathf::DeltaAngle(0, camera->transform().Euler().y);
  EXPECT_LT(step, 0);
  EXPECT_NEAR(step, -10 * 3.0f / 60.0f, 0.05f);
  engine.RunSeconds(8);
  EXPECT_NEAR(Mathf::DeltaAngle(camera->transform().Euler().y, 350), 0, 0.05f);
}

TEST_F(CameraFollowTest, HeightFollowsByTheDampedShare) {
  follow->target = &target->transform();
  engine.RunSeconds(8);
  target->transform().SetPosition({0, 10, 0});
  engine.RunFrames(1);
  // The height covers heightDamping x frame time of the way: 2/60 of 10 units.
  EXPECT_NEAR(camera->transform().Position().y, 5 + 10 * 2.0f / 60.0f, 1e-3f);
  // A damping rate above the frame rate is limited to the whole way.
  follow->heightDamping = 1000;
  target->transform().SetPosition({0, 20, 0});
  engine.RunFrames(1);
  EXPECT_NEAR(camera->transform().Position().y, 25, 1e-3f);
}

TEST_F(CameraFollowTest, TargetThatGoesAwayLeavesTheCameraWhereItIs) {
  follow->target = &target->transform();
  engine.RunSeconds(2);
  engine.Destroy(target);
  engine.RunFrames(1);
  Vec3 p = camera->transform().Position();
  engine.RunFrames(10);
  EXPECT_EQ(camera->transform().Position(), p);
}

}  // namespace
}  // namespace ff
