/*
 * Fills a car's tuning from content data, the chassis fields first and then the driving ones. Read
 * changes the tuning in place and leaves problems on the reader, while FromJson wraps it to make
 * the change all or nothing.
 */
#include "platform/vehicle/CarTuning.h"

#include "engine/data/DataReader.h"

namespace ff {

void CarTuning::Read(DataReader& r) {
  ChassisTuning::Read(r);
  r.Read("motorTorque", motorTorque);
  r.Read("reverseTorque", reverseTorque);
  r.Read("brakeTorque", brakeTorque);
  r.Read("handbrakeTorque", handbrakeTorque);
  r.Read("topSpeed", topSpeed);
  r.Read("reverseTopSpeed", reverseTopSpeed);
  r.Read("maxSteerAngle", maxSteerAngle);
  r.Read("highSpeedSteerAngle", highSpeedSteerAngle);
  r.Read("steerSpeed", steerSpeed);
  r.Read("downforce", downforce);
  r.Read("reverseDelay", reverseDelay, FloatRange{0, 10});
  r.Read("stopAssistBrake", stopAssistBrake, FloatRange{0, 1});
}

bool CarTuning::FromJson(std::string_view text, CarTuning& t, std::string& error) {
  DataReader r = DataReader::FromText(text, "car tuning", DataReader::Logging::Quiet);
  // Reading goes into a copy that starts from the caller's values, so absent fields keep them and
  // a failure halfway leaves the caller's tuning untouched.
  CarTuning read = t;
  read.Read(r);
  if (!r.Ok()) {
    error.clear();
    for (const std::string& p : r.Problems()) error += (error.empty() ? "" : "; ") + p;
    return false;
  }
  t = read;
  return true;
}

}  // namespace ff
