#include "content/police/PoliceCarData.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace ff {
namespace {

using json = nlohmann::json;

// Reads fields of one JSON object into the values already there: absent fields keep them, a wrong type keeps
// them and adds a problem naming the file and the field.
class Fields {
 public:
  Fields(const json& node, std::string where, std::vector<std::string>& problems)
      : node_(node), where_(std::move(where)), problems_(problems) {}

  void Read(const char* name, float& out) {
    if (const json* f = Field(name)) {
      if (f->is_number())
        out = f->get<float>();
      else
        Wrong(name, "a number");
    }
  }
  void Read(const char* name, Vec3& out) {
    const json* f = Field(name);
    if (!f) return;
    if (f->is_array() && f->size() == 3 && (*f)[0].is_number() && (*f)[1].is_number() && (*f)[2].is_number())
      out = Vec3((*f)[0].get<float>(), (*f)[1].get<float>(), (*f)[2].get<float>());
    else
      Wrong(name, "[x, y, z]");
  }
  void Read(const char* name, Color& out) {
    const json* f = Field(name);
    if (!f) return;
    std::optional<Color> c = f->is_string() ? Color::FromHex(f->get<std::string>()) : std::nullopt;
    if (c)
      out = *c;
    else
      Wrong(name, "a colour \"#rrggbb\"");
  }
  template <class F>
  void Object(const char* name, F visit) {
    const json* f = Field(name);
    if (!f) return;
    if (!f->is_object()) return Wrong(name, "an object");
    Fields inner(*f, where_ + "." + name, problems_);
    visit(inner);
  }

 private:
  const json* Field(const char* name) const {
    if (!node_.is_object()) return nullptr;
    auto it = node_.find(name);
    return it == node_.end() ? nullptr : &*it;
  }
  void Wrong(const char* name, const char* expected) {
    problems_.push_back(where_ + "." + name + ": expected " + expected);
  }

  const json& node_;
  std::string where_;
  std::vector<std::string>& problems_;
};

PoliceCarData Read(const json& root, const std::string& fileName, std::vector<std::string>& problems) {
  PoliceCarData d;
  if (!root.is_object()) {
    problems.push_back(fileName + ": expected an object");
    return d;
  }
  Fields r(root, fileName, problems);
  r.Read("throttle", d.throttle);
  r.Read("mass", d.mass);
  r.Read("linearDamping", d.linearDamping);
  r.Read("angularDamping", d.angularDamping);
  r.Read("centerOfMass", d.centerOfMass);
  r.Read("bodySize", d.bodySize);
  r.Read("wheelRadius", d.wheelRadius);
  r.Read("suspensionDistance", d.suspensionDistance);
  r.Read("spring", d.spring);
  r.Read("damper", d.damper);
  r.Read("forwardGrip", d.forwardGrip);
  r.Read("sidewaysGrip", d.sidewaysGrip);
  r.Read("sideSensorYaw", d.sideSensorYaw);
  r.Object("look", [&](Fields& l) {
    l.Read("body", d.body);
    l.Read("lower", d.lower);
    l.Read("glass", d.glass);
    l.Read("trim", d.trim);
    l.Read("redLight", d.redLight);
    l.Read("blueLight", d.blueLight);
  });
  d.mass = std::max(d.mass, 1.0f);
  d.linearDamping = std::clamp(d.linearDamping, 0.0f, 0.99f);
  d.angularDamping = std::clamp(d.angularDamping, 0.0f, 0.99f);
  d.wheelRadius = std::max(d.wheelRadius, 0.05f);
  d.suspensionDistance = std::max(d.suspensionDistance, 0.01f);
  d.bodySize = {std::max(d.bodySize.x, 0.5f), std::max(d.bodySize.y, 0.3f), std::max(d.bodySize.z, 1.0f)};
  return d;
}

PoliceCarData Finish(PoliceCarData d, std::vector<std::string>& found, std::vector<std::string>* problems) {
  for (const std::string& p : found) Log::Warning(p);
  if (problems) *problems = found;
  return d;
}

}  // namespace

PoliceCarData PoliceCarData::Load(const std::string& path, std::vector<std::string>* problems) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> found;
  if (!in) {
    found.push_back(path + ": cannot be read; the police car keeps its built-in values");
    return Finish(PoliceCarData{}, found, problems);
  }
  std::stringstream text;
  text << in.rdbuf();
  return FromText(text.str(), path, problems);
}

PoliceCarData PoliceCarData::FromText(const std::string& text, const std::string& fileName,
                                      std::vector<std::string>* problems) {
  std::vector<std::string> found;
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    found.push_back(fileName + ": not valid JSON; the police car keeps its built-in values");
    return Finish(PoliceCarData{}, found, problems);
  }
  PoliceCarData d = Read(root, fileName, found);
  return Finish(d, found, problems);
}

}  // namespace ff
