#include <gtest/gtest.h>

#include <cmath>

#include "app/autopilot/RouteFollower.h"
#include "content/world/ParkBuilder.h"
#include "content/world/ParkData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"
#include "platform/vehicle/CarController.h"

namespace ff {
namespace {

// The park with a plain car on its roads, driven by a RouteFollower through the input axes.
class RouteDrive : public ::testing::Test {
 protected:
  Engine engine;
  GameObject* car = nullptr;
  RouteFollower follower;
  float seconds = 0, maxOffset = 0, maxKmh = 0;

  void SetUp() override {
    PhysicsWorld::Of(engine);
    InputAxes::Reset();
    engine.RegisterScene(0, "Drive", [](Engine&) { ParkBuilder::Build(ParkData::Default()); });
    engine.LoadSceneNow("Drive");
  }
  void TearDown() override { InputAxes::Reset(); }

  void PlaceCar(const Vec3& pos, float yaw) {
    CarTuning t;
    car = GameObject::Create("Car");
    car->Add<Rigidbody>(t.mass);
    car->Add<BoxCollider>(Vec3(1.9f, 0.75f, 4.2f))->SetCenter(Vec3(0, t.wheelRadius + 0.15f + 0.375f, 0));
    car->Add<CarController>(t);
    float hx = 0.9f, hz = 2.1f - t.wheelRadius - 0.25f, y = t.wheelRadius + t.suspensionDistance * 0.5f;
    for (Vec3 s : {Vec3(-hx, y, hz), Vec3(hx, y, hz), Vec3(-hx, y, -hz), Vec3(hx, y, -hz)}) {
      GameObject* w = GameObject::Create("Wheel", &car->transform());
      w->transform().SetLocalPosition(s);
      w->Add<WheelCollider>();
    }
    car->transform().SetPositionAndRotation(pos, Quat::Euler(0, yaw, 0));
    engine.RunFrames(20);
  }

  // Drives until the car stands at the end of the path, or the time is up; true when it got there.
  bool DriveTo(const Vec3& goal, float limitSeconds = 90) {
    follower.SetPath(
        ParkData::DefaultNetwork().RouteAhead(car->transform().Position(), car->transform().Forward(), goal));
    auto* cc = car->Get<CarController>();
    int still = 0;
    for (int i = 0; i < static_cast<int>(limitSeconds * 60); ++i) {
      DriveCommand c =
          follower.Step({car->transform().Position(), car->transform().Forward(), cc->ForwardSpeed()});
      InputAxes::Set(AxisNames::kHorizontal, c.steer);
      InputAxes::Set(AxisNames::kVertical, c.throttle);
      InputAxes::Set(AxisNames::kHandbrake, c.handbrake);
      engine.Frame(1.0f / 60);
      seconds += 1.0f / 60;
      maxOffset = std::max(maxOffset, follower.Offset());
      maxKmh = std::max(maxKmh, cc->Speed());
      if (follower.Remaining() < 1.5f && cc->Speed() <= 0.2f && ++still > 10) return true;
    }
    return false;
  }
};

struct Trip {
  const char* name;
  Vec3 start;
  float yaw;
  Vec3 goal;
};

TEST_F(RouteDrive, ReachesAndStopsAtGoalsAcrossThePark) {
  const Trip trips[] = {
      {"straight ahead", Vec3(-35, 0.3f, -90), 0, Vec3(-35, 0, -50)},
      {"round a corner", Vec3(-35, 0.3f, -90), 0, Vec3(10, 0, -35)},
      {"in through the gate to the winding road", Vec3(-35, 0.3f, -140), 0, Vec3(70, 0, 60)},
      {"a goal behind the car", Vec3(-35, 0.3f, -60), 0, Vec3(-35, 0, -90)},
  };
  for (const Trip& trip : trips) {
    SCOPED_TRACE(trip.name);
    engine.LoadSceneNow("Drive");
    seconds = maxOffset = maxKmh = 0;
    PlaceCar(trip.start, trip.yaw);
    ASSERT_TRUE(DriveTo(trip.goal)) << "stuck " << follower.Remaining() << " m short after " << seconds
                                    << " s";
    Vec3 end = car->transform().Position();
    EXPECT_LT(RoadNetwork::GroundDistance(end, follower.Goal()), 1.5f);
    // The car stays on the 10 m wide road (its own half width is about 1 m) and under the crash speed.
    EXPECT_LT(maxOffset, 3.5f);
    EXPECT_LE(maxKmh, 80.0f);
  }
}

TEST(RouteAhead, LeavesThroughTheRoadEndAheadAndGoesRoundForAGoalBehind) {
  const RoadNetwork& net = ParkData::DefaultNetwork();
  // Heading north on the road B1-B2, with the goal 30 m behind: the way goes round a block, never back.
  std::vector<Vec3> path = net.RouteAhead(Vec3(-35, 0, -60), Vec3(0, 0, 1), Vec3(-35, 0, -90));
  ASSERT_GE(path.size(), 4u);
  EXPECT_GT(path[1].z, -60.0f);
  EXPECT_GT(RoadNetwork::PathLength(path), 200.0f);
  // The plain shortest way just turns round.
  EXPECT_NEAR(RoadNetwork::PathLength(net.Route(Vec3(-35, 0, -60), Vec3(-35, 0, -90))), 30.0f, 0.01f);
}

}  // namespace
}  // namespace ff
