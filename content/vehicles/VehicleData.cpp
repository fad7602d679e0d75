/*
 * Reads the garage list, the stat effects and the headlights from JSON into plain structs that
 * start out with usable defaults. Load and FromText differ in where the reader gets its text and
 * share ReadList, which also puts the playerIDs in order. Wrong values are noted in the
 * DataReader, whose problems can be copied out at the end. The Default accessors share one result,
 * read from the content folder on first use.
 */
#include "content/vehicles/VehicleData.h"

#include <algorithm>

#include "content/common/ContentData.h"
#include "engine/data/DataReader.h"

namespace ff {

namespace {

// The caller's problems are replaced, not added to, and the copy is taken last so that it includes
// the findings made here.
std::vector<VehicleData> ReadList(DataReader& r, std::vector<std::string>* problems) {
  std::vector<VehicleData> out;
  r.List<VehicleData>(
      "vehicles", out, [](DataReader& v, VehicleData& d) { d.Read(v); }, VehicleData::kMaxVehicles);
  for (size_t i = 0; i < out.size(); ++i) {
    VehicleData& d = out[i];
    // The place in the list wins, since templates are looked up by it. IDs 0, 2, 2 become 0, 1, 2
    // with one problem reported, for the second entry.
    if (d.playerID != static_cast<int>(i)) {
      r.FileProblem("vehicles[" + std::to_string(i) + "].playerID is " + std::to_string(d.playerID) +
                    ", expected its place in the list; using " + std::to_string(i));
      d.playerID = static_cast<int>(i);
    }
  }
  if (out.empty()) r.FileProblem("no vehicle loaded");
  if (problems) *problems = r.Problems();
  return out;
}

}  // namespace

void VehicleData::Read(DataReader& v) {
  v.Read("name", name);
  v.Read("playerID", playerID);
  v.Read("price_Coins", price_Coins, IntRange{0, kMaxPrice});
  v.Read("price_Ads", price_Ads, IntRange{0, kMaxAdsPrice});
  v.Read("price_upgrade", price_upgrade, IntRange{0, kMaxPrice});
  // Read into locals so that the pair is taken or refused as a whole. 20 and 60 pass; 20 and 65
  // leave a remainder of 5, so both fields keep what they had. If one is absent, the other is
  // checked against its present value.
  int lowest = minSpecs, highest = maxSpecs;
  v.Read("minSpecs", lowest, IntRange{0, kMaxSpec});
  v.Read("maxSpecs", highest, IntRange{0, kMaxSpec});
  // Upgrades climb from minSpecs by whole steps and stop when they reach maxSpecs exactly.
  if (highest < lowest || (highest - lowest) % kSpecStep != 0)
    v.Problem("maxSpecs", "minSpecs (" + std::to_string(lowest) + ") or more by a whole number of steps of " +
                              std::to_string(kSpecStep) + " (found " + std::to_string(highest) + ")");
  else
    minSpecs = lowest, maxSpecs = highest;
  v.Read("quality", quality);
  v.Object("album", [&](DataReader& a) {
    a.Read("period", album.period);
    a.Read("when", album.when);
    a.Read("where", album.where);
    a.Read("length", album.length);
    a.Read("height", album.height);
    a.Read("weight", album.weight);
    a.Read("diet", album.diet);
    a.Read("posture", album.posture);
  });
  v.Object("look", [&](DataReader& l) {
    l.Read("style", look.style);
    l.Read("ornament", look.ornament);
    l.Read("body", look.body);
    l.Read("cabin", look.cabin);
    l.Read("stripe", look.stripe);
    l.Read("trim", look.trim);
    l.Read("sign", look.sign);
  });
  v.Read("size", size);
  // Clamped without reporting a problem: a length of 8 becomes 7. The builder derives axle
  // positions and checker counts from these sizes, so the limits also keep those workable.
  size = Vec3(std::clamp(size.x, 1.2f, 3.0f), std::clamp(size.y, 0.4f, 2.0f), std::clamp(size.z, 3.0f, 7.0f));
  v.Object("tuning", [&](DataReader& t) { tuning.Read(t); });
}

std::vector<VehicleData> VehicleData::FromText(const std::string& text, const std::string& fileName,
                                               std::vector<std::string>* problems) {
  DataReader r = DataReader::FromText(text, fileName);
  return ReadList(r, problems);
}

std::vector<VehicleData> VehicleData::Load(const std::string& path, std::vector<std::string>* problems) {
  DataReader r = DataReader::FromFile(path);
  return ReadList(r, problems);
}

// As with the specs, lowest and highest are accepted together or not at all, but here equal values
// are refused too. The gains are read one by one, so a bad pair doesn't discard them.
StatEffects VehicleData::ReadEffects(DataReader& r) {
  StatEffects e;
  r.Object("statEffects", [&](DataReader& s) {
    int lowest = e.lowest, highest = e.highest;
    s.Read("lowest", lowest, IntRange{0, kMaxSpec});
    s.Read("highest", highest, IntRange{0, kMaxSpec});
    if (highest > lowest)
      e.lowest = lowest, e.highest = highest;
    else
      s.Problem("highest", "more than lowest (" + std::to_string(lowest) + ")");
    s.Read("topSpeedGain", e.topSpeedGain, FloatRange{0, kMaxStatGain});
    s.Read("torqueGain", e.torqueGain, FloatRange{0, kMaxStatGain});
    s.Read("steerGain", e.steerGain, FloatRange{0, kMaxStatGain});
    s.Read("crashKeep", e.crashKeep, FloatRange{0, 1});
    s.Read("reachGain", e.reachGain, FloatRange{0, kMaxStatGain});
  });
  return e;
}

// Reads just the effects, so the problems returned don't cover the vehicles in the same text.
StatEffects VehicleData::EffectsFromText(const std::string& text, const std::string& fileName,
                                         std::vector<std::string>* problems) {
  DataReader r = DataReader::FromText(text, fileName);
  StatEffects e = ReadEffects(r);
  if (problems) *problems = r.Problems();
  return e;
}

// Problems stay in the reader passed in; a caller who wants them must ask it.
VehicleData::Headlights VehicleData::ReadHeadlights(DataReader& r) {
  Headlights h;
  r.Object("headlights", [&](DataReader& l) {
    l.Read("glow", h.glow);
    l.Read("beam", h.beam);
    l.Read("beamAlpha", h.beamAlpha, FloatRange{0, 1});
    l.Read("length", h.length, FloatRange{1, 60});
    l.Read("width", h.width, FloatRange{1, 60});
  });
  return h;
}

namespace {

// vehicles.json of the content data folder, read once for the list, the stats' effects and the headlights.
struct DefaultFile {
  std::vector<VehicleData> list;
  StatEffects effects;
  VehicleData::Headlights headlights;
};

// The static is filled on the first call and then stays unchanged, so references handed out remain
// valid and later edits to the file aren't seen until the next run.
const DefaultFile& Shipped() {
  static const DefaultFile file = [] {
    // One reader serves all three parts, so the file is opened and parsed once. No problem list is
    // collected here; a caller can tell a failed load by the empty list.
    DataReader r = DataReader::FromFile(ContentData::Path("vehicles.json"));
    DefaultFile f;
    f.effects = VehicleData::ReadEffects(r);
    f.headlights = VehicleData::ReadHeadlights(r);
    f.list = ReadList(r, nullptr);
    return f;
  }();
  return file;
}

}  // namespace

const std::vector<VehicleData>& VehicleData::Default() {
  return Shipped().list;
}

const StatEffects& VehicleData::DefaultEffects() {
  return Shipped().effects;
}

const VehicleData::Headlights& VehicleData::DefaultHeadlights() {
  return Shipped().headlights;
}

}  // namespace ff
