#include "platform/vehicle/ChassisTuning.h"

#include "engine/data/DataReader.h"

namespace ff {

namespace {

// A mass, wheel radius or suspension travel of zero or less cannot be simulated.
void ReadPositive(DataReader& r, const char* field, float& out) {
  float v = out;
  if (!r.Read(field, v)) return;
  if (v > 0)
    out = v;
  else
    r.Problem(field, "positive");
}

}  // namespace

void ChassisTuning::Read(DataReader& r) {
  ReadPositive(r, "mass", mass);
  r.Read("centerOfMass", centerOfMass, FloatRange{-kMaxCenterOffset, kMaxCenterOffset});
  ReadPositive(r, "wheelRadius", wheelRadius);
  ReadPositive(r, "suspensionDistance", suspensionDistance);
  r.Read("spring", spring);
  r.Read("damper", damper);
  r.Read("forwardGrip", forwardGrip);
  r.Read("sidewaysGrip", sidewaysGrip);
}

}  // namespace ff
