#include "content/world/ParkData.h"

#include <algorithm>

#include "content/common/ContentData.h"
#include "engine/core/Log.h"
#include "engine/data/DataReader.h"

namespace ff {
namespace {

ParkData Read(DataReader r) {
  ParkData d;
  r.Read("groundSize", d.groundSize);
  r.Read("roadWidth", d.roadWidth);
  d.groundSize = std::max(d.groundSize, 10.0f);
  d.roadWidth = std::clamp(d.roadWidth, 2.0f, 40.0f);
  r.Object("colors", [&](DataReader& c) {
    ParkData::Colors& k = d.colors;
    c.Read("grass", k.grass);
    c.Read("grassFar", k.grassFar);
    c.Read("road", k.road);
    c.Read("roadEdge", k.roadEdge);
    c.Read("trunk", k.trunk);
    c.Read("leaves", k.leaves);
    c.Read("pine", k.pine);
    c.Read("palm", k.palm);
    c.Read("bush", k.bush);
    c.Read("rock", k.rock);
    c.Read("hill", k.hill);
    c.Read("fence", k.fence);
    c.Read("gate", k.gate);
    c.Read("gateTop", k.gateTop);
    c.Read("water", k.water);
    c.Read("cone", k.cone);
    c.Read("crate", k.crate);
    c.Read("barrel", k.barrel);
  });
  r.List<ParkData::Node>("nodes", d.nodes, [](DataReader& n, ParkData::Node& o) {
    n.Read("id", o.id);
    n.Read("position", o.position);
  });
  r.List<ParkData::Road>("roads", d.roads, [](DataReader& n, ParkData::Road& o) {
    n.Read("from", o.from);
    n.Read("to", o.to);
  });
  r.List<ParkData::Scenery>("scenery", d.scenery, [](DataReader& n, ParkData::Scenery& o) {
    n.Read("kind", o.kind);
    n.Read("position", o.position);
    n.Read("scale", o.scale);
    n.Read("yaw", o.yaw);
    n.Read("size", o.size);
    n.Read("color", o.color);
    n.Read("roof", o.roof);
  });
  r.List<ParkData::Fence>("fences", d.fences, [](DataReader& n, ParkData::Fence& o) {
    n.Read("from", o.from);
    n.Read("to", o.to);
  });
  r.List<ParkData::Dinosaur>("dinosaurs", d.dinosaurs, [](DataReader& n, ParkData::Dinosaur& o) {
    n.Read("species", o.species);
    n.Read("position", o.position);
    n.Read("yaw", o.yaw);
    n.Read("scale", o.scale);
    n.Read("color", o.color);
    n.Read("roam", o.roam);
  });
  r.List<ParkData::Obstacle>("obstacles", d.obstacles, [](DataReader& n, ParkData::Obstacle& o) {
    n.Read("kind", o.kind);
    n.Read("position", o.position);
    n.Read("yaw", o.yaw);
  });
  d.problems = r.Problems();
  return d;
}

}  // namespace

ParkData ParkData::Load(const std::string& path) {
  return Read(DataReader::FromFile(path));
}

ParkData ParkData::FromText(const std::string& text, const std::string& fileName) {
  return Read(DataReader::FromText(text, fileName));
}

RoadNetwork ParkData::Network(std::vector<std::string>* problemsOut) const {
  RoadNetwork net;
  auto problem = [&](const std::string& msg) {
    Log::Error("park.json: " + msg);
    if (problemsOut) problemsOut->push_back(msg);
  };
  for (const Node& n : nodes)
    if (net.AddNode(n.id, n.position) < 0)
      problem("node \"" + n.id + "\" has an empty or repeated id; skipped");
  for (const Road& r : roads)
    if (net.AddEdge(r.from, r.to) < 0)
      problem("road \"" + r.from + "\" - \"" + r.to + "\" names an unknown node or repeats a road; skipped");
  return net;
}

const ParkData& ParkData::Default() {
  static const ParkData park = Load(ContentData::Path("park.json"));
  return park;
}

const RoadNetwork& ParkData::DefaultNetwork() {
  static const RoadNetwork net = Default().Network();
  return net;
}

}  // namespace ff
