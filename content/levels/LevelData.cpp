#include "content/levels/LevelData.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace ff {

namespace {

using json = nlohmann::json;

// Reads fields of one JSON object; absent fields keep the caller's value, wrong types become problems.
class Reader {
 public:
  Reader(const json& node, std::string where, std::vector<std::string>& problems)
      : node_(node), where_(std::move(where)), problems_(problems) {}

  const json* Field(std::string_view name) const {
    if (!node_.is_object()) return nullptr;
    auto it = node_.find(name);
    return it == node_.end() ? nullptr : &*it;
  }
  void Wrong(std::string_view name, std::string_view expected) {
    problems_.push_back(where_ + "." + std::string(name) + ": expected " + std::string(expected));
  }
  void Read(std::string_view name, float& out) {
    if (const json* f = Field(name)) {
      if (f->is_number())
        out = f->get<float>();
      else
        Wrong(name, "a number");
    }
  }
  void Read(std::string_view name, int& out) {
    if (const json* f = Field(name)) {
      if (f->is_number_integer())
        out = f->get<int>();
      else
        Wrong(name, "a whole number");
    }
  }
  void Read(std::string_view name, bool& out) {
    if (const json* f = Field(name)) {
      if (f->is_boolean())
        out = f->get<bool>();
      else
        Wrong(name, "true or false");
    }
  }
  void Read(std::string_view name, std::string& out) {
    if (const json* f = Field(name)) {
      if (f->is_string())
        out = f->get<std::string>();
      else
        Wrong(name, "a string");
    }
  }
  bool ReadVec(const json& f, Vec3& out) {
    if (!f.is_array() || f.size() != 3) return false;
    for (auto& v : f)
      if (!v.is_number()) return false;
    out = Vec3(f[0].get<float>(), f[1].get<float>(), f[2].get<float>());
    return true;
  }
  void Read(std::string_view name, Vec3& out) {
    if (const json* f = Field(name))
      if (!ReadVec(*f, out)) Wrong(name, "[x, y, z]");
  }
  void Read(std::string_view name, std::optional<Vec3>& out) {
    if (const json* f = Field(name)) {
      Vec3 v;
      if (ReadVec(*f, v))
        out = v;
      else
        Wrong(name, "[x, y, z]");
    }
  }
  template <class F>
  void Object(std::string_view name, F visit) {
    if (const json* f = Field(name)) {
      if (!f->is_object()) return Wrong(name, "an object");
      Reader r(*f, where_ + "." + std::string(name), problems_);
      visit(r);
    }
  }
  template <class T, class F>
  void List(std::string_view name, std::vector<T>& out, F readOne) {
    const json* f = Field(name);
    if (!f) return;
    if (!f->is_array()) return Wrong(name, "a list");
    out.clear();
    for (size_t i = 0; i < f->size(); ++i) {
      Reader r((*f)[i], where_ + "." + std::string(name) + "[" + std::to_string(i) + "]", problems_);
      T item{};
      readOne(r, item);
      out.push_back(std::move(item));
    }
  }
  void ReadPose(LevelData::Pose& p) {
    Read("position", p.position);
    Read("yaw", p.yaw);
  }

 private:
  const json& node_;
  std::string where_;
  std::vector<std::string>& problems_;
};

}  // namespace

LevelData LevelData::Load(const std::string& path, std::string name) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LevelData d;
    d.name = std::move(name);
    d.problems.push_back(path + ": cannot be read");
    return d;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), std::move(name), path);
}

LevelData LevelData::Parse(std::string_view text, std::string name, const std::string& fileName) {
  LevelData d;
  d.name = std::move(name);
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    d.problems.push_back(fileName + ": not a JSON object");
    return d;
  }
  Reader r(root, fileName, d.problems);
  r.Object("start", [&](Reader& s) { s.ReadPose(d.start); });
  r.Read("trophyLevel", d.trophyLevel);
  r.Object("bonus", [&](Reader& b) {
    b.Read("isBonusLevel", d.isBonusLevel);
    b.Read("totalCoins", d.bonusLevelTotalCoins);
  });
  r.List("zones", d.zones, [](Reader& z, Zone& zone) {
    z.Read("position", zone.position);
    z.Read("yaw", zone.yaw);
    z.Read("size", zone.size);
    z.Read("walkTarget", zone.walkTarget);
    z.Read("marker", zone.marker);
    if (zone.marker != "ring" && zone.marker != "particles") z.Wrong("marker", "\"ring\" or \"particles\"");
  });
  r.Object("police", [&](Reader& p) {
    p.Read("active", d.policeActive);
    p.Read("alarmRadius", d.policeAlarmRadius);
    p.List("cars", d.police, [](Reader& c, Pose& pose) { c.ReadPose(pose); });
  });
  r.List("passengers", d.passengers, [](Reader& p, Passenger& pass) {
    p.Read("position", pass.position);
    p.Read("yaw", pass.yaw);
    p.Read("fare", pass.fare);
    p.Read("range", pass.range);
    p.Read("exitSpeed", pass.exitSpeed);
    p.Read("outfit", pass.outfit);
  });
  r.List("obstacles", d.obstacles, [](Reader& o, Obstacle& ob) {
    o.Read("template", ob.templatePath);
    o.Read("position", ob.position);
    o.Read("yaw", ob.yaw);
  });
  r.List("coins", d.coins, [](Reader& c, Vec3& pos) { c.Read("position", pos); });
  d.CheckLayout();
  return d;
}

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
