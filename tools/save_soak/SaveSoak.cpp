/*
 * Starts the game again and again on one data folder, streams commands to it through a pipe, kills
 * it at a random moment and then checks what its store holds. Plain preference rounds compare each
 * key with a model of acknowledged and in-flight writes, which is carried from round to round.
 * Menu, task and level rounds first put the store in a known state and read it, and after the kill
 * test whether the differences add up to whole actions. Run chooses the kind of each round and
 * keeps the order: prepare, read the state before, play and kill, check. A round that cannot be
 * played to its kill ends the soak.
 */
#include "tools/save_soak/SaveSoak.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/readers/DailyRewardsData.h"
#include "content/readers/TasksData.h"
#include "content/vehicles/VehicleData.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/PreferenceTransaction.h"

// Handed to posix_spawn, so the game runs with this process's environment.
extern char** environ;

namespace ff {
namespace {

using Clock = std::chrono::steady_clock;

// Names the type along with the value, so a failure message tells int 1 from float 1. Nine
// significant digits tell any two different floats apart.
std::string Describe(const std::variant<int, float, std::string>& v) {
  char buf[64];
  switch (v.index()) {
    case 0:
      return "int " + std::to_string(std::get<int>(v));
    case 1:
      std::snprintf(buf, sizeof buf, "float %.9g", double(std::get<float>(v)));
      return buf;
    default:
      return "string \"" + std::get<std::string>(v) + "\"";
  }
}

// A started game with its standard input and output on pipes (standard error to a log file).
struct Game {
  // -1 stands for no process; Kill relies on it to do nothing the second time.
  pid_t pid = -1;
  // The end of the game's standard input that this side writes to.
  int in = -1;
  // The end of the game's standard output that this side reads from.
  int out = -1;

  // Returns false with both pipes closed again and pid at -1, so the caller can simply call it
  // once more on the same object.
  bool Start(const SaveSoak::Options& o, const std::string& errLog) {
    int toChild[2], fromChild[2];
    // Close-on-exec keeps this side's pipe ends out of the game. The copies made by dup2 below do
    // not carry the flag, so the game keeps exactly its standard input and output.
    if (pipe2(toChild, O_CLOEXEC) != 0) return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
      close(toChild[0]);
      close(toChild[1]);
      return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&fa, fromChild[1], STDOUT_FILENO);
    // Appending keeps the error output of earlier rounds, since all rounds share one log.
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<std::string> args = {o.game, "--headless", "--automation", "--data-dir", o.folder};
    if (!o.scene.empty()) {
      args.push_back("--scene");
      args.push_back(o.scene);
    }
    // These pointers lead into the strings of args, so args must not change from here until the
    // spawn has returned.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid, o.game.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The child's ends are closed here once it has its own copies. If this side kept the output's
    // write end open, reading would not report the end of the stream when the game exits.
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
      close(toChild[1]);
      close(fromChild[0]);
      pid = -1;
      return false;
    }
    in = toChild[1];
    out = fromChild[0];
    // Neither side may block: a full input pipe would stop this loop from reading replies, while
    // the game might be waiting for those very replies to be read.
    fcntl(in, F_SETFL, fcntl(in, F_GETFL) | O_NONBLOCK);
    fcntl(out, F_SETFL, fcntl(out, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // SIGKILL cannot be caught, so the game gets no chance to finish a write or close its store.
  // Waiting for the process makes sure it is gone before the store is opened here. The output pipe
  // stays open, because replies already in it are still to be read.
  void Kill() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      pid = -1;
    }
    if (in >= 0) close(in);
    in = -1;
  }

  // Covers the early returns of a round, which would otherwise leave the game running on the
  // folder.
  ~Game() {
    Kill();
    if (out >= 0) close(out);
  }
};

// SQLite's own check of every page and index: true when it reports exactly "ok".
bool IntegrityOk(const std::string& path, std::string& detail) {
  // Opened for writing because SQLite may first have to roll back or replay what the killed game
  // left beside the file. Without the create flag, a missing file is an error and not a new empty
  // database.
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    detail = std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "out of memory");
    // SQLite can hand out a handle even when opening fails, so it is closed on this path too.
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
    // A sound database gives the single row "ok". Anything else is collected in detail, and a
    // second row fails the check even if the first was "ok".
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      std::string line = t ? reinterpret_cast<const char*>(t) : "";
      if (rows++ == 0) ok = line == "ok";
      if (line != "ok") detail += line + "; ";
    }
    ok = ok && rows == 1;
  } else {
    detail = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

// The menu's controls, by automation path.
constexpr const char* kOpenGarage = "MenuUI/MainPanel/Garage";
// A prefix: the position of the vehicle in the list is appended, so the third entry ends in
// "Entry2".
constexpr const char* kGarageEntry = "PanelsUI/GaragePanel/Garage/Entries/List/Entry";
constexpr const char* kBuyControl = "PanelsUI/GaragePanel/Garage/BuyButtons/BuyCoins";
constexpr const char* kUpgradeControl = "PanelsUI/GaragePanel/Garage/Stats/Upgrade";
constexpr const char* kCloseGarage = "PanelsUI/GaragePanel/Garage/Back";
constexpr const char* kOpenRewards = "MenuUI/MainPanel/DailyRewards";
constexpr const char* kClaimControl = "PanelsUI/RewardsPanel/Card/Content/DailyRewards/Claim";
constexpr const char* kCloseRewards = "PanelsUI/RewardsPanel/Card/Close";
constexpr const char* kOpenProfile = "MenuUI/MainPanel/Profile";
constexpr const char* kCloseProfile = "PanelsUI/ProfilePanel/Card/Close";
// The name field is found as the first input field under this path.
constexpr const char* kProfilePanel = "PanelsUI/ProfilePanel/";
constexpr const char* kOpenTasks = "MenuUI/MainPanel/TaskCard/Go";
constexpr const char* kTaskClaimControl = "PanelsUI/TasksPanel/Card/Content/Task/Action";
constexpr const char* kConfirmReward = "RewardUI/Popup/Card/Confirm";
constexpr const char* kResultUpgradeControl = "LevelUI/QuestFailPanel/Card/Upgrade";
// Written to the store before each menu, task and level round, so the presses have something to
// spend.
constexpr int kMenuCoins = 1'000'000;
// Every task counter starts a task round this high, so every task can be claimed again and again.
constexpr int kTaskCounter = 100'000;
// Claim presses per task round: few enough that the claims that explain a round's changes can be searched
// for.
constexpr int kMaxClaimPresses = 4;
constexpr const char* kTaskCounters[] = {"KillCount_Local", "WinStreak_Local", "QuestCoins", "SoftPurchase",
                                         "SoftPurchase_Upgrade"};
// The selected vehicle's result-screen upgrade keys, then its stats (vehicle 0 in a level round).
constexpr const char* kUpgradeKeys[] = {"health_pref0", "damage_pref0", "attackSpeed_pref0", "range_pref0",
                                        "Health0",      "Damage0",      "AttackSpeed0",      "Range0"};
// The coins CheckLevel takes off for each result-screen upgrade step found in the store.
constexpr int kResultUpgradePrice = 100;
constexpr const char* kStatKeys[] = {"health_pref", "damage_pref", "attackSpeed_pref", "range_pref"};

// Joins a fixed name and a vehicle number: "Car" and 3 give "Car3".
std::string VehicleKey(const char* fixed, int id) {
  return fixed + std::to_string(id);
}

// One reply line of the game's automation mode: {"ok":true,"value":...} or {"ok":false,"error":"..."}. A line
// that is not such an object reads as a refusal.
struct Reply {
  // Starts as a refusal, so each early way out of ReadReply means one.
  bool ok = false;
  nlohmann::json value;
};

// Parsing runs with exceptions off, and broken text gives a value that is not an object. The field
// must be a real boolean: {"ok":1} counts as a refusal.
Reply ReadReply(const std::string& line) {
  Reply r;
  nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object()) return r;
  auto ok = j.find("ok");
  r.ok = ok != j.end() && ok->is_boolean() && ok->get<bool>();
  if (auto value = j.find("value"); value != j.end()) r.value = std::move(*value);
  return r;
}

}  // namespace

// The names stand in the order of the action numbers that index the counters, so a new action
// needs its name at the same position. A number outside the range gives "?".
const char* SaveSoak::ActionName(int action) {
  static const char* kNames[] = {"purchases",
                                 "upgrades",
                                 "claims",
                                 "name changes",
                                 "task claims",
                                 "level ends",
                                 "result-screen upgrades"};
  return action >= 0 && action < kActions ? kNames[action] : "?";
}

// The seed fixes the sequence of random draws. A round's course still varies between runs, since
// the number of commands drawn depends on how fast the game answers.
SaveSoak::SaveSoak(Options options) : o_(std::move(options)), rng_(o_.seed) {}

// Rounds count from 0 inside and from 1 in messages, so round 0 is reported as "kill 1".
void SaveSoak::Fail(Report& report, int round, const std::string& what) {
  report.failures.push_back("kill " + std::to_string(round + 1) + ": " + what);
}

// Of ten equal draws, 0 to 2 let frames run. The rest pick a type by remainder: 3, 6 and 9 an int,
// 4 and 7 a float, 5 and 8 a string. Each type has its own keys, so a key keeps one type
// throughout the soak.
SaveSoak::Command SaveSoak::NextCommand(int round, long long seq) {
  Command c;
  std::uniform_int_distribution<int> pick(0, 9);
  int p = pick(rng_);
  if (p < 3) {
    c.line = "frames " + std::to_string(std::uniform_int_distribution<int>(1, 12)(rng_));
    return c;
  }
  int kind = p % 3;
  int slot = std::uniform_int_distribution<int>(0, o_.keysPerKind - 1)(rng_);
  static const char* kKinds[] = {"int", "float", "string"};
  c.key = std::string("soak.") + kKinds[kind] + "." + std::to_string(slot);
  char buf[64];
  switch (kind) {
    case 0: {
      // Drawn in 64 bits, with both ends of the int range possible.
      int v = int(std::uniform_int_distribution<int64_t>(INT32_MIN, INT32_MAX)(rng_));
      c.value = v;
      c.line = "pref set int " + c.key + " " + std::to_string(v);
      break;
    }
    case 1: {
      float v = std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng_);
      c.value = v;
      std::snprintf(buf, sizeof buf, "%.9g", double(v));  // enough digits to read back the same float
      c.line = "pref set float " + c.key + " " + buf;
      break;
    }
    default: {
      // Texts of varied length, with inner spaces and a non-ASCII letter.
      std::string v = "kill " + std::to_string(round) + " write " + std::to_string(seq) + " \xc3\xa9";
      // Up to 200 extra letters make the stored size differ from write to write.
      v.append(std::uniform_int_distribution<size_t>(0, 200)(rng_), 'x');
      c.value = v;
      c.line = "pref set string " + c.key + " " + v;
      break;
    }
  }
  // Noted before the command is sent, because the game may commit the value and die before its
  // reply gets out. Check must then accept it.
  keys_[c.key].inFlight.push_back(c.value);
  return c;
}

// Handles one reply together with the command it answers. Which rule applies depends on the
// command: the search for the name field, a press that may be refused, a play command that must
// succeed, or a write that moves its key's model forward.
void SaveSoak::Acknowledge(const Command& c, const std::string& line, Report& report, int round) {
  const Reply reply = ReadReply(line);
  const bool ok = reply.ok;
  if (c.line == "find InputField") {
    // The profile page's name field: the first field whose path is on the profile panel.
    if (!reply.value.is_array()) return;
    for (const nlohmann::json& path : reply.value) {
      if (!path.is_string()) continue;
      const std::string& p = path.get_ref<const std::string&>();
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      if (p.rfind(kProfilePanel, 0) != 0) continue;
      nameField_ = p;
      // The save button is taken to be a sibling of the field: "PanelsUI/ProfilePanel/Card/X"
      // gives "PanelsUI/ProfilePanel/Card/Save". Both paths are kept for later rounds.
      nameSave_ = nameField_.substr(0, nameField_.rfind('/') + 1) + "Save";
      break;
    }
    return;
  }
  if (c.action >= 0 || c.line.rfind("click ", 0) == 0 || c.line.rfind("type ", 0) == 0 ||
      c.line.rfind("clock ", 0) == 0) {
    // A menu control may be hidden at the moment it is pressed; that is not a fault.
    if (ok && c.action >= 0) ++answered_[c.action];
    return;
  }
  // Commands without a key that reach this point are the frame commands, which have no reason to
  // be refused.
  if (c.key.empty()) {
    if (!ok) Fail(report, round, "play command \"" + c.line + "\" failed: " + line);
    return;
  }
  KeyState& k = keys_[c.key];
  if (!ok) {
    Fail(report, round, "write of " + c.key + " refused: " + line);
    return;
  }
  // Replies come in command order, so this value is the newest committed one and every earlier in-flight
  // value of the key was overwritten by it.
  for (size_t i = 0; i < k.inFlight.size(); ++i) {
    // With 4, 7 and 9 in flight, the reply for 7 removes 4 and 7 and leaves 9. Of equal values the
    // oldest is taken, which is the one this reply belongs to.
    if (k.inFlight[i] == c.value) {
      k.inFlight.erase(k.inFlight.begin(), k.inFlight.begin() + long(i) + 1);
      break;
    }
  }
  // From here on the store may not hold anything older than this value.
  k.durable = c.value;
  ++report.acknowledged;
}

bool SaveSoak::RunRound(int round, Report& report) {
  return RunRoundOf(round, report, RoundKind::kPrefs);
}

bool SaveSoak::RunMenuRound(int round, Report& report) {
  return RunRoundOf(round, report, RoundKind::kMenu);
}

// Plays one round up to the kill. False means that the game could not be started, gave no usable
// round within the time limit or ended by itself; Run then stops without checking the store. True
// means that the game was killed as planned and the store is free to be examined.
bool SaveSoak::RunRoundOf(int round, Report& report, RoundKind kind) {
  Game game;
  SaveSoak::Options o = o_;
  const bool menu = kind != RoundKind::kPrefs;
  if (kind == RoundKind::kMenu || kind == RoundKind::kTasks) o.scene = "Menu";
  if (kind == RoundKind::kLevel) o.scene = "Gameplay";
  std::string errLog = (std::filesystem::path(o_.folder) / "soak-stderr.log").string();
  // A program being rebuilt is briefly missing: try again before giving up.
  for (int attempt = 0; !game.Start(o, errLog); ++attempt) {
    // The first start and five retries half a second apart give a rebuild about 2.5 seconds to
    // finish.
    if (attempt == 5) {
      Fail(report, round, "cannot start " + o_.game);
      return false;
    }
    usleep(500'000);
  }
  // One round in six ends within the first few milliseconds after the start, while the game opens (and may
  // recover) the store; the others end at a random moment after the game's first reply, so a slow start (a
  // sanitizer build) still gets its writes and frames killed.
  auto start = Clock::now();
  bool startUpRound = std::uniform_int_distribution<int>(0, 5)(rng_) == 0;
  auto delay = [&](int64_t maxUs) {
    return std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, maxUs)(rng_));
  };
  // Empty until the moment of the kill is known: at once for a start-up round, otherwise at the
  // first reply.
  std::optional<Clock::time_point> killAt;
  if (startUpRound) killAt = start + delay(20'000);
  // Counted from the start of the game, so a game that hangs before its first reply cannot hold up
  // the soak for ever.
  const auto giveUpAt = start + std::chrono::seconds(60);
  // Commands without a reply yet, oldest first. Replies carry no number, so their order alone ties
  // them to their commands.
  std::deque<Command> sent;
  std::string toWrite, received;
  long long seq = 0;
  bool anyReply = false, ended = false;
  if (kind == RoundKind::kMenu) {
    // A day on from the last menu round, so the calendar has a claim due; one frame, as a player sees the
    // menu before pressing anything (the controls answer from its first frame); then the name field.
    sent.push_back({"clock advance " + std::to_string(24 * (menuRound_ + 1)), "", 0, -1});
    sent.push_back({"frames 1", "", 0, -1});
    // Its reply gives the paths for typing and saving a name. Until it has been handled,
    // NextMenuCommand draws another command in their place.
    sent.push_back({"find InputField", "", 0, -1});
    for (const Command& c : sent) toWrite += c.line + "\n";
  } else if (kind != RoundKind::kPrefs) {
    sent.push_back({"frames 1", "", 0, -1});
    toWrite += sent.back().line + "\n";
  }
  // Counts this round's presses alone, since CheckTasks uses the number as the upper limit of its
  // search.
  claimPresses_ = 0;
  levelEnded_ = false;
  // Half the level rounds end soon after the level does, so kills land on the level end itself.
  const int maxDelayMs = kind == RoundKind::kLevel && std::uniform_int_distribution<int>(0, 1)(rng_) == 0
                             ? std::max(1, o_.maxKillDelayMs / 16)
                             : o_.maxKillDelayMs;

  // Handles whole lines only. A reply that has arrived in part stays in the buffer until the rest
  // follows.
  auto takeReplies = [&] {
    for (size_t eol; (eol = received.find('\n')) != std::string::npos;) {
      std::string line = received.substr(0, eol);
      received.erase(0, eol + 1);
      if (sent.empty()) {
        Fail(report, round, "reply with no command: " + line);
        continue;
      }
      anyReply = true;
      Acknowledge(sent.front(), line, report, round);
      sent.pop_front();
    }
  };
  // Reads until the pipe has nothing more for now. A read of zero bytes means that the game has
  // closed its output, which the main loop takes as the end of the game.
  auto readSome = [&] {
    char buf[4096];
    for (;;) {
      ssize_t n = read(game.out, buf, sizeof buf);
      if (n > 0) {
        received.append(buf, size_t(n));
        continue;
      }
      if (n == 0) ended = true;
      break;
    }
    takeReplies();
  };

  while (!ended) {
    auto now = Clock::now();
    // The delay runs from the first reply, not from the start, so time spent loading does not use
    // it up.
    if (!killAt && anyReply) killAt = now + delay(int64_t(maxDelayMs) * 1000);
    if (killAt && now >= *killAt) break;
    if (now >= giveUpAt) {
      Fail(report, round, "no reply from the game within 60 s (see " + errLog + ")");
      return false;
    }
    // Keeps the queue full, so that work is usually under way when the kill comes. The limit also
    // bounds how many values Check has to accept for the keys.
    while (int(sent.size()) < o_.maxInFlight) {
      switch (kind) {
        case RoundKind::kPrefs:
          sent.push_back(NextCommand(round, seq++));
          break;
        case RoundKind::kMenu:
          sent.push_back(NextMenuCommand(seq++));
          break;
        case RoundKind::kTasks:
          sent.push_back(NextTaskCommand());
          break;
        case RoundKind::kLevel:
          sent.push_back(NextLevelCommand());
          break;
      }
      toWrite += sent.back().line + "\n";
    }
    // Room for writing is asked for only while there is text to send. An empty pipe is nearly
    // always ready, so asking regardless would make poll return at once and the loop spin.
    pollfd fds[2] = {{game.out, POLLIN, 0}, {game.in, short(toWrite.empty() ? 0 : POLLOUT), 0}};
    // The conversion cuts off fractions, so 0.4 ms would become 0 and poll would not wait; the
    // added 1 makes it wait past the moment. Without a kill time, 50 ms keeps the time limit
    // checked.
    int waitMs =
        killAt ? int(std::chrono::duration_cast<std::chrono::milliseconds>(*killAt - now).count()) + 1 : 50;
    // After an error, such as an interruption by a signal, the result fields say nothing, so the
    // loop starts over.
    if (poll(fds, 2, waitMs) < 0) continue;
    if (fds[1].revents & POLLOUT) {
      // The pipe may take just a part. The rest stays for the next turn, which means that the kill
      // can also cut a command in half.
      ssize_t n = write(game.in, toWrite.data(), toWrite.size());
      if (n > 0) toWrite.erase(0, size_t(n));
    }
    // A hang-up is read as well, since it can come with replies still in the pipe, and the zero
    // read after them marks the end.
    if (fds[0].revents & (POLLIN | POLLHUP)) readSome();
  }
  if (ended) {
    Fail(report, round, "the game ended by itself before the kill (see " + errLog + ")");
    return false;
  }
  game.Kill();
  // Replies the game wrote before it died still acknowledge their writes.
  readSome();
  // No reply at all means that the kill came while the game was still starting.
  if (!anyReply) ++report.killsDuringStartUp;
  if (menu) {
    ++report.menuKills;
    // An action counts once per round however many of its presses were waiting. What is left in
    // sent at this point was never answered, so the kill may have struck during any of it.
    bool during[kActions] = {};
    for (const Command& c : sent)
      if (c.action >= 0) during[c.action] = true;
    for (int a = 0; a < kActions; ++a) report.killedDuring[a] += during[a];
  }
  return true;
}

// Compares the store with the model of every soak key, then takes what the store holds as the
// model for the next round. It runs after each kind of round, so keys written earlier must also
// survive rounds that do not touch them.
void SaveSoak::Check(int round, Report& report) {
  namespace fs = std::filesystem;
  std::string path = (fs::path(o_.folder) / std::string(PreferenceStore::kFileName)).string();
  bool anyDurable = false;
  for (auto& [key, k] : keys_) anyDurable = anyDurable || k.durable.has_value();
  std::error_code ec;
  // A kill early in the first start can come before the file exists. That is a fault only if some
  // write had been acknowledged.
  if (!fs::exists(path, ec)) {
    if (anyDurable) Fail(report, round, "the store file is gone");
    for (auto& [key, k] : keys_) k.inFlight.clear();
    return;
  }
  std::string detail;
  // Comes before PreferenceStore opens the file, so that the result is not affected by anything
  // the store does on opening.
  if (!IntegrityOk(path, detail)) Fail(report, round, "integrity check failed: " + detail);

  auto store = PreferenceStore::Open(path);
  if (!store->MovedAsidePath().empty())
    Fail(report, round, "the store was moved aside to " + store->MovedAsidePath());
  if (!store->IsPersistent() || store->IsReadOnly())
    Fail(report, round, "the store did not open for writing");
  for (const auto& entry : fs::directory_iterator(o_.folder, ec))
    if (entry.path().filename().string().find(".corrupt") != std::string::npos)
      Fail(report, round, "a moved-aside file exists: " + entry.path().string());

  for (auto& [key, k] : keys_) {
    std::optional<Value> held;
    // Reads the value by the type that the store reports, not by the type in the key's name.
    // Values of different types compare as unequal, so a write that changed type is found.
    if (auto kind = store->KindOf(key)) {
      if (*kind == PrefKind::Int)
        held = store->GetInt(key);
      else if (*kind == PrefKind::Float)
        held = store->GetFloat(key);
      else
        held = store->GetString(key);
    }
    if (k.durable || held) ++report.checkedValues;
    // With 5 acknowledged and 7 and 9 in flight, the store may hold 5, 7 or 9. Holding nothing is
    // right only when no write of the key was ever acknowledged or found.
    bool allowed = held ? (k.durable && *held == *k.durable) : !k.durable;
    for (const Value& v : k.inFlight) allowed = allowed || (held && *held == v);
    if (!allowed)
      Fail(report, round,
           key + " holds " + (held ? Describe(*held) : "nothing") + ", acknowledged " +
               (k.durable ? Describe(*k.durable) : "nothing") + " (" + std::to_string(k.inFlight.size()) +
               " writes in flight)");
    // An unanswered write that did land counts as durable from now on: the next round may not lose
    // it again.
    k.durable = held;
    k.inFlight.clear();
  }
}

// Loads what the checks need to know about prices, rewards and tasks. False means preference
// rounds alone, either because no content folder was given or because no vehicle could be loaded.
// Missing tasks do not fail it; Run then leaves out the task and level rounds.
bool SaveSoak::LoadMenuContent(Report& report) {
  if (o_.content.empty()) return false;
  std::vector<std::string> problems;
  TasksData taskData = TasksData::Load(o_.content + "/tasks.json");
  for (const TasksData::Entry& t : taskData.tasks) {
    static const std::map<std::string, std::string> kCounter = {
        {"killAny", "KillCount_Local"},
        {"winStreak", "WinStreak_Local"},
        {"earnCoins", "QuestCoins"},
        {"softPurchase_any", "SoftPurchase"},
        {"softPurchase_upgrade", "SoftPurchase_Upgrade"}};
    auto c = kCounter.find(t.kind);
    if (c == kCounter.end()) continue;  // a named kill counter: none of the listed tasks
    // The target is at least 1, because a claim that needed 0 would lower no counter and could be
    // neither proved nor ruled out by it.
    tasks_.push_back({c->second, std::max(t.target, 1), t.reward});
  }
  for (const VehicleData& v : VehicleData::Load(o_.content + "/vehicles.json", &problems))
    vehicles_.push_back({v.playerID, v.price_Coins, v.price_upgrade, v.minSpecs});
  DailyRewardsData rewards = DailyRewardsData::Load(o_.content + "/daily_rewards.json");
  // Day 1 is at index 0. CheckMenu takes an amount of 0 to mean that the day gives a vehicle.
  for (const DailyRewardsData::Day& d : rewards.days) rewardAmounts_.push_back(d.amount);
  if (vehicles_.empty()) {
    report.notes.push_back("no vehicles load from " + o_.content + "/vehicles.json; no menu rounds");
    return false;
  }
  return true;
}

// Takes a snapshot for comparison before and after a round. The lists of ownership and stats run
// parallel to vehicles_, so one index serves all three.
SaveSoak::MenuState SaveSoak::ReadMenuState(PreferenceStore& store) const {
  MenuState m;
  m.coins = store.GetInt("GameCoins", 0);
  m.purchases = store.GetInt("PlayerPurchases", 0);
  m.softPurchases = store.GetInt("SoftPurchase", 0);
  m.upgrades = store.GetInt("PlayerUpgrades", 0);
  m.softUpgrades = store.GetInt("SoftPurchase_Upgrade", 0);
  m.lastClaimDay = store.GetInt("DailyRewards_LastClaimDay", 0);
  m.lastClaimed = store.GetInt("DailyRewards_LastClaimed", 0);
  m.name = store.GetString("ProfileName", "Player");
  m.owed = store.GetInt("TaskRewardOwed", 0);
  for (const Vehicle& v : vehicles_) {
    // Vehicle 0 counts as owned without a key, which is why PrepareMenuRound writes none for it.
    m.owned.push_back(v.id == 0 || store.GetInt(VehicleKey("Car", v.id), 0) != 0);
    std::vector<int> stats;
    // A stat that was never written reads as the vehicle's starting value, so the first upgrade
    // shows as a step from there and not from 0.
    for (const char* k : kStatKeys) stats.push_back(store.GetInt(VehicleKey(k, v.id), v.minSpecs));
    m.stats.push_back(stats);
  }
  return m;
}

// Coins to spend and a garage with everything but the first vehicle to buy and nothing upgraded.
void SaveSoak::PrepareMenuRound() {
  auto store =
      PreferenceStore::Open((std::filesystem::path(o_.folder) / PreferenceStore::kFileName).string());
  // One transaction covers the whole preparation, so the round starts from a single committed
  // state.
  PreferenceTransaction t(*store);
  store->SetInt("GameCoins", kMenuCoins);
  for (const Vehicle& v : vehicles_) {
    if (v.id != 0) store->SetInt(VehicleKey("Car", v.id), 0);
    for (const char* k : kStatKeys) store->SetInt(VehicleKey(k, v.id), v.minSpecs);
  }
  t.Commit();
}

// Draws one of 20 equal chances without regard to what is on the screen. Pressing a control whose
// panel is closed is expected, and Acknowledge lets the refusal pass. Opening and choosing have
// enough chances for purchases and upgrades to be reached in a short round.
SaveSoak::Command SaveSoak::NextMenuCommand(long long seq) {
  Command c;
  const int n = std::uniform_int_distribution<int>(0, 19)(rng_);
  const int vehicles = static_cast<int>(vehicles_.size());
  switch (n) {
    case 0:
    case 1:
      c.line = std::string("click ") + kOpenGarage;
      break;
    case 2:
    case 3:
    case 4:
      c.line = std::string("click ") + kGarageEntry +
               std::to_string(std::uniform_int_distribution<int>(0, vehicles - 1)(rng_));
      break;
    case 5:
    case 6:
      c.line = std::string("click ") + kBuyControl;
      c.action = kPurchase;
      break;
    case 7:
    case 8:
      c.line = std::string("click ") + kUpgradeControl;
      c.action = kUpgrade;
      break;
    case 9:
      c.line = std::string("click ") + kCloseGarage;
      break;
    case 10:
      c.line = std::string("click ") + kOpenRewards;
      break;
    case 11:
      c.line = std::string("click ") + kClaimControl;
      c.action = kClaim;
      break;
    case 12:
      c.line = std::string("click ") + kCloseRewards;
      break;
    case 13:
      c.line = std::string("click ") + kOpenProfile;
      break;
    case 14:
      // Draws again until the field's path is known, so no command is sent to an empty path.
      if (nameField_.empty()) return NextMenuCommand(seq);
      {
        // Letters of other scripts, quotes and a percent sign; unique, so the stored one names its write.
        std::string name = "soak " + std::to_string(menuRound_) + "." + std::to_string(seq) +
                           " \xc3\xa9\xe6\x81\x90 'q\" 50%";
        // Noted before it is sent, so that CheckMenu also recognises a name that was saved without
        // its reply arriving.
        typedNames_.push_back(name);
        c.line = "type " + nameField_ + " " + name;
      }
      break;
    case 15:
      if (nameSave_.empty()) return NextMenuCommand(seq);
      c.line = "click " + nameSave_;
      c.action = kName;
      break;
    case 16:
      c.line = std::string("click ") + kCloseProfile;
      break;
    // The draws 17 to 19 let a few frames pass, so presses do not all fall into the same moment.
    default:
      c.line = "frames " + std::to_string(std::uniform_int_distribution<int>(1, 4)(rng_));
      break;
  }
  return c;
}

// Works out from the store alone which actions took effect, then requires their other halves to be
// there too: the coins spent, the counters raised, the vehicle given. Starting from 1,000,000, a
// vehicle for 500 and one upgrade for 50 must leave 999,450. It does not matter which presses were
// answered, since an unanswered one may have been committed.
void SaveSoak::CheckMenu(int round, const MenuState& before, const std::vector<std::string>& names,
                         Report& report) {
  auto store =
      PreferenceStore::Open((std::filesystem::path(o_.folder) / PreferenceStore::kFileName).string());
  const MenuState after = ReadMenuState(*store);
  auto fail = [&](const std::string& what) { Fail(report, round, "menu: " + what); };

  // The changed day is the proof of a claim; the coins or the vehicle must then have come with it.
  const bool claimed = after.lastClaimDay != before.lastClaimDay;
  int claimCoins = 0, gift = -1;
  if (claimed) {
    // Counts from 1, so it is checked before it is used as an index less one.
    const int day = after.lastClaimed;
    if (day < 1 || day > static_cast<int>(rewardAmounts_.size())) {
      fail("the calendar claimed day " + std::to_string(day) + ", which it does not have");
    } else if (rewardAmounts_[day - 1] != 0) {
      claimCoins = rewardAmounts_[day - 1];
    } else {
      // Among the days without coins, day 4 gives vehicle 2 and the others vehicle 4. The number
      // is used as a position in the vehicle list.
      gift = day == 4 ? 2 : 4;
      if (gift < static_cast<int>(after.owned.size()) && !after.owned[gift])
        fail("day " + std::to_string(day) + " was claimed but its vehicle " + std::to_string(gift) +
             " is not owned: the claim is half written");
    }
    ++report.checkedWhole[kClaim];
  }
  // A task reward still owed from an earlier round is paid when the menu opens.
  long long expected = before.coins + claimCoins + (before.owed - after.owed);
  // A debt may be untouched or paid in full. Any other amount would be a payment written in part.
  if (after.owed != 0 && after.owed != before.owed)
    fail("the task reward owed went from " + std::to_string(before.owed) + " to " +
         std::to_string(after.owed));
  int bought = 0, steps = 0;
  for (size_t i = 0; i < vehicles_.size(); ++i) {
    const Vehicle& v = vehicles_[i];
    if (before.owned[i] && !after.owned[i]) fail("vehicle " + std::to_string(v.id) + " is no longer owned");
    // The day's vehicle is left out here because the claim gave it without a price; the case that
    // it was bought first is settled after the loop.
    if (after.owned[i] && !before.owned[i] && static_cast<int>(i) != gift) {
      ++bought;
      expected -= v.price;
    }
    // The first stat sets the measure and the other three must have moved by the same amount. A
    // rise from 40 to 60 in all four is two steps; 60, 60, 60, 50 is an upgrade written in part.
    const int d = after.stats[i][0] - before.stats[i][0];
    bool whole = d >= 0 && d % 10 == 0;
    for (int k = 1; k < 4; ++k) whole = whole && after.stats[i][k] - before.stats[i][k] == d;
    if (!whole) {
      std::string got;
      for (int k = 0; k < 4; ++k)
        got += std::string(k ? ", " : "") + kStatKeys[k] + " " + std::to_string(before.stats[i][k]) + "->" +
               std::to_string(after.stats[i][k]);
      fail("the upgrades of vehicle " + std::to_string(v.id) +
           " are not whole steps of all four stats: " + got);
      // The steps of this vehicle stay uncounted, so the checks of coins and counters below may
      // report it as well.
      continue;
    }
    steps += d / 10;
    expected -= static_cast<long long>(d / 10) * v.upgradePrice;
  }
  // A day's vehicle that was also bought in the round (before the claim gave it) counts as bought when the
  // purchase counters say so.
  if (gift >= 0 && gift < static_cast<int>(vehicles_.size()) && after.owned[gift] && !before.owned[gift] &&
      after.purchases - before.purchases == bought + 1) {
    // If the loop found one vehicle bought but the counter rose by two, the day's vehicle was the
    // second, and its price is owed as well.
    ++bought;
    expected -= vehicles_[gift].price;
  }
  if (after.coins != expected)
    fail("the store holds " + std::to_string(after.coins) + " coins, but the " + std::to_string(bought) +
         " vehicles bought, " + std::to_string(steps) + " upgrades and " +
         (claimed ? "one claim" : "no claim") + " it holds leave " + std::to_string(expected) + " of " +
         std::to_string(before.coins) + ": a purchase, upgrade or claim is not all or nothing");
  if (after.purchases - before.purchases != bought || after.softPurchases - before.softPurchases != bought)
    fail(std::to_string(bought) + " vehicles were bought but the purchase counters rose by " +
         std::to_string(after.purchases - before.purchases) + " and " +
         std::to_string(after.softPurchases - before.softPurchases));
  if (after.upgrades - before.upgrades != steps || after.softUpgrades - before.softUpgrades != steps)
    fail(std::to_string(steps) + " upgrades were made but the upgrade counters rose by " +
         std::to_string(after.upgrades - before.upgrades) + " and " +
         std::to_string(after.softUpgrades - before.softUpgrades));
  // An unchanged name is no fault, as no save may have got through. A changed one must equal a
  // typed name in full, so a cut or garbled text is found.
  if (after.name != before.name) {
    if (std::find(names.begin(), names.end(), after.name) == names.end())
      fail("the stored name \"" + after.name + "\" is none that was typed");
    ++report.checkedWhole[kName];
  }
  // Counts the actions that the store proves, not the presses that were sent.
  report.checkedWhole[kPurchase] += bought;
  report.checkedWhole[kUpgrade] += steps;
}

// Opens the store for this call alone and closes it on return, so the game that starts next is not
// sharing the file with this process.
SaveSoak::ProgressState SaveSoak::ReadProgress() const {
  auto store =
      PreferenceStore::Open((std::filesystem::path(o_.folder) / PreferenceStore::kFileName).string());
  ProgressState p;
  p.coins = store->GetInt("GameCoins", 0);
  p.owed = store->GetInt("TaskRewardOwed", 0);
  p.unlocked = store->GetInt("UnlockedLevels", 0);
  p.highest = store->GetInt("HighestUnlockedLevels", 0);
  p.runs = store->GetInt("QuestOverAllId", 0);
  p.streak = store->GetInt("WinStreak_Global", 0);
  p.localStreak = store->GetInt("WinStreak_Local", 0);
  p.xp = store->GetInt("XP", 0);
  p.questCoins = store->GetInt("QuestCoins", 0);
  for (const char* k : kTaskCounters) p.counters[k] = store->GetInt(k, 0);
  // Falls back to 40, the value PrepareProgressRound writes. The order follows kUpgradeKeys, which
  // CheckLevel uses to name the values.
  for (const char* k : kUpgradeKeys) p.stats.push_back(store->GetInt(k, 40));
  return p;
}

// A task round: every task claimable. A level round: coins for the upgrades, vehicle 0 with its stats at the
// start, and a level that exists to be played (the sequence wraps after 17, as the game's own rule does).
void SaveSoak::PrepareProgressRound(RoundKind kind) {
  auto store =
      PreferenceStore::Open((std::filesystem::path(o_.folder) / PreferenceStore::kFileName).string());
  PreferenceTransaction t(*store);
  store->SetInt("GameCoins", kMenuCoins);
  if (kind == RoundKind::kTasks) {
    for (const char* k : kTaskCounters) store->SetInt(k, kTaskCounter);
  } else {
    store->SetInt("PlayerID", 0);
    for (const char* k : kUpgradeKeys) store->SetInt(k, 40);
    // A count of 18 goes back to 6, while 17 is left alone so that the wrap itself is also played.
    if (store->GetInt("UnlockedLevels", 0) > 17) store->SetInt("UnlockedLevels", 6);
  }
  t.Commit();
}

// Of ten draws, 2 open the tasks, 4 claim, 2 confirm a reward and 2 let frames run. Once the claim
// presses are used up, the claiming draws fall through to the confirmation.
SaveSoak::Command SaveSoak::NextTaskCommand() {
  Command c;
  const int n = std::uniform_int_distribution<int>(0, 9)(rng_);
  if (n < 2) {
    c.line = std::string("click ") + kOpenTasks;
  } else if (n < 6 && claimPresses_ < kMaxClaimPresses) {
    c.line = std::string("click ") + kTaskClaimControl;
    c.action = kTaskClaim;
    // Counts the press when it is made, not when it is answered, because an unanswered claim may
    // also have been committed.
    ++claimPresses_;
  } else if (n < 8) {
    c.line = std::string("click ") + kConfirmReward;
  } else {
    c.line = "frames " + std::to_string(std::uniform_int_distribution<int>(1, 3)(rng_));
  }
  return c;
}

SaveSoak::Command SaveSoak::NextLevelCommand() {
  Command c;
  // The first command of the round's own ends the level, and the flag prevents a second end.
  // CheckLevel depends on this, as it expects the run count to rise by one at most.
  if (!levelEnded_) {
    // Completed or failed; the failure screen carries the upgrade.
    levelEnded_ = true;
    // One level in three is completed. The others fail, since the upgrades pressed afterwards need
    // the failure screen.
    const bool complete = std::uniform_int_distribution<int>(0, 2)(rng_) == 0;
    c.line = std::string("call GameManager ") + (complete ? "QuestComplete" : "QuestFail");
    c.action = kLevelEnd;
    return c;
  }
  if (std::uniform_int_distribution<int>(0, 2)(rng_) == 0) {
    c.line = "frames " + std::to_string(std::uniform_int_distribution<int>(1, 20)(rng_));
  } else {
    c.line = std::string("click ") + kResultUpgradeControl;
    c.action = kResultUpgrade;
  }
  return c;
}

namespace {

// Whether the lowered counters can be split into whole claims of the tasks (at most maxClaims of them) whose
// rewards add up to gain.
bool WholeClaims(const std::vector<std::pair<int, int>>& needAndReward, size_t task,
                 std::map<int, int>& loweredBy, const std::vector<int>& taskCounter, long long gain,
                 int maxClaims, int& claims) {
  // All tasks have been given a number of claims. The split is right if no counter has an
  // unexplained rest and the whole gain is used up. A counter that no task uses must therefore not
  // have changed.
  if (task == needAndReward.size()) {
    for (auto& [counter, d] : loweredBy)
      if (d != 0) return false;
    return gain == 0;
  }
  const auto [need, reward] = needAndReward[task];
  // Several tasks may share a counter, so they all draw on the same remainder.
  int& left = loweredBy[taskCounter[task]];
  // Tries each number of claims that counter, gain and presses still allow. Take tasks of need 10
  // for 50 coins and need 20 for 120 on one counter lowered by 20: a gain of 120 is one claim of
  // the second, 100 is two of the first, and 110 has no answer. A counter that rose has a negative
  // remainder, so not even zero claims pass.
  for (int n = 0; n <= maxClaims && static_cast<long long>(n) * need <= left &&
                  static_cast<long long>(n) * reward <= gain;
       ++n) {
    // Taken off for the tasks that follow and put back on both ways out, so the next attempt finds
    // the map as it was.
    left -= n * need;
    if (WholeClaims(needAndReward, task + 1, loweredBy, taskCounter,
                    gain - static_cast<long long>(n) * reward, maxClaims - n, claims)) {
      left += n * need;
      claims += n;
      return true;
    }
    left += n * need;
  }
  return false;
}

}  // namespace

// Checks that the counters lowered and the reward gained belong together. A claim of 200 may be
// stored as owed or already as coins; the sum of both rises by 200 either way, so a kill between
// claim and payment is accepted.
void SaveSoak::CheckTasks(int round, const ProgressState& before, Report& report) {
  const ProgressState after = ReadProgress();
  auto fail = [&](const std::string& what) { Fail(report, round, "tasks: " + what); };
  // Paying an owed reward moves it into the coins; only a claim adds to both together.
  const long long gain = (static_cast<long long>(after.coins) + after.owed) - (before.coins + before.owed);
  std::vector<std::string> counters(std::begin(kTaskCounters), std::end(kTaskCounters));
  std::map<int, int> loweredBy;
  std::string lowered;
  for (size_t i = 0; i < counters.size(); ++i) {
    // Positive when the counter went down, as a claim makes it.
    const int d = before.counters.at(counters[i]) - after.counters.at(counters[i]);
    loweredBy[int(i)] = d;
    if (d != 0) lowered += " " + counters[i] + " -" + std::to_string(d);
  }
  std::vector<std::pair<int, int>> needAndReward;
  std::vector<int> taskCounter;
  for (const TaskDef& t : tasks_) {
    needAndReward.emplace_back(t.need, t.reward);
    // The lookup succeeds for every task, since LoadMenuContent keeps only tasks whose counter is
    // in this list.
    taskCounter.push_back(int(std::find(counters.begin(), counters.end(), t.counter) - counters.begin()));
  }
  int claims = 0;
  // Checked by itself, because the sum of coins and debt would hide a negative debt behind extra
  // coins.
  if (after.owed < 0) fail("the reward owed is " + std::to_string(after.owed));
  if (!WholeClaims(needAndReward, 0, loweredBy, taskCounter, gain, claimPresses_, claims))
    fail("the counters were lowered by" + (lowered.empty() ? std::string(" nothing") : lowered) +
         " and the coins with the reward owed rose by " + std::to_string(gain) + " (" +
         std::to_string(before.coins) + "+" + std::to_string(before.owed) + " -> " +
         std::to_string(after.coins) + "+" + std::to_string(after.owed) +
         "): no set of whole claims of at most " + std::to_string(claimPresses_) + " presses explains it");
  // Stays at 0 when no split was found, as the search adds to it only on success.
  report.checkedWhole[kTaskClaim] += claims;
}

// Decides from the stored run count whether the level was completed, and then requires all of its
// progress or none of it. The upgrades and the coins are checked in both cases.
void SaveSoak::CheckLevel(int round, const ProgressState& before, Report& report) {
  const ProgressState after = ReadProgress();
  auto fail = [&](const std::string& what) { Fail(report, round, "level: " + what); };
  const int d = after.stats[0] - before.stats[0];
  bool whole = d >= 0 && d % 10 == 0;
  std::string got;
  // Goes through all eight keys, so the upgrade keys and the vehicle's stats must also agree with
  // each other.
  for (size_t k = 0; k < after.stats.size(); ++k) {
    whole = whole && after.stats[k] - before.stats[k] == d;
    got += std::string(k ? ", " : "") + kUpgradeKeys[k] + " " + std::to_string(before.stats[k]) + "->" +
           std::to_string(after.stats[k]);
  }
  const int steps = whole ? d / 10 : 0;
  if (!whole) fail("the result-screen upgrades are not whole steps of all four stats: " + got);
  const bool completed = after.runs != before.runs;
  const int dQuest = after.questCoins - before.questCoins;
  if (completed) {
    // Follows the wrap of the level sequence: 5 leads to 6 and 16 to 17, while 17 leads back to 6.
    const int next = before.unlocked <= 16 ? before.unlocked + 1 : 6;
    // Does not fall at the wrap: after level 17 the next is 6, but the highest stays at 17 or
    // more.
    const int highest = std::max({before.highest, before.unlocked, next});
    if (after.runs != before.runs + 1 || after.unlocked != next || after.highest != highest ||
        after.streak != before.streak + 1 || after.localStreak != before.localStreak + 1 ||
        after.xp != before.xp + 10 || dQuest < 900)
      fail("the level end is not whole: run count " + std::to_string(before.runs) + "->" +
           std::to_string(after.runs) + ", level " + std::to_string(before.unlocked) + "->" +
           std::to_string(after.unlocked) + ", highest " + std::to_string(before.highest) + "->" +
           std::to_string(after.highest) + ", streaks " + std::to_string(after.streak - before.streak) +
           " and " + std::to_string(after.localStreak - before.localStreak) + ", experience +" +
           std::to_string(after.xp - before.xp) + ", quest coins +" + std::to_string(dQuest));
    ++report.checkedWhole[kLevelEnd];
  } else {
    // A failed level may set the global streak to 0 and nothing else here. A streak left as it was
    // is also right, since the kill may have come before the end was written.
    if (after.unlocked != before.unlocked || after.highest != before.highest ||
        after.localStreak != before.localStreak || after.xp != before.xp || dQuest != 0 ||
        (after.streak != before.streak && after.streak != 0))
      fail("no level was completed, yet the progress changed: level " + std::to_string(before.unlocked) +
           "->" + std::to_string(after.unlocked) + ", highest " + std::to_string(before.highest) + "->" +
           std::to_string(after.highest) + ", experience +" + std::to_string(after.xp - before.xp) +
           ", quest coins +" + std::to_string(dQuest));
    // With a streak already at 0 a failure leaves no trace, so it is not counted as checked.
    if (after.streak != before.streak) ++report.checkedWhole[kLevelEnd];
  }
  // A level ended at once has no coins in the air: its coins are the quest coins, less the upgrades.
  const long long expected = static_cast<long long>(before.coins) + dQuest - steps * kResultUpgradePrice;
  // Starting from 1,000,000, a level with 950 quest coins followed by two upgrades must leave
  // 1,000,750.
  if (after.coins != expected)
    fail("the store holds " + std::to_string(after.coins) + " coins, but " + std::to_string(before.coins) +
         (completed ? " with the level's " + std::to_string(dQuest) : std::string()) + " and " +
         std::to_string(steps) + " upgrades leave " + std::to_string(expected));
  report.checkedWhole[kResultUpgrade] += steps;
}

// With all content loaded, four rounds make a cycle: preferences, menu, level, tasks. Without
// tasks, the level's place goes to a preference round and the tasks' place to a menu round.
// Without menu content, every round is a preference round.
SaveSoak::Report SaveSoak::Run() {
  Report report;
  std::signal(SIGPIPE, SIG_IGN);  // writes to a killed game fail instead of ending the soak
  menuRounds_ = LoadMenuContent(report);
  for (int round = 0; round < o_.kills; ++round) {
    const RoundKind progressKind = round % 4 == 3 ? RoundKind::kTasks : RoundKind::kLevel;
    if (menuRounds_ && round % 4 >= 2 && !tasks_.empty()) {
      PrepareProgressRound(progressKind);
      // Read after the preparation and before the game starts, so every later difference comes
      // from the game.
      const ProgressState before = ReadProgress();
      // A round that failed to reach its kill is neither counted nor checked; its reason is
      // already among the failures.
      if (!RunRoundOf(round, report, progressKind)) break;
      ++report.kills;
      Check(round, report);
      if (progressKind == RoundKind::kTasks)
        CheckTasks(round, before, report);
      else
        CheckLevel(round, before, report);
    } else if (menuRounds_ && round % 2 == 1) {
      PrepareMenuRound();
      std::unique_ptr<PreferenceStore> store =
          PreferenceStore::Open((std::filesystem::path(o_.folder) / PreferenceStore::kFileName).string());
      const MenuState before = ReadMenuState(*store);
      // Closed before the game starts, so the round runs with the game alone on the file.
      store.reset();
      // A changed name must come from this round, so the names of earlier rounds are dropped.
      typedNames_.clear();
      if (!RunMenuRound(round, report)) break;
      // Moves on after the round, so the next menu round advances the clock by one day more and
      // its typed names differ from these.
      ++menuRound_;
      ++report.kills;
      // The general check comes first, so damage to the file is reported before the menu's sums
      // are looked at.
      Check(round, report);
      CheckMenu(round, before, typedNames_, report);
    } else {
      if (!RunRound(round, report)) break;
      ++report.kills;
      Check(round, report);
    }
    // Stops a soak that keeps failing. The limit is looked at between rounds, so the last round
    // may take the list well past it.
    if (report.failures.size() > 20) break;
  }
  // The parts of the menu that no round could press.
  if (menuRounds_)
    for (int a = 0; a < kActions; ++a)
      if (answered_[a] == 0)
        report.notes.push_back(
            std::string("no press of the menu's ") + ActionName(a) + " control was answered in any round" +
            (a == kName && nameField_.empty() ? " (no name field on the profile page)" : ""));
  return report;
}

}  // namespace ff
