/*
 * Reads the police car's values from a file or from text. Both entry points create a reader and
 * pass it to ReadFile, which calls Read and hands the reader's problems to a caller that asked for
 * them. Read takes the chassis fields, then the car's own, and corrects the ranges last.
 */
#include "content/police/PoliceCarData.h"

#include <algorithm>

#include "engine/data/DataReader.h"

namespace ff {

namespace {

PoliceCarData ReadFile(DataReader& r, std::vector<std::string>* problems) {
  PoliceCarData d;
  d.Read(r);
  // Replaces whatever the caller's list held before; it does not append.
  if (problems) *problems = r.Problems();
  return d;
}

}  // namespace

void PoliceCarData::Read(DataReader& r) {
  ChassisTuning::Read(r);
  r.Read("throttle", throttle);
  r.Read("linearDamping", linearDamping);
  r.Read("angularDamping", angularDamping);
  r.Read("bodySize", bodySize, FloatRange{0, kMaxBodySize});
  r.Read("sideSensorYaw", sideSensorYaw);
  r.Object("look", [&](DataReader& l) {
    l.Read("body", body);
    l.Read("lower", lower);
    l.Read("glass", glass);
    l.Read("trim", trim);
    l.Read("redLight", redLight);
    l.Read("blueLight", blueLight);
  });
  // These corrections add no problem to the reader. A mass of 0 becomes 1, a damping of 1.5
  // becomes 0.99, and a body length of 0, which the reader's range accepts, becomes 1.
  mass = std::max(mass, 1.0f);
  linearDamping = std::clamp(linearDamping, 0.0f, 0.99f);
  angularDamping = std::clamp(angularDamping, 0.0f, 0.99f);
  wheelRadius = std::max(wheelRadius, 0.05f);
  suspensionDistance = std::max(suspensionDistance, 0.01f);
  bodySize = {std::max(bodySize.x, 0.5f), std::max(bodySize.y, 0.3f), std::max(bodySize.z, 1.0f)};
}

PoliceCarData PoliceCarData::Load(const std::string& path, std::vector<std::string>* problems) {
  DataReader r = DataReader::FromFile(path);
  return ReadFile(r, problems);
}

PoliceCarData PoliceCarData::FromText(const std::string& text, const std::string& fileName,
                                      std::vector<std::string>* problems) {
  DataReader r = DataReader::FromText(text, fileName);
  return ReadFile(r, problems);
}

}  // namespace ff
