#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/vehicles/VehicleBuilder.h"
#include "content/world/ParkBuilder.h"
#include "content/world/ParkData.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/core/GlobalData.h"
#include "game/core/LightManager.h"
#include "game/props/NightLight.h"

namespace ff {
namespace {

// The brightest colour the roads' mesh has within `radius` of a point on the ground.
float BrightestRoadAt(Engine& engine, const Vec3& p, float radius) {
  GameObject* roads = engine.FindByPath("Park/Roads");
  if (!roads || !roads->Get<MeshRenderer>() || !roads->Get<MeshRenderer>()->mesh) return -1;
  float best = 0;
  for (const MeshVertex& v : roads->Get<MeshRenderer>()->mesh->vertices)
    if (std::hypot(v.position.x - p.x, v.position.z - p.z) < radius)
      best = std::max(best, v.color.r + v.color.g + v.color.b);
  return best;
}

class NightLights : public ::testing::Test {
 protected:
  Engine engine;
  void SetUp() override {
    Prefs::UseInMemory();
    PhysicsWorld::Of(engine);
    ParkBuilder::Register(engine);
    VehicleBuilder::Register(engine);
  }
  void TearDown() override { Prefs::Use(nullptr); }
};

// By night every junction's lamp lights its junction and the taxi's headlights are on; by day neither is, and
// the lamps stand as posts either way, solid and off the roads.
TEST_F(NightLights, LampsLightTheJunctionsAndTheTaxiItsRoadByNightOnly) {
  const ParkData& park = ParkData::Default();
  const Color& road = park.colors.road;
  struct Case {
    const char* name;
    int isDayTime;
    bool night;
  };
  const Case cases[] = {{"day", 1, false}, {"night", 0, true}, {"any other stored value is night", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalData::IsDayTime = c.isDayTime;
    EXPECT_EQ(NightLight::IsNight(), c.night);
    GameObject* parkObject = engine.Spawn(ParkBuilder::kTemplate);
    GameObject* taxi = engine.Spawn("Vehicles/0", Vec3(0, 0.3f, -60), Quat());
    ASSERT_TRUE(parkObject && taxi);
    engine.RunFrames(1);

    auto junctions = engine.FindAll<LightManager>();
    ASSERT_FALSE(junctions.empty());
    for (LightManager* j : junctions) {
      SCOPED_TRACE(j->gameObject().Path());
      const Vec3 centre = j->transform().Position();
      Transform* lamp = j->transform().ChildByName("Lamp");
      ASSERT_NE(lamp, nullptr) << "a junction without its lamp";
      // The post stands off the junction's roads (beyond half the road's width on both axes) and is solid.
      const Vec3 offset = lamp->Position() - centre;
      EXPECT_GT(std::fabs(offset.x), park.roadWidth * 0.5f);
      EXPECT_GT(std::fabs(offset.z), park.roadWidth * 0.5f);
      RaycastHit hit;
      const Vec3 from = centre + Vec3(0, 3, 0);
      ASSERT_TRUE(PhysicsWorld::Find(engine)->Raycast(from, offset, offset.Length() + 1, hit));
      EXPECT_NEAR(hit.distance, offset.Length(), 0.5f);
      // The middle of the junction is lit by night, its plain road colour by day.
      const float plain = road.r + road.g + road.b;
      const float middle = BrightestRoadAt(engine, centre, 0.5f);
      if (c.night)
        EXPECT_GT(middle, plain * 1.2f);
      else
        EXPECT_NEAR(middle, plain, 0.01f);
    }
    Transform* headlights = taxi->transform().ChildByName("Headlights");
    ASSERT_NE(headlights, nullptr);
    EXPECT_EQ(headlights->gameObject().IsActive(), c.night);
    engine.Destroy(parkObject);
    engine.Destroy(taxi);
    engine.RunFrames(1);
  }
}

}  // namespace
}  // namespace ff
