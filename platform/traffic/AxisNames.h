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
  // The pause keys, in [0, 1]: a press pauses a running level or resumes a paused one.
  static constexpr const char* kPause = "Pause";
};

// The actions a player may bind again, each one side of an axis above (the controls page lists them by these
// ids).
struct ActionNames {
  static constexpr const char* kSteerLeft = "steerLeft";
  static constexpr const char* kSteerRight = "steerRight";
  static constexpr const char* kDrive = "drive";
  static constexpr const char* kBrake = "brake";
  static constexpr const char* kReverse = "reverse";
  static constexpr const char* kHandbrake = "handbrake";
  static constexpr const char* kPause = "pause";
};

}  // namespace ff
