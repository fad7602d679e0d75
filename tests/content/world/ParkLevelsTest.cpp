#include <gtest/gtest.h>

#include <string>

#include "content/common/ContentData.h"
#include "content/levels/LevelBuilder.h"
#include "content/levels/LevelData.h"
#include "content/world/ParkData.h"

namespace ff {
namespace {

// A ride must be possible within the shortest ride timer, 38 s, at about 43 km/h on average.
constexpr float kLongestRide = 38.0f * 12.0f;
// Passengers wait just off the road, where their 10 m pick-up area reaches the lane.
constexpr float kPassengerMinOffset = 4.0f, kPassengerMaxOffset = 8.0f;

LevelData LoadLevel(int n) {
  std::string name = "Level" + std::to_string(n);
  return LevelData::Load(ContentData::Path("levels/" + name + ".json"), name);
}

TEST(Park, LoadsCleanlyAndItsRoadsConnectAndStayClear) {
  const ParkData& park = ParkData::Default();
  EXPECT_TRUE(park.problems.empty()) << park.problems.front();
  std::vector<std::string> roadProblems;
  RoadNetwork net = park.Network(&roadProblems);
  EXPECT_TRUE(roadProblems.empty());
  EXPECT_TRUE(net.Connected());
  // Obstacles stand on the shoulder, clear of a car on the centre line.
  for (const ParkData::Obstacle& o : park.obstacles)
    EXPECT_GT(net.Nearest(o.position).offset, park.roadWidth * 0.5f)
        << o.kind << " at " << o.position.ToString();
  EXPECT_GE(park.dinosaurs.size(), 5u);
}

TEST(ParkLevels, EveryLevelSitsOnTheRoadsAndEveryRideFitsTheShortestTimer) {
  const RoadNetwork& net = ParkData::DefaultNetwork();
  int trophies = 0, bonuses = 0, threePassengers = 0;
  for (int n = 0; n < LevelBuilder::kLevelCount; ++n) {
    SCOPED_TRACE("Level" + std::to_string(n));
    LevelData d = LoadLevel(n);
    ASSERT_TRUE(d.Ok()) << d.problems.front();
    EXPECT_LT(net.Nearest(d.start.position).offset, 1.0f);
    for (const LevelData::Zone& z : d.zones) EXPECT_LT(net.Nearest(z.position).offset, 1.0f);
    for (const Vec3& c : d.coins) EXPECT_LT(net.Nearest(c).offset, 1.0f);
    EXPECT_LE(d.passengers.size(), 3u) << "three seats";
    for (size_t i = 0; i < d.passengers.size(); ++i) {
      float off = net.Nearest(d.passengers[i].position).offset;
      EXPECT_GE(off, kPassengerMinOffset);
      EXPECT_LE(off, kPassengerMaxOffset);
      for (size_t j = i + 1; j < d.passengers.size(); ++j)
        EXPECT_GT(RoadNetwork::GroundDistance(d.passengers[i].position, d.passengers[j].position), 10.0f)
            << "pick-up areas overlap";
    }

    trophies += d.trophyLevel;
    bonuses += d.isBonusLevel;
    threePassengers += d.passengers.size() == 3;
    if (d.isBonusLevel) {
      EXPECT_GE(static_cast<int>(d.coins.size()) * 10, d.bonusLevelTotalCoins);
    }
    if (d.trophyLevel || d.isBonusLevel || d.passengers.empty()) continue;

    // A ride starts at the last pick-up or at the previous zone, heading either way along the road there, and
    // may lead to any zone.
    std::vector<Vec3> starts{d.passengers.back().position};
    for (const LevelData::Zone& z : d.zones) starts.push_back(z.position);
    for (const Vec3& from : starts) {
      RoadNetwork::RoadPoint at = net.Nearest(from);
      const RoadNetwork::Edge& e = net.Edges()[at.edge];
      Vec3 along = net.Nodes()[e.b].position - net.Nodes()[e.a].position;
      for (const Vec3& heading : {along, -along})
        for (const LevelData::Zone& z : d.zones) {
          if (RoadNetwork::GroundDistance(z.position, from) < 1) continue;
          float length = RoadNetwork::PathLength(net.RouteAhead(from, heading, z.position));
          EXPECT_LE(length, kLongestRide) << "from " << from.ToString() << " to " << z.position.ToString();
        }
    }
  }
  EXPECT_EQ(LoadLevel(0).passengers.size(), 1u);
  EXPECT_GE(trophies, 3);
  EXPECT_GE(bonuses, 3);
  EXPECT_GE(threePassengers, 3);
}

}  // namespace
}  // namespace ff
