#pragma once

namespace ff {

// The parameters of the passengers' animators: the bool kTaxiNear and the rest triggers.
struct AnimatorParameters {
  static constexpr const char* kTaxiNear = "TaxiNear";
  static constexpr const char* kRun = "Run";
  static constexpr const char* kSit = "Sit";
  static constexpr const char* kGo = "Go";
  static constexpr const char* kEndRide = "EndRide";
  static constexpr const char* kPanic = "Panic";
  static constexpr const char* kIdle = "Idle";
};

}  // namespace ff
