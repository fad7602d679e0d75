/*
 * Turns a level file or text into a LevelData, gathering what is wrong with it rather than
 * stopping at the first problem. Load and Parse differ in where the text comes from; both hand a
 * reader to Read, which fills the fields, copies the reader's problems and then runs CheckLayout
 * for the rules that span several fields. LevelBuilder refuses the result when it is not Ok().
 */
#include "content/levels/LevelData.h"

#include "content/common/ContentLimits.h"
#include "engine/data/DataReader.h"

namespace ff {

namespace {

// "data/levels/Level3.json" gives "Level3.json"; Load puts "levels/" in front of that to name the
// file to the reader.
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void LevelData::Pose::Read(DataReader& r) {
  r.Read("position", position, ContentLimits::kWorldCoordinate);
  r.Read("yaw", yaw);
}

void LevelData::Zone::Read(DataReader& r) {
  r.Read("position", position, ContentLimits::kWorldCoordinate);
  r.Read("yaw", yaw);
  r.Read("size", size, ContentLimits::kWorldExtent);
  // CheckLayout later tests whether this was set, because the builder cannot place a zone's walk
  // target without it.
  r.Read("walkTarget", walkTarget, ContentLimits::kLocalOffset);
  r.ReadChoice("marker", marker, {"ring", "particles"});
}

void LevelData::Passenger::Read(DataReader& r) {
  r.Read("position", position, ContentLimits::kWorldCoordinate);
  r.Read("yaw", yaw);
  r.Read("fare", fare);
  r.Read("range", range);
  r.Read("exitSpeed", exitSpeed);
  r.Read("outfit", outfit);
}

void LevelData::Obstacle::Read(DataReader& r) {
  r.Read("template", templatePath);
  r.Read("position", position, ContentLimits::kWorldCoordinate);
  r.Read("yaw", yaw);
}

LevelData LevelData::Read(DataReader& r, std::string name) {
  LevelData d;
  d.name = std::move(name);
  r.Object("start", [&](DataReader& s) { d.start.Read(s); });
  r.Read("trophyLevel", d.trophyLevel);
  r.Object("bonus", [&](DataReader& b) {
    b.Read("isBonusLevel", d.isBonusLevel);
    // Keeps the total at zero or above; INT_MAX adds no limit beyond that of the type.
    b.Read("totalCoins", d.bonusLevelTotalCoins, IntRange{0, INT_MAX});
  });
  r.List<Zone>(
      "zones", d.zones, [](DataReader& z, Zone& zone) { zone.Read(z); }, kMaxZones);
  r.Object("police", [&](DataReader& p) {
    p.Read("active", d.policeActive);
    p.Read("alarmRadius", d.policeAlarmRadius);
    p.List<Pose>(
        "cars", d.police, [](DataReader& c, Pose& pose) { pose.Read(c); }, kMaxPoliceCars);
  });
  r.List<Passenger>(
      "passengers", d.passengers, [](DataReader& p, Passenger& pass) { pass.Read(p); }, kMaxPassengers);
  r.List<Obstacle>(
      "obstacles", d.obstacles, [](DataReader& o, Obstacle& ob) { ob.Read(o); }, kMaxObstacles);
  r.List<Vec3>(
      "coins", d.coins,
      [](DataReader& c, Vec3& pos) { c.Read("position", pos, ContentLimits::kWorldCoordinate); }, kMaxCoins);
  // Must come before CheckLayout, which appends to the same list; assigning afterwards would wipe
  // out its findings.
  d.problems = r.Problems();
  d.CheckLayout();
  return d;
}

LevelData LevelData::Load(const std::string& path, std::string name) {
  // Quiet: a rejected level's problems are logged once, by the builder that refuses it.
  DataReader r = DataReader::FromFile(path, "levels/" + BaseName(path), DataReader::Logging::Quiet);
  return Read(r, std::move(name));
}

LevelData LevelData::Parse(std::string_view text, std::string name, const std::string& fileName) {
  DataReader r = DataReader::FromText(text, fileName, DataReader::Logging::Quiet);
  return Read(r, std::move(name));
}

// An ordinary level with 3 passengers and 2 zones gets a problem, while 3 and 3 passes. A trophy
// level skips that count but needs one zone. Findings are appended, so one pass can report
// several.
void LevelData::CheckLayout() {
  if (!trophyLevel && passengers.size() > zones.size())
    problems.push_back(name + ": " + std::to_string(passengers.size()) + " passengers but " +
                       std::to_string(zones.size()) +
                       " drop-off zones (each passenger needs a zone of its own)");
  if (trophyLevel && zones.empty())
    problems.push_back(name + ": a trophy level needs at least one drop-off zone");
  for (size_t i = 0; i < zones.size(); ++i)
    if (!zones[i].walkTarget)
      problems.push_back(name + ": zone " + std::to_string(i) +
                         " has no walk target (each zone needs a walk target and a marker)");
}

}  // namespace ff
