#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace ff {

// Kills a running game over and over and checks its preference store after each kill.
//
// Each round starts the game headless in automation mode on one data folder, streams preference writes (int,
// float and string keys from a small pool) mixed with frames of play, and SIGKILLs it at a random moment:
// during start-up (one round in six), while a write is being committed, or between frames. A write counts as
// acknowledged once the game's reply to it was read, also when the reply is read after the kill. After each
// kill the store must open without being moved aside, pass SQLite's integrity check and hold, for every key,
// its last acknowledged value or a value from a write still in flight at the kill.
//
// Every other round is a menu round instead: the soak gives the store a million coins and a garage with only
// the first vehicle owned and no upgrades, starts the game in the menu, moves its clock a day on and presses
// the menu's controls at random (garage entries, buy, upgrade, the daily reward's claim, the profile's name
// field and its save control), killing it in the middle. After the kill, every change to the store must be
// explained by whole purchases (coins taken and vehicle owned, purchase counters raised), whole upgrades
// (coins taken and all four stats one step up, upgrade counters raised), at most one whole claim (the
// calendar's day and its coins or vehicle) and a name that was typed whole.
//
// Of every four rounds, one of the menu rounds is a task round and one of the others a level round. A task
// round makes every task claimable and presses the task card's claim and the reward popup's confirm; every
// lowered counter must be explained by whole claims of the listed tasks whose rewards are in the coins or
// still owed, and a reward owed by the previous round is paid once when the menu opens. A level round starts
// a level, ends it as completed or failed and presses the result screen's upgrade; the level end must be
// stored whole (progress, the highest progress, run count, streaks, experience and its coins) or not at all,
// and every upgrade must take its price and raise all four stats together.
class SaveSoak {
 public:
  struct Options {
    std::string game;    // the fossilfares executable
    std::string folder;  // data folder of the game (the caller makes and removes it)
    int kills = 50;
    uint64_t seed = 1;
    int maxKillDelayMs = 400;  // most kills fall uniformly within this time after the game's first reply
    int keysPerKind = 16;
    int maxInFlight = 6;  // commands sent ahead of their replies
    std::string scene;    // start scene; empty: the game's first scene
    std::string content;  // the game's content folder, for prices and rewards; empty: no menu rounds
  };
  // Menu actions that write the store, for the kill counts.
  enum Action { kPurchase, kUpgrade, kClaim, kName, kTaskClaim, kLevelEnd, kResultUpgrade, kActions };
  enum class RoundKind { kPrefs, kMenu, kTasks, kLevel };
  static const char* ActionName(int action);
  struct Report {
    int kills = 0;
    long long acknowledged = 0;   // writes whose reply came back
    long long checkedValues = 0;  // key values compared after the kills
    int killsDuringStartUp = 0;   // kills before the game's first reply
    int menuKills = 0;
    // Kills while a press of that kind was sent and not answered, and the store changes of that kind checked.
    int killedDuring[kActions] = {};
    int checkedWhole[kActions] = {};
    std::vector<std::string> notes;  // parts of the menu not found
    std::vector<std::string> failures;
    bool Ok() const { return failures.empty() && kills > 0; }
  };

  explicit SaveSoak(Options options);
  Report Run();

 private:
  using Value = std::variant<int, float, std::string>;
  struct KeyState {
    std::optional<Value> durable;  // acknowledged, or read back after a kill
    std::vector<Value> inFlight;   // sent after that and not acknowledged
  };
  struct Command {
    std::string line;
    std::string key;  // empty for frames of play
    Value value;
    int action = -1;  // a menu action, or -1
  };
  struct TaskDef {
    std::string counter;  // the key its claim lowers
    int need = 1, reward = 0;
  };
  // What a task round or a level round may change.
  struct ProgressState {
    int coins = 0, owed = 0, unlocked = 0, highest = 0, runs = 0, streak = 0, localStreak = 0, xp = 0;
    int questCoins = 0;
    std::map<std::string, int> counters;
    std::vector<int> stats;  // the selected vehicle's upgrade keys and stats
  };
  struct Vehicle {
    int id = 0, price = 0, upgradePrice = 0, minSpecs = 0;
  };
  // What a menu round may change, read from the store before and after it.
  struct MenuState {
    int coins = 0, purchases = 0, softPurchases = 0, upgrades = 0, softUpgrades = 0;
    int lastClaimDay = 0, lastClaimed = 0, owed = 0;
    std::string name;
    std::vector<int> owned;
    std::vector<std::vector<int>> stats;  // per vehicle: health, damage, attack speed, range
  };
  bool LoadMenuContent(Report& report);
  MenuState ReadMenuState(class PreferenceStore& store) const;
  void PrepareMenuRound();
  Command NextMenuCommand(long long seq);
  bool RunMenuRound(int round, Report& report);
  bool RunRoundOf(int round, Report& report, RoundKind kind);
  ProgressState ReadProgress() const;
  void PrepareProgressRound(RoundKind kind);
  Command NextTaskCommand();
  Command NextLevelCommand();
  void CheckTasks(int round, const ProgressState& before, Report& report);
  void CheckLevel(int round, const ProgressState& before, Report& report);
  void CheckMenu(int round, const MenuState& before, const std::vector<std::string>& names, Report& report);

  Command NextCommand(int round, long long seq);
  // One round: start, stream, kill; false with a failure when the game could not be driven at all.
  bool RunRound(int round, Report& report);
  // Takes the game's reply line to a command: a write it acknowledges becomes durable.
  void Acknowledge(const Command& c, const std::string& line, Report& report, int round);
  // Checks the store after a kill and makes what it holds the new durable state.
  void Check(int round, Report& report);
  void Fail(Report& report, int round, const std::string& what);

  Options o_;
  std::mt19937_64 rng_;
  std::map<std::string, KeyState> keys_;
  std::vector<Vehicle> vehicles_;
  std::vector<int> rewardAmounts_;  // per calendar day; 0 gives a vehicle
  std::vector<TaskDef> tasks_;
  int claimPresses_ = 0;  // task claims sent in the round
  bool levelEnded_ = false;
  bool menuRounds_ = false;
  int menuRound_ = 0;
  std::string nameField_, nameSave_;  // the profile page's name field and save control, when found
  std::vector<std::string> typedNames_;
  bool pathMissingNoted_[kActions] = {};
  int answered_[kActions] = {};
};

}  // namespace ff
