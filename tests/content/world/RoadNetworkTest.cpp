#include <gtest/gtest.h>

#include "content/world/ParkData.h"
#include "game/level/RoadNetwork.h"

namespace ff {
namespace {

// A square block with a dead-end spur:  D - C
//                                       |   |
//                                       A - B - E
RoadNetwork Block() {
  RoadNetwork net;
  net.AddNode("A", Vec3(0, 0, 0));
  net.AddNode("B", Vec3(100, 0, 0));
  net.AddNode("C", Vec3(100, 0, 100));
  net.AddNode("D", Vec3(0, 0, 100));
  net.AddNode("E", Vec3(160, 0, 0));
  net.AddEdge("A", "B");
  net.AddEdge("B", "C");
  net.AddEdge("C", "D");
  net.AddEdge("D", "A");
  net.AddEdge("B", "E");
  return net;
}

TEST(RoadNetwork, RejectsBadNodesAndEdges) {
  RoadNetwork net = Block();
  EXPECT_EQ(net.AddNode("A", Vec3()), -1);
  EXPECT_EQ(net.AddNode("", Vec3()), -1);
  EXPECT_EQ(net.AddEdge("A", "B"), -1);
  EXPECT_EQ(net.AddEdge("B", "A"), -1);
  EXPECT_EQ(net.AddEdge("A", "A"), -1);
  EXPECT_EQ(net.AddEdge("A", "Z"), -1);
  EXPECT_EQ(net.Edges().size(), 5u);
  EXPECT_TRUE(net.Connected());
  net.AddNode("F", Vec3(500, 0, 500));
  EXPECT_FALSE(net.Connected());
}

TEST(RoadNetwork, ShortestRoutesAndRoutesThatDoNotTurnRound) {
  RoadNetwork net = Block();
  struct Case {
    const char* name;
    Vec3 from, forward, to;
    float shortest, ahead;
  };
  const Case cases[] = {
      // On A-B heading east, goal ahead on the same road.
      {"ahead on the same road", Vec3(20, 0, 3), Vec3(1, 0, 0), Vec3(80, 0, -2), 60, 60},
      // The same goal behind: straight back, or round the block (B, C, D, A) without turning.
      {"behind on the same road", Vec3(80, 0, 0), Vec3(1, 0, 0), Vec3(20, 0, 0), 60, 20 + 300 + 20},
      // Goal on D-C: the shortest way leaves westward through A; heading east it goes through B and C.
      {"round the corner", Vec3(10, 0, 0), Vec3(1, 0, 0), Vec3(50, 0, 100), 10 + 100 + 50, 90 + 100 + 50},
      // Heading into the dead end: turning round there is the only way.
      {"into a dead end", Vec3(130, 0, 0), Vec3(1, 0, 0), Vec3(50, 0, 0), 80, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(RoadNetwork::PathLength(net.Route(c.from, c.to)), c.shortest, 0.01f);
    std::vector<Vec3> ahead = net.RouteAhead(c.from, c.forward, c.to);
    EXPECT_NEAR(RoadNetwork::PathLength(ahead), c.ahead, 0.01f);
    ASSERT_GE(ahead.size(), 2u);
    // The way starts and ends on the centre lines nearest the two points.
    EXPECT_LT(RoadNetwork::GroundDistance(ahead.front(), net.Nearest(c.from).position), 1e-3f);
    EXPECT_LT(RoadNetwork::GroundDistance(ahead.back(), net.Nearest(c.to).position), 1e-3f);
  }
}

TEST(RoadNetwork, NoRoadsNoRoute) {
  RoadNetwork net;
  EXPECT_EQ(net.Nearest(Vec3(1, 0, 1)).edge, -1);
  EXPECT_TRUE(net.Route(Vec3(), Vec3(5, 0, 5)).empty());
  EXPECT_TRUE(net.RouteAhead(Vec3(), Vec3(0, 0, 1), Vec3(5, 0, 5)).empty());
}

TEST(ParkData, ReportsBrokenFieldsAndRoadsAndKeepsTheRest) {
  ParkData d = ParkData::FromText(R"({
    "roadWidth": "wide",
    "nodes": [{"id": "A", "position": [0, 0, 0]}, {"id": "B", "position": [50, 0, 0]}, {"id": "A", "position": [1, 0, 1]}],
    "roads": [{"from": "A", "to": "B"}, {"from": "A", "to": "Q"}],
    "dinosaurs": [{"species": "rex", "position": [1, 2]}]
  })");
  EXPECT_FLOAT_EQ(d.roadWidth, 10.0f);
  ASSERT_EQ(d.problems.size(), 2u);
  EXPECT_NE(d.problems[0].find("roadWidth"), std::string::npos);
  EXPECT_NE(d.problems[1].find("dinosaurs[0].position"), std::string::npos);
  std::vector<std::string> roadProblems;
  RoadNetwork net = d.Network(&roadProblems);
  EXPECT_EQ(net.Nodes().size(), 2u);
  EXPECT_EQ(net.Edges().size(), 1u);
  EXPECT_EQ(roadProblems.size(), 2u);
}

TEST(ParkData, RefusesFencesAndListsBeyondTheirLimitsWithTheFieldNamed) {
  std::string manyFences = R"({"fences": [)";
  for (size_t i = 0; i <= ParkData::kMaxFences; ++i)
    manyFences += std::string(i ? "," : "") + R"({"from": [0, 0, 0], "to": [10, 0, 0]})";
  manyFences += "]}";
  struct Case {
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {R"({"fences": [{"from": [0, 0, 0], "to": [3e9, 0, 0]}]})",
       R"(park.json: field "fences[0].to[0]" must be a number from -1000 to 1000 (found 3000000000.0))"},
      {manyFences,
       R"(park.json: field "fences" must be an array of at most 64 items (found an array of 65))"},
      {R"({"groundSize": 1e39})",
       R"(park.json: field "groundSize" must be a number from 0 to 2000 (found 1e+39))"},
      {R"({"scenery": [{"kind": "tree", "position": [0, 0, 0], "scale": 1e39}]})",
       R"(park.json: field "scenery[0].scale" must be a number that fits a 32-bit float (found 1e+39))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    ParkData d = ParkData::FromText(c.text);
    ASSERT_EQ(d.problems.size(), 1u);
    EXPECT_EQ(d.problems[0], c.problem);
    // The refused value is not built: a refused fence end keeps its default (a fence of no length, which
    // builds nothing), a refused list is empty and the ground keeps its default size.
    for (const ParkData::Fence& f : d.fences) EXPECT_EQ(f.to, Vec3()) << c.problem;
    EXPECT_EQ(d.groundSize, ParkData{}.groundSize);
    for (const ParkData::Scenery& s : d.scenery) EXPECT_EQ(s.scale, 1);
  }
}

}  // namespace
}  // namespace ff
