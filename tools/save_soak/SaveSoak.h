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
  };
  struct Report {
    int kills = 0;
    long long acknowledged = 0;   // writes whose reply came back
    long long checkedValues = 0;  // key values compared after the kills
    int killsDuringStartUp = 0;   // kills before the game's first reply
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
  };

  Command NextCommand(int round, long long seq);
  // One round: start, stream, kill; false with a failure when the game could not be driven at all.
  bool RunRound(int round, Report& report);
  void Acknowledge(const Command& c, const std::string& reply, Report& report, int round);
  // Checks the store after a kill and makes what it holds the new durable state.
  void Check(int round, Report& report);
  void Fail(Report& report, int round, const std::string& what);

  Options o_;
  std::mt19937_64 rng_;
  std::map<std::string, KeyState> keys_;
};

}  // namespace ff
