#pragma once

namespace ff {

// Frame clock of the engine. The engine loop advances it; game code reads it. The time scale is global: 0
// stops physics steps, scaled waits and every movement that uses the scaled frame time.
class Time {
 public:
  static constexpr float FixedStep = 0.02f;

  // The scaled frame time; inside a physics step, the fixed step.
  static float DeltaTime() { return inPhysicsStep_ ? FixedStep : delta_; }
  static float UnscaledDeltaTime() { return unscaledDelta_; }
  static float Scale() { return scale_; }
  static void SetScale(float s) { scale_ = s < 0 ? 0 : s; }
  // While held (something covers the whole game, as a full-screen ad does), scaled time stands still whatever
  // the scale; the scale itself keeps the value the game set, so a pause set meanwhile is kept.
  static bool Held() { return held_; }
  static void SetHeld(bool held) { held_ = held; }
  // Scaled and unscaled seconds since the engine started.
  static double SinceStart() { return sinceStart_; }
  static double UnscaledSinceStart() { return unscaledSinceStart_; }
  static long long FrameCount() { return frameCount_; }
  static bool InPhysicsStep() { return inPhysicsStep_; }

  // Engine side.
  static void Reset();
  static void BeginFrame(float unscaledDt);
  static void SetInPhysicsStep(bool v) { inPhysicsStep_ = v; }

 private:
  static inline float delta_ = 0, unscaledDelta_ = 0, scale_ = 1;
  static inline double sinceStart_ = 0, unscaledSinceStart_ = 0;
  static inline long long frameCount_ = 0;
  static inline bool inPhysicsStep_ = false;
  static inline bool held_ = false;
};

}  // namespace ff
