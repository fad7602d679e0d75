#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/autopilot/RouteFollower.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"

namespace ff {

class Button;
class GameObject;

// One level run played by the autopilot.
struct AutopilotRun {
  int level = -1;  // the level that was played (the fallback level when the stored one could not load)
  bool completed = false;
  float seconds = 0;   // simulated seconds from the level scene's start to the run's end
  int coinsAfter = 0;  // the coin balance when the result screen is up
  // "level 3 complete 41.2 s coins 2480"
  std::string Line() const;
  // {"level":3,"result":"complete","seconds":41.2,"coins":2480}
  std::string Json() const;
};

// A driver that plays the level scene through the player's own input: it presses the instruction panel's
// start control, drives with the axes "Horizontal", "Vertical" and "Handbrake", and presses Next (or Retry)
// on the result screen; it never calls the game's operations itself. It reads the scene to plan: the taxi,
// the waiting passengers, the zone of the passenger on board, the coins of a bonus level. Routes run along
// the park's roads; it stops in pick-up areas and zones and waits while passengers board and get out.
class Autopilot : public EngineSystem {
 public:
  // Plays `runs` level runs in a row, then stops driving.
  explicit Autopilot(int runs);
  static Autopilot& Attach(Engine& engine, int runs);
  // Forgets the runs played so far and plays `runs` more, from the next level scene loaded.
  void Restart(int runs);
  static constexpr const char* kLevelScene = "Gameplay";

  // How the pilot works the controls: the input axes as code sets them; or only key events (held arrows and
  // Space, Return to press the focused control); or only pad events (the stick, the triggers, the
  // handbrake's pad button, A to press the focused control). With keys or a pad it presses Start, Next and an
  // ad's close control through the key focus, as a player without a pointer does.
  enum class Controls { Axes, Keys, Pad };
  Controls controls = Controls::Axes;

  // Called once per finished run (after its result screen came up and before Next is pressed).
  std::function<void(const AutopilotRun&)> onRun;

  bool Finished() const { return static_cast<int>(results_.size()) >= runs_; }
  // A run that has not ended after this many seconds of game time is given up.
  float runLimitSeconds = 600;

  // A run ended without a Next or Retry control to press, or did not end within runLimitSeconds: that run is
  // reported as failed and no more are played.
  bool Stalled() const { return stalled_; }
  // Why the pilot stopped and what was on screen then; empty unless Stalled().
  const std::string& StallReason() const { return stallReason_; }
  // What a player sees now, for reports of a stall: the scene, the full-screen ad if one shows, the shown
  // texts and the shown controls that can be pressed.
  static std::string OnScreen(Engine& engine);
  // Nothing more will happen: every run played, or stalled.
  bool Done() const { return Finished() || stalled_; }
  const std::vector<AutopilotRun>& Results() const { return results_; }
  // What the pilot is doing now, for logs and tests: "waiting", "start", "pickup", "boarding", "deliver",
  // "dropping", "trophy", "coins", "ended", "stalled".
  const std::string& Activity() const { return activity_; }

  void PhysicsStep(float fixedStep) override;
  void Frame() override;
  void SceneLoaded() override;

 private:
  struct Target {
    const void* key = nullptr;  // what the route leads to
    Vec3 point;
    float endKmh = 0;
  };
  void Plan();
  bool ChooseTarget(Target& out);
  void SetTarget(const Target& t);
  void Drive(const DriveCommand& c);
  // Keeps a finished run among the results, logs it and tells onRun.
  void Record(const AutopilotRun& run);
  void Stall(Engine& engine, const std::string& why);
  // Presses the focused control with the confirm key or button of the controls in use, at most twice a
  // second.
  void PressFocused();
  void HoldKey(const char* key, bool down);
  static Button* ActiveButton(Engine& engine, const char* name);

  int runs_;
  std::vector<AutopilotRun> results_;
  std::string activity_ = "waiting";
  RouteFollower follower_;
  Target target_;
  bool hasTarget_ = false;
  bool startPressed_ = false;
  bool runEnded_ = false;
  bool recorded_ = false;
  bool stalled_ = false;
  std::string stallReason_;
  float runSeconds_ = 0;
  float endedFor_ = 0;
  float stuckFor_ = 0;
  float reverseFor_ = 0;
  float lastSteer_ = 0;
  int level_ = -1;
  // The level's passengers and coins, gathered once per run.
  bool gathered_ = false;
  std::vector<Ref<class PassengerController>> passengers_;
  std::vector<Ref<class CoinPickup>> coins_;
  float planIn_ = 0;       // seconds until the next look at the scene
  bool released_ = false;  // the controls were let go after the last run
  float pressIn_ = 0;      // seconds until the focused control may be pressed again
  // Share of a held key left over from earlier steps: a key held on some steps stands for a partial push.
  float steerDuty_ = 0, throttleDuty_ = 0;
};

}  // namespace ff
