#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/common/ContentData.h"
#include "content/levels/LevelBuilder.h"
#include "content/levels/LevelData.h"
#include "content/world/ParkData.h"
#include "game/level_ui/RouteGuide.h"

namespace ff {
namespace {

// A passenger's pick-up area reaches 5 m either side of it, and passengers wait at most 8 m from the road's
// centre line; a taxi at the way's end on the road's near half is inside the area.
constexpr float kPassengerReach = 8.0f;

bool OnEdge(const RoadNetwork& net, const RoadNetwork::Edge& e, const Vec3& p) {
  const Vec3& a = net.Nodes()[e.a].position;
  const Vec3& b = net.Nodes()[e.b].position;
  float dx = b.x - a.x, dz = b.z - a.z;
  float t = ((p.x - a.x) * dx + (p.z - a.z) * dz) / (dx * dx + dz * dz);
  if (t < -1e-4f || t > 1 + 1e-4f) return false;
  Vec3 q(a.x + dx * t, 0, a.z + dz * t);
  return RoadNetwork::GroundDistance(p, q) < 0.05f;
}

// Every piece of the way runs along one road.
::testing::AssertionResult FollowsTheRoads(const RoadNetwork& net, const std::vector<Vec3>& path) {
  for (size_t i = 1; i < path.size(); ++i) {
    bool along = false;
    for (const RoadNetwork::Edge& e : net.Edges())
      along = along || (OnEdge(net, e, path[i - 1]) && OnEdge(net, e, path[i]));
    if (!along)
      return ::testing::AssertionFailure() << "piece " << i << " from " << path[i - 1].ToString() << " to "
                                           << path[i].ToString() << " leaves the roads";
  }
  return ::testing::AssertionSuccess();
}

bool InsideZone(const LevelData::Zone& z, const Vec3& p) {
  float yaw = z.yaw * 3.14159265f / 180.0f;
  float dx = p.x - z.position.x, dz = p.z - z.position.z;
  float lx = dx * std::cos(yaw) - dz * std::sin(yaw), lz = dx * std::sin(yaw) + dz * std::cos(yaw);
  return std::fabs(lx) <= z.size.x * 0.5f && std::fabs(lz) <= z.size.z * 0.5f;
}

// From the start, from every passenger and from every zone of every level, the way to every passenger and to
// every zone runs along the roads and ends where the taxi can pick the passenger up or stop inside the zone.
TEST(RouteToGoals, EveryLevelsPassengersAndZonesAreReachedAlongTheRoads) {
  const RoadNetwork& net = ParkData::DefaultNetwork();
  ASSERT_FALSE(net.Empty());
  int routes = 0;
  for (int n = 0; n < LevelBuilder::kLevelCount; ++n) {
    SCOPED_TRACE("Level" + std::to_string(n));
    std::string name = "Level" + std::to_string(n);
    LevelData d = LevelData::Load(ContentData::Path("levels/" + name + ".json"), name);
    ASSERT_TRUE(d.Ok()) << d.problems.front();
    std::vector<Vec3> starts{d.start.position};
    for (const LevelData::Passenger& p : d.passengers) starts.push_back(p.position);
    for (const LevelData::Zone& z : d.zones) starts.push_back(z.position);
    for (const Vec3& from : starts) {
      for (const LevelData::Passenger& p : d.passengers) {
        std::vector<Vec3> path = RouteGuide::Plan(net, from, p.position);
        ASSERT_FALSE(path.empty()) << "no way from " << from.ToString() << " to the passenger at "
                                   << p.position.ToString();
        EXPECT_TRUE(FollowsTheRoads(net, path));
        EXPECT_LE(RoadNetwork::GroundDistance(path.back(), p.position), kPassengerReach)
            << "from " << from.ToString() << " the way ends out of reach of the passenger at "
            << p.position.ToString();
        ++routes;
      }
      for (const LevelData::Zone& z : d.zones) {
        std::vector<Vec3> path = RouteGuide::Plan(net, from, z.position);
        ASSERT_FALSE(path.empty()) << "no way from " << from.ToString() << " to the zone at "
                                   << z.position.ToString();
        EXPECT_TRUE(FollowsTheRoads(net, path));
        EXPECT_TRUE(InsideZone(z, path.back()))
            << "from " << from.ToString() << " the way ends outside the zone at " << z.position.ToString();
        ++routes;
      }
    }
  }
  EXPECT_GT(routes, 100);
}

TEST(RouteToGoals, NoRoadsGiveNoWay) {
  RoadNetwork none;
  EXPECT_TRUE(RouteGuide::Plan(none, Vec3(0, 0, 0), Vec3(50, 0, 0)).empty());
}

}  // namespace
}  // namespace ff
