/*
 * Fills a car's tuning from content data, field by field, over the values the tuning already
 * holds. FromJson runs Read on a copy and hands the copy back when the reader reports no problem,
 * so a caller gets the whole new tuning or keeps the old one.
 */
#include "platform/vehicle/CarTuning.h"

#include "engine/data/DataReader.h"

namespace ff {

namespace {

// A mass or wheel radius of zero or less cannot be simulated.
void ReadPositive(DataReader& r, const char* field, float& out) {
  float v = out;
  if (!r.Read(field, v)) return;
  // Not-a-number fails this comparison too, so it is reported and `out` keeps its value.
  if (v > 0)
    out = v;
  else
    r.Problem(field, "positive");
}

}  // namespace

void CarTuning::Read(DataReader& r) {
  ReadPositive(r, "mass", mass);
  r.Read("centerOfMass", centerOfMass, FloatRange{-kMaxCenterOffset, kMaxCenterOffset});
  r.Read("motorTorque", motorTorque);
  r.Read("reverseTorque", reverseTorque);
  r.Read("brakeTorque", brakeTorque);
  r.Read("handbrakeTorque", handbrakeTorque);
  r.Read("topSpeed", topSpeed);
  r.Read("reverseTopSpeed", reverseTopSpeed);
  r.Read("maxSteerAngle", maxSteerAngle);
  r.Read("highSpeedSteerAngle", highSpeedSteerAngle);
  r.Read("steerSpeed", steerSpeed);
  ReadPositive(r, "wheelRadius", wheelRadius);
  r.Read("suspensionDistance", suspensionDistance);
  r.Read("spring", spring);
  r.Read("damper", damper);
  r.Read("forwardGrip", forwardGrip);
  r.Read("sidewaysGrip", sidewaysGrip);
  r.Read("downforce", downforce);
  r.Read("reverseDelay", reverseDelay, FloatRange{0, 10});
  r.Read("stopAssistBrake", stopAssistBrake, FloatRange{0, 1});
}

bool CarTuning::FromJson(std::string_view text, CarTuning& t, std::string& error) {
  DataReader r = DataReader::FromText(text, "car tuning", DataReader::Logging::Quiet);
  CarTuning read = t;
  read.Read(r);
  if (!r.Ok()) {
    error.clear();
    // The separator depends on `error` being empty, hence the clear above; two problems come out
    // as "first; second".
    for (const std::string& p : r.Problems()) error += (error.empty() ? "" : "; ") + p;
    return false;
  }
  t = read;
  return true;
}

}  // namespace ff
