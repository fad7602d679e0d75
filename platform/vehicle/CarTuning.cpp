#include "platform/vehicle/CarTuning.h"

#include <nlohmann/json.hpp>

namespace ff {

namespace {

bool ReadFloat(const nlohmann::json& j, const char* key, float& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number()) {
    error = std::string("field \"") + key + "\" must be a number";
    return false;
  }
  out = it->get<float>();
  return true;
}

bool ReadVec3(const nlohmann::json& j, const char* key, Vec3& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
      !(*it)[2].is_number()) {
    error = std::string("field \"") + key + "\" must be an array of three numbers";
    return false;
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  return true;
}

}  // namespace

bool CarTuning::FromJson(std::string_view text, CarTuning& t, std::string& error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "car tuning is not a JSON object";
    return false;
  }
  CarTuning r = t;
  bool ok =
      ReadFloat(j, "mass", r.mass, error) && ReadVec3(j, "centerOfMass", r.centerOfMass, error) &&
      ReadFloat(j, "motorTorque", r.motorTorque, error) &&
      ReadFloat(j, "reverseTorque", r.reverseTorque, error) &&
      ReadFloat(j, "brakeTorque", r.brakeTorque, error) &&
      ReadFloat(j, "handbrakeTorque", r.handbrakeTorque, error) &&
      ReadFloat(j, "topSpeed", r.topSpeed, error) &&
      ReadFloat(j, "reverseTopSpeed", r.reverseTopSpeed, error) &&
      ReadFloat(j, "maxSteerAngle", r.maxSteerAngle, error) &&
      ReadFloat(j, "highSpeedSteerAngle", r.highSpeedSteerAngle, error) &&
      ReadFloat(j, "steerSpeed", r.steerSpeed, error) && ReadFloat(j, "wheelRadius", r.wheelRadius, error) &&
      ReadFloat(j, "suspensionDistance", r.suspensionDistance, error) &&
      ReadFloat(j, "spring", r.spring, error) && ReadFloat(j, "damper", r.damper, error) &&
      ReadFloat(j, "forwardGrip", r.forwardGrip, error) &&
      ReadFloat(j, "sidewaysGrip", r.sidewaysGrip, error) && ReadFloat(j, "downforce", r.downforce, error);
  if (!ok) return false;
  if (!(r.mass > 0)) {
    error = "field \"mass\" must be positive";
    return false;
  }
  if (!(r.wheelRadius > 0)) {
    error = "field \"wheelRadius\" must be positive";
    return false;
  }
  t = r;
  return true;
}

}  // namespace ff
