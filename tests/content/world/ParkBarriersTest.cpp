#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "content/vehicles/VehicleBuilder.h"
#include "content/world/ParkBuilder.h"
#include "content/world/ParkData.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"
#include "platform/vehicle/CarController.h"

namespace ff {
namespace {

// A car's bumper height: what a ray at this height meets, a car meets.
constexpr float kBumper = 0.6f;
constexpr int kDirections = 72;

Vec3 Direction(int i) {
  const float a = 2 * Mathf::Pi * i / kDirections;
  return {std::cos(a), 0, std::sin(a)};
}

// The rectangle the park's fence lines make around a point: the nearest fence line on each side that spans
// the point (a gap in a line still counts as that line).
struct Rect {
  float x0 = -1e9f, x1 = 1e9f, z0 = -1e9f, z1 = 1e9f;
  // How far a ray from p along d runs before it leaves the rectangle.
  float Exit(const Vec3& p, const Vec3& d) const {
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-6f) t = std::min(t, (x1 - p.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (x0 - p.x) / d.x);
    if (d.z > 1e-6f) t = std::min(t, (z1 - p.z) / d.z);
    if (d.z < -1e-6f) t = std::min(t, (z0 - p.z) / d.z);
    return t;
  }
};

Rect FencedAround(const ParkData& d, const Vec3& p) {
  Rect r;
  for (const ParkData::Fence& f : d.fences) {
    if (f.from.x == f.to.x && p.z >= std::min(f.from.z, f.to.z) - 12 &&
        p.z <= std::max(f.from.z, f.to.z) + 12) {
      if (f.from.x <= p.x) r.x0 = std::max(r.x0, f.from.x);
      if (f.from.x >= p.x) r.x1 = std::min(r.x1, f.from.x);
    }
    if (f.from.z == f.to.z && p.x >= std::min(f.from.x, f.to.x) - 12 &&
        p.x <= std::max(f.from.x, f.to.x) + 12) {
      if (f.from.z <= p.z) r.z0 = std::max(r.z0, f.from.z);
      if (f.from.z >= p.z) r.z1 = std::min(r.z1, f.from.z);
    }
  }
  return r;
}

class ParkBarriers : public ::testing::Test {
 protected:
  Engine engine;
  const ParkData& park = ParkData::Default();

  void SetUp() override {
    Time::SetScale(1);
    PhysicsWorld::Of(engine);
    ParkBuilder::Register(engine);
    VehicleBuilder::Register(engine);
    engine.Spawn(ParkBuilder::kTemplate);
    engine.RunFrames(1);
  }
  void TearDown() override { InputAxes::Reset(); }

  // Distance to the first solid along the ray, or infinity.
  float Solid(const Vec3& from, const Vec3& dir, float reach) {
    RaycastHit hit;
    if (!PhysicsWorld::Find(engine)->Raycast(from, dir, reach, hit))
      return std::numeric_limits<float>::infinity();
    return hit.distance;
  }
};

// Seen from inside a pen, every way out meets its fence or its closed gate, no later than the fence line.
TEST_F(ParkBarriers, EveryPenIsClosedAllRound) {
  ASSERT_FALSE(park.dinosaurs.empty());
  for (const ParkData::Dinosaur& dino : park.dinosaurs) {
    SCOPED_TRACE(dino.species + " at " + std::to_string(dino.position.x) + ", " +
                 std::to_string(dino.position.z));
    const Rect pen = FencedAround(park, dino.position);
    ASSERT_LT(pen.x1 - pen.x0, 100.0f) << "no pen round this dinosaur";
    ASSERT_LT(pen.z1 - pen.z0, 100.0f) << "no pen round this dinosaur";
    const Vec3 centre((pen.x0 + pen.x1) * 0.5f, kBumper, (pen.z0 + pen.z1) * 0.5f);
    for (int i = 0; i < kDirections; ++i) {
      const float exit = pen.Exit(centre, Direction(i));
      EXPECT_LE(Solid(centre, Direction(i), exit + 20), exit + 0.5f)
          << "open towards " << i * 360 / kDirections;
    }
  }
}

// From the middle of the lake every way to the shore meets a barrier beyond the water's edge and close to it,
// so a car that leaves the road towards the lake stops at the shore.
TEST_F(ParkBarriers, TheLakeIsFencedAtItsShore) {
  const auto lake = std::find_if(park.scenery.begin(), park.scenery.end(),
                                 [](const ParkData::Scenery& s) { return s.kind == "water"; });
  ASSERT_NE(lake, park.scenery.end());
  const Vec3 centre(lake->position.x, kBumper, lake->position.z);
  for (int i = 0; i < kDirections; ++i) {
    // The water's edge along this direction (an ellipse of the lake's size, yawed as the lake).
    const Vec3 local = Quat::Euler(0, -lake->yaw, 0) * Direction(i);
    const float a = lake->size.x * 0.5f, b = lake->size.z * 0.5f;
    const float edge = 1 / std::sqrt(local.x * local.x / (a * a) + local.z * local.z / (b * b));
    const float hit = Solid(centre, Direction(i), edge + 20);
    EXPECT_GE(hit, edge) << "a barrier stands in the water towards " << i * 360 / kDirections;
    EXPECT_LE(hit, edge + 2.5f) << "no barrier at the shore towards " << i * 360 / kDirections;
  }
}

// Along the park's edge, every way out meets a fence.
TEST_F(ParkBarriers, TheParkIsFencedAtItsEdge) {
  Rect edge;
  for (const ParkData::Node& n : park.nodes) {
    edge.x0 = std::min(edge.x0 == -1e9f ? n.position.x : edge.x0, n.position.x);
    edge.x1 = std::max(edge.x1 == 1e9f ? n.position.x : edge.x1, n.position.x);
    edge.z0 = std::min(edge.z0 == -1e9f ? n.position.z : edge.z0, n.position.z);
    edge.z1 = std::max(edge.z1 == 1e9f ? n.position.z : edge.z1, n.position.z);
  }
  // From points just beyond the outermost roads' sides, straight out and at 45 degrees either way.
  const float side = park.roadWidth;
  int looked = 0;
  auto outwards = [&](const Vec3& from, const Vec3& out) {
    for (float turn : {-45.0f, 0.0f, 45.0f}) {
      const Vec3 dir = Quat::Euler(0, turn, 0) * out;
      EXPECT_LT(Solid(from, dir, 200), 60.0f)
          << "open at " << from.x << ", " << from.z << " towards " << dir.x << ", " << dir.z;
      ++looked;
    }
  };
  for (float x = edge.x0; x <= edge.x1; x += 20) {
    outwards(Vec3(x, kBumper, edge.z0 - side), Vec3(0, 0, -1));
    outwards(Vec3(x, kBumper, edge.z1 + side), Vec3(0, 0, 1));
  }
  for (float z = edge.z0; z <= edge.z1; z += 20) {
    outwards(Vec3(edge.x0 - side, kBumper, z), Vec3(-1, 0, 0));
    outwards(Vec3(edge.x1 + side, kBumper, z), Vec3(1, 0, 0));
  }
  EXPECT_GT(looked, 40);
}

// A taxi that drives off the road towards the water at 43 km/h ends up on the shore, not on the lake.
TEST_F(ParkBarriers, ATaxiHeadingForTheLakeStopsAtTheShore) {
  const auto lake = std::find_if(park.scenery.begin(), park.scenery.end(),
                                 [](const ParkData::Scenery& s) { return s.kind == "water"; });
  ASSERT_NE(lake, park.scenery.end());
  GameObject* taxi =
      engine.Spawn("Vehicles/0", lake->position + Vec3(0, 0.3f, -lake->size.z * 0.5f - 14), Quat());
  ASSERT_NE(taxi, nullptr);
  auto* car = taxi->Get<CarController>();
  const float a = lake->size.x * 0.5f, b = lake->size.z * 0.5f;
  // 1 on the water's edge, less on the water.
  auto edgeShare = [&] {
    const Vec3 at = taxi->transform().Position() - lake->position;
    return at.x * at.x / (a * a) + at.z * at.z / (b * b);
  };
  float fastest = 0, closest = edgeShare();
  for (int f = 0; f < 60 * 6; ++f) {
    InputAxes::Set(AxisNames::kVertical, car->Speed() < 43 ? 1.0f : 0.0f);
    fastest = std::max(fastest, car->Speed());
    closest = std::min(closest, edgeShare());
    engine.Frame(1.0f / 60);
  }
  EXPECT_GT(fastest, 40.0f);
  EXPECT_GT(closest, 1.0f) << "drove onto the water";
  EXPECT_LT(taxi->transform().Position().y, 1.0f) << "climbed the barrier";
}

}  // namespace
}  // namespace ff
