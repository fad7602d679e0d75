#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "game/level/RoadNetwork.h"

namespace ff {

class DataReader;

// The park shared by every level, as park.json describes it: the road graph, scenery, fences, dinosaurs and
// the obstacles along the roads. Absent fields keep the defaults below; wrong types keep them too and are
// listed in `problems` (and logged) with the file and field named.
//
// Limits (a field beyond its limit is a problem and keeps its default; a list beyond its limit is refused
// whole): positions and fence ends within ContentLimits::kWorldCoordinate (-1000..1000 m on each axis),
// sizes and the ground within kWorldExtent (0..2000 m); at most kMaxNodes nodes, kMaxRoads roads,
// kMaxScenery scenery pieces, kMaxFences fences, kMaxDinosaurs dinosaurs and kMaxObstacles obstacles; every
// other number within a float's range.
struct ParkData {
  static constexpr size_t kMaxNodes = 512;
  static constexpr size_t kMaxRoads = 1024;
  static constexpr size_t kMaxScenery = 2048;
  static constexpr size_t kMaxFences = 64;
  static constexpr size_t kMaxDinosaurs = 64;
  static constexpr size_t kMaxObstacles = 512;

  struct Node {
    std::string id;
    Vec3 position;

    void Read(DataReader& r);
  };
  struct Road {
    std::string from, to;

    void Read(DataReader& r);
  };
  // kind: "tree", "pine", "palm", "bush", "rock", "hill", "building", "gate" or "water".
  struct Scenery {
    std::string kind;
    Vec3 position;
    float scale = 1;
    float yaw = 0;
    Vec3 size{8, 5, 8};  // buildings (width, height, depth) and water (width, -, depth)
    Color color = Color::FromBytes(255, 243, 224);
    Color roof = Color::FromBytes(255, 112, 67);
    // Water: texture sizes per second the ripples drift across (x) and along (y) the lake.
    Vec2 flowSpeed{0.05f, 0.03f};
    // Gates: a barred door closes the way between the posts (a dinosaur pen's gate); open by default.
    bool closed = false;

    void Read(DataReader& r);
  };
  // style: "fence" (posts and rails, the pens) or "hedge" (one clipped hedge, the park's edge).
  struct Fence {
    Vec3 from, to;
    std::string style = "fence";

    void Read(DataReader& r);
  };
  // species: "longneck", "trike", "plated", "rex" or "raptor".
  struct Dinosaur {
    std::string species;
    Vec3 position;
    float yaw = 0;
    float scale = 1;
    Color color = Color::FromBytes(126, 156, 90);
    float roam = 5;  // wanders within this distance of its place, metres

    void Read(DataReader& r);
  };
  // kind: "cone", "crate" or "barrel".
  struct Obstacle {
    std::string kind;
    Vec3 position;
    float yaw = 0;

    void Read(DataReader& r);
  };
  struct Colors {
    Color grass = Color::FromBytes(124, 179, 66);
    Color grassFar = Color::FromBytes(156, 204, 101);
    Color road = Color::FromBytes(240, 210, 150);
    Color roadEdge = Color::FromBytes(255, 233, 176);
    Color trunk = Color::FromBytes(121, 85, 72);
    Color leaves = Color::FromBytes(67, 160, 71);
    Color pine = Color::FromBytes(46, 125, 50);
    Color palm = Color::FromBytes(102, 187, 106);
    Color bush = Color::FromBytes(85, 139, 47);
    Color rock = Color::FromBytes(144, 164, 174);
    Color hill = Color::FromBytes(139, 195, 74);
    Color fence = Color::FromBytes(161, 136, 127);
    Color gate = Color::FromBytes(255, 112, 67);
    Color gateTop = Color::FromBytes(38, 166, 154);
    Color water = Color::FromBytes(79, 195, 247);
    Color cone = Color::FromBytes(255, 112, 67);
    Color crate = Color::FromBytes(192, 144, 90);
    Color barrel = Color::FromBytes(38, 166, 154);

    void Read(DataReader& r);
  };

  // The lamp each junction has at its freest corner, and the pool of light it casts on the junction by
  // night.
  struct Lamps {
    Color post = Color::FromBytes(69, 90, 100);
    Color glow = Color::FromBytes(255, 236, 179);
    Color pool = Color::FromBytes(255, 213, 79);
    float poolBoost = 1.8f;  // the ground at the pool's middle takes pool x poolBoost of its colour
    float poolSize = 18;     // metres across
    float height = 6;
    float corner = 7.5f;  // from the junction's middle along each road, metres

    void Read(DataReader& r);
  };

  float groundSize = 640;
  float roadWidth = 10;
  Colors colors;
  Lamps lamps;
  std::vector<Node> nodes;
  std::vector<Road> roads;
  std::vector<Scenery> scenery;
  std::vector<Fence> fences;
  std::vector<Dinosaur> dinosaurs;
  std::vector<Obstacle> obstacles;
  std::vector<std::string> problems;

  static ParkData Load(const std::string& path);
  static ParkData FromText(const std::string& text, const std::string& fileName = "park.json");
  // The road graph; roads naming unknown or repeated nodes are left out with a problem noted here.
  RoadNetwork Network(std::vector<std::string>* problemsOut = nullptr) const;

  // The park of the content data folder, loaded once.
  static const ParkData& Default();
  static const RoadNetwork& DefaultNetwork();
};

}  // namespace ff
