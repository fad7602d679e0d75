#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"

namespace ff {

class Autopilot;
class Button;
class GameObject;

// What the whole-game pilot did on one day of the game's clock.
struct GameDay {
  int day = 0;
  int levels = 0;
  int completed = 0;
  long long earned = 0;  // coins the game showed as paid: results, the reward popup, daily rewards
  long long spent = 0;   // coins of the prices it paid in the garage
  int owned = 0;         // vehicles owned at the end of the day, as the store has them
  int tasksClaimed = 0;
  int rewardDay = 0;  // the daily-reward day claimed, 0 for none
  int purchases = 0;
  int upgrades = 0;
  int videos = 0;  // rewarded videos shown
  int interstitials = 0;
  int appOpenAds = 0;
  // "day 2: levels 3 (3 complete), coins earned 3400 spent 1500, vehicles owned 2, tasks claimed 1, ..."
  std::string Line() const;
};

// Plays the whole game as a person would, over a number of days of the game's clock: through the loading
// screen and the menu, each day it claims the daily reward, claims the task card's reward when the card
// offers it, watches a rewarded video for free coins, buys every vehicle it can afford and upgrades them in
// the garage, renames the player on the profile page, and plays levels with a vehicle it selected (the level
// autopilot drives them), closing every ad when its close control shows. Between days the window goes to the
// background, the clock moves a day on and the window comes back.
//
// It presses only what a player could press: shown, interactable controls, tapped at their centre; it reads
// the scene to decide. A part of the game that is not there (no garage entries, no task card, no profile
// name field) is skipped with one line saying what it could not find.
class GameAutopilot : public EngineSystem {
 public:
  GameAutopilot(Engine& engine, int days, int levelsPerDay);
  static GameAutopilot& Attach(Engine& engine, int days, int levelsPerDay = kLevelsPerDay);
  static constexpr int kLevelsPerDay = 3;

  // Each day's line when the day ends; notes (parts skipped, disagreements seen) as they happen.
  std::function<void(const GameDay&)> onDay;
  std::function<void(const std::string&)> onNote;

  bool Finished() const { return static_cast<int>(days_.size()) >= dayCount_ && phase_ == Phase::Done; }
  // Each phase has a time limit (seconds of unscaled time): leaving the level scene for the menu, a
  // full-screen ad on screen; the day's levels have the level autopilot's run limit each, with time for
  // their result screens; every step on the menu has its own.
  static constexpr double kLeavingLimit = 30;
  static constexpr double kAdLimit = 120;
  static constexpr double kResultScreenAllowance = 60;

  // Stopped before the last day: a control it needed did not come up, or a phase ran over its time limit.
  // The last note says why and what was on screen.
  bool Stalled() const { return phase_ == Phase::Stalled; }
  bool Done() const { return phase_ == Phase::Done || phase_ == Phase::Stalled; }
  const std::vector<GameDay>& Days() const { return days_; }
  const std::vector<std::string>& Notes() const { return notes_; }

  // The store's totals against what the pilot did: one line per total ("... agree" or "... disagree"),
  // and whether all agree.
  struct Check {
    std::vector<std::string> lines;
    bool ok = true;
  };
  Check FinalCheck() const;

  void Frame() override;
  void SceneLoaded() override;

 private:
  enum class Phase { Menu, Level, Leaving, Done, Stalled };
  enum class Result { Next, Wait, Skip };
  struct Step {
    std::string what;
    std::function<Result()> run;
    double timeout = 20;  // seconds of waiting before the step counts as stuck
  };

  void StartDay();
  void EndDay();
  void Queue(std::string what, std::function<Result()> run, double timeout = 20);
  void QueueFront(std::vector<Step> steps);
  void Note(const std::string& line);
  // Stops with a note saying why and, unless `why` says it already, what is on screen.
  void Stall(const std::string& why, bool describeScreen = true);
  void EnterPhase(Phase phase);
  bool HandleAds();

  // Controls by object name, shown and interactable, under `within` when given.
  Button* Control(const std::string& name, GameObject* within = nullptr) const;
  GameObject* Panel(const std::string& name) const;
  bool Press(Button* b);
  int Coins() const;
  int OwnedVehicles() const;
  bool VehicleOwned(int id) const;
  bool MenuReady() const;

  // The day's activities, as steps.
  void QueueDailyReward();
  void QueueTasks();
  void QueueFreeCoins();
  void QueueGarage();
  void QueueProfile();
  void QueuePlay();
  Result TaskCard();
  // Closes the menu's top panel with its own close control, or Escape.
  void CloseTop();
  GameObject* TopPanel() const;
  Step CloseStep(std::string what);
  // Presses the reward popup's confirm and counts the amount it showed.
  Result ConfirmRewardPopup(const char* what);

  Engine& engine_;
  int dayCount_;
  int levelsPerDay_;
  Autopilot* levels_ = nullptr;
  Phase phase_ = Phase::Menu;
  std::deque<Step> steps_;
  double stepWaited_ = 0;
  double phaseSeconds_ = 0;  // in the current phase
  double adSeconds_ = 0;     // the full-screen ad now up has been on screen
  double pause_ = 0;
  std::vector<GameDay> days_;
  GameDay today_;
  bool dayRunning_ = false;
  bool runStarted_ = false;  // the day's level run has been started from the menu
  int coinsAtRun_ = 0;
  std::vector<std::string> notes_;
  std::vector<std::string> skipped_;  // parts reported missing, reported once each
  bool adWasOn_ = false;
  bool taskPanelOpened_ = false;
  int videosBefore_ = 0;

  // Running totals for the final check.
  long long earned_ = 0, spent_ = 0;
  int purchases_ = 0, upgrades_ = 0, rewardVehicles_ = 0, completedRuns_ = 0, rewardClaims_ = 0;
  int tasksClaimed_ = 0;
  int expectedGifts_ = 0;
  std::string typedName_;
  int startCoins_ = 0, startOwned_ = 0, startPurchases_ = 0, startUpgrades_ = 0, startUnlocked_ = 0;
};

}  // namespace ff
