/*
 * Turns the park's JSON into a ParkData and, from its nodes and roads, a RoadNetwork. Loading from
 * a file and from text differ only in how the reader is made; both pass through one file-local
 * function, which hands nested objects and list items to the matching struct's own Read. Problems
 * gather on the reader and are copied out at the end. The graph is built separately on request,
 * and the default park and its network are each built on first use and then shared.
 */
#include "content/world/ParkData.h"

#include <algorithm>

#include "content/common/ContentData.h"
#include "content/common/ContentLimits.h"
#include "engine/core/Log.h"
#include "engine/data/DataReader.h"

namespace ff {
namespace {

constexpr FloatRange kCoordinate = ContentLimits::kWorldCoordinate;
constexpr FloatRange kExtent = ContentLimits::kWorldExtent;

ParkData Read(DataReader r) {
  ParkData d;
  r.Read("groundSize", d.groundSize, kExtent);
  r.Read("roadWidth", d.roadWidth);
  // A ground size of 4 lies within kExtent, so the reader accepts it, and this line raises it to
  // 10.
  d.groundSize = std::max(d.groundSize, 10.0f);
  // The width is read without a range, so 60 becomes 40 here instead of falling back to the
  // default as a ranged field would.
  d.roadWidth = std::clamp(d.roadWidth, 2.0f, 40.0f);
  r.Object("colors", [&](DataReader& c) { d.colors.Read(c); });
  r.Object("lamps", [&](DataReader& l) { d.lamps.Read(l); });
  r.List<ParkData::Node>(
      "nodes", d.nodes, [](DataReader& n, ParkData::Node& o) { o.Read(n); }, ParkData::kMaxNodes);
  r.List<ParkData::Road>(
      "roads", d.roads, [](DataReader& n, ParkData::Road& o) { o.Read(n); }, ParkData::kMaxRoads);
  r.List<ParkData::Scenery>(
      "scenery", d.scenery, [](DataReader& n, ParkData::Scenery& o) { o.Read(n); }, ParkData::kMaxScenery);
  r.List<ParkData::Fence>(
      "fences", d.fences, [](DataReader& n, ParkData::Fence& o) { o.Read(n); }, ParkData::kMaxFences);
  r.List<ParkData::Dinosaur>(
      "dinosaurs", d.dinosaurs, [](DataReader& n, ParkData::Dinosaur& o) { o.Read(n); },
      ParkData::kMaxDinosaurs);
  r.List<ParkData::Obstacle>(
      "obstacles", d.obstacles, [](DataReader& n, ParkData::Obstacle& o) { o.Read(n); },
      ParkData::kMaxObstacles);
  // Taken last, so that problems from the lists above are included.
  d.problems = r.Problems();
  return d;
}

}  // namespace

void ParkData::Lamps::Read(DataReader& r) {
  r.Read("post", post);
  r.Read("glow", glow);
  r.Read("pool", pool);
  r.Read("poolBoost", poolBoost, FloatRange{1, 4});
  r.Read("poolSize", poolSize, FloatRange{1, 100});
  r.Read("height", height, FloatRange{2, 20});
  r.Read("corner", corner, FloatRange{1, 50});
}

void ParkData::Node::Read(DataReader& r) {
  r.Read("id", id);
  r.Read("position", position, kCoordinate);
}

void ParkData::Road::Read(DataReader& r) {
  r.Read("from", from);
  r.Read("to", to);
}

void ParkData::Scenery::Read(DataReader& r) {
  r.Read("kind", kind);
  r.Read("position", position, kCoordinate);
  r.Read("scale", scale);
  r.Read("yaw", yaw);
  r.Read("size", size, kExtent);
  r.Read("color", color);
  r.Read("roof", roof);
  // Negative speeds are allowed and make the ripples drift the other way.
  r.Read("flowSpeed", flowSpeed, FloatRange{-10, 10});
  r.Read("closed", closed);
}

void ParkData::Fence::Read(DataReader& r) {
  r.Read("from", from, kCoordinate);
  r.Read("to", to, kCoordinate);
  r.ReadChoice("style", style, {"fence", "hedge"});
}

void ParkData::Dinosaur::Read(DataReader& r) {
  r.Read("species", species);
  r.Read("position", position, kCoordinate);
  r.Read("yaw", yaw);
  r.Read("scale", scale);
  r.Read("color", color);
  r.Read("roam", roam);
}

void ParkData::Obstacle::Read(DataReader& r) {
  r.Read("kind", kind);
  r.Read("position", position, kCoordinate);
  r.Read("yaw", yaw);
}

void ParkData::Colors::Read(DataReader& c) {
  c.Read("grass", grass);
  c.Read("grassFar", grassFar);
  c.Read("road", road);
  c.Read("roadEdge", roadEdge);
  c.Read("trunk", trunk);
  c.Read("leaves", leaves);
  c.Read("pine", pine);
  c.Read("palm", palm);
  c.Read("bush", bush);
  c.Read("rock", rock);
  c.Read("hill", hill);
  c.Read("fence", fence);
  c.Read("gate", gate);
  c.Read("gateTop", gateTop);
  c.Read("water", water);
  c.Read("cone", cone);
  c.Read("crate", crate);
  c.Read("barrel", barrel);
}

ParkData ParkData::Load(const std::string& path) {
  return Read(DataReader::FromFile(path));
}

ParkData ParkData::FromText(const std::string& text, const std::string& fileName) {
  return Read(DataReader::FromText(text, fileName));
}

// Bad entries are skipped one by one, so the rest of the graph is still built. Each problem is
// logged in any case and also appended to problemsOut when given; the struct's own `problems` list
// is not touched.
RoadNetwork ParkData::Network(std::vector<std::string>* problemsOut) const {
  RoadNetwork net;
  auto problem = [&](const std::string& msg) {
    Log::Error("park.json: " + msg);
    if (problemsOut) problemsOut->push_back(msg);
  };
  // Nodes go in before roads, because a road is matched to its ends by node id.
  for (const Node& n : nodes)
    if (net.AddNode(n.id, n.position) < 0)
      problem("node \"" + n.id + "\" has an empty or repeated id; skipped");
  for (const Road& r : roads)
    if (net.AddEdge(r.from, r.to) < 0)
      problem("road \"" + r.from + "\" - \"" + r.to + "\" names an unknown node or repeats a road; skipped");
  return net;
}

// The file is read on the first call only, so later edits to it are not seen until the program
// restarts.
const ParkData& ParkData::Default() {
  static const ParkData park = Load(ContentData::Path("park.json"));
  return park;
}

const RoadNetwork& ParkData::DefaultNetwork() {
  // No problem list is passed, so graph problems of the default park appear only in the log.
  static const RoadNetwork net = Default().Network();
  return net;
}

}  // namespace ff
