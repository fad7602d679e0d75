#pragma once

namespace ff {

// Names of the input axes. The keyboard, the gamepad and on-screen hold controls feed the first two, in
// [-1, 1]; the handbrake axis, in [0, 1], is fed by whoever binds a control to it.
struct AxisNames {
  // Steering: left -1, right +1.
  static constexpr const char* kHorizontal = "Horizontal";
  // Throttle: forward +1, brake and reverse -1.
  static constexpr const char* kVertical = "Vertical";
  static constexpr const char* kHandbrake = "Handbrake";
  // Backing up, in [0, 1]: reverses at once from a standstill, where the brake input first holds the car.
  static constexpr const char* kReverse = "Reverse";
};

}  // namespace ff
