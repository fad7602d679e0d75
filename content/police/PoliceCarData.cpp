#include "content/police/PoliceCarData.h"

#include <algorithm>

#include "content/scenes/DataReader.h"

namespace ff {
namespace {

PoliceCarData Read(DataReader r, std::vector<std::string>* problems) {
  PoliceCarData d;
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
  r.Object("look", [&](DataReader& l) {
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
  if (problems) *problems = r.Problems();
  return d;
}

}  // namespace

PoliceCarData PoliceCarData::Load(const std::string& path, std::vector<std::string>* problems) {
  return Read(DataReader::FromFile(path), problems);
}

PoliceCarData PoliceCarData::FromText(const std::string& text, const std::string& fileName,
                                      std::vector<std::string>* problems) {
  return Read(DataReader::FromText(text, fileName), problems);
}

}  // namespace ff
