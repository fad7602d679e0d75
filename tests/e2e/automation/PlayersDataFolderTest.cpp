#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/StoreLockHolder.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::string kProgram = FOSSILFARES_PATH;
const std::string kRewardsButton = "MenuUI/MainPanel/DailyRewards";
const std::string kClaim = "PanelsUI/RewardsPanel/Card/Content/DailyRewards/Claim";

class PlayersDataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ff-folder-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    data = dir + "/data";
    fs::create_directory(data);
  }
  void TearDown() override {
    if (mounted) ::umount2(data.c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }

  std::unique_ptr<ChildProcess> Start(std::vector<std::string> args = {"--automation"}) {
    args.insert(args.begin(), "--headless");
    for (const char* a : {"--data-dir", "", "--seed", "3"}) args.push_back(*a ? a : data);
    auto p = std::make_unique<ChildProcess>(kProgram, args);
    EXPECT_TRUE(p->Started());
    return p;
  }
  json Value(ChildProcess& p, const std::string& line, bool mustSucceed = true) {
    EXPECT_TRUE(p.WriteLine(line));
    auto reply = p.ReadLine();
    if (!reply) {
      ADD_FAILURE() << "no reply to \"" << line << "\"; stderr:\n" << p.Stderr();
      return json();
    }
    json r = json::parse(*reply, nullptr, false);
    if (mustSucceed) {
      EXPECT_EQ(r.value("ok", false), true) << line << " -> " << *reply;
    }
    return r.contains("value") ? r["value"] : json();
  }
  void Quit(std::unique_ptr<ChildProcess>& p) {
    Value(*p, "quit");
    EXPECT_EQ(p->Wait(), 0) << p->Stderr();
  }

  std::string dir, data;
  bool mounted = false;
};

// Another process holding the whole store file locked, as a program that opens it exclusively does.
using LockHolder = ff::testing::StoreLockHolder;

// The player's file holds 50,000 coins and a calendar run of its own; the game starts while the file cannot
// be read, shows the default 0 coins and claims day 1 of the calendar (100 coins). Once the file can be
// reached, it holds the 50,000 plus the 100, and its own calendar.
TEST_F(PlayersDataFolder, ASessionBegunWithoutItsFileAddsWhatItEarnedToTheFile) {
  struct Case {
    const char* name;
    // Makes the store unreachable; returns what makes it reachable again, or nothing to skip the case.
    std::function<std::function<void()>()> block;
    bool onSmallDisk = false;
  };
  std::unique_ptr<LockHolder> lock;
  const std::vector<Case> cases = {
      {"locked by another process",
       [&]() -> std::function<void()> {
         lock = std::make_unique<LockHolder>(data + "/prefs.sqlite");
         EXPECT_TRUE(lock->Locked());
         return [&] { lock.reset(); };
       }},
      {"full disk",
       [&]() -> std::function<void()> {
         const std::string filler = data + "/filler";
         std::string block(4096, 'f');
         for (std::ofstream out(filler, std::ios::binary);
              out.write(block.data(), block.size()) && out.flush();) {
         }
         for (std::ofstream out(filler, std::ios::binary | std::ios::app); out.put('f') && out.flush();) {
         }
         return [filler] { fs::remove(filler); };
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    fs::create_directory(data);
    if (c.onSmallDisk) {
      if (::geteuid() != 0 || ::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=1m") != 0) {
        std::printf("(full disk case skipped: a small disk needs a tmpfs, which only root can mount)\n");
        continue;
      }
      mounted = true;
    }
    {
      auto first = Start();
      Value(*first, "pref set int GameCoins 50000");
      Value(*first, "pref set int DailyRewards_LastClaimed 5");
      Value(*first, "pref set int DailyRewards_LastClaimDay 20000");
      Quit(first);
    }
    auto unblock = c.block();

    auto game = Start();
    Value(*game, "load Menu");
    EXPECT_EQ(Value(*game, "pref get int GameCoins"), 0) << "the session begins from the default";
    Value(*game, "frames 30");
    Value(*game, "click " + kRewardsButton);
    Value(*game, "frames 30");
    Value(*game, "click " + kClaim);
    Value(*game, "frames 5");
    EXPECT_EQ(Value(*game, "pref get int GameCoins"), 100) << "the day-1 reward, kept for the session";
    EXPECT_EQ(Value(*game, "pref get int DailyRewards_LastClaimed"), 1);

    unblock();
    Value(*game, "load Menu");  // a scene load tries the file again
    Value(*game, "frames 1");
    EXPECT_EQ(Value(*game, "pref get int GameCoins"), 50100);
    EXPECT_EQ(Value(*game, "pref get int DailyRewards_LastClaimed"), 5) << "the file's calendar stays";
    Quit(game);

    auto again = Start();
    EXPECT_EQ(Value(*again, "pref get int GameCoins"), 50100);
    EXPECT_EQ(Value(*again, "pref get int DailyRewards_LastClaimed"), 5);
    EXPECT_EQ(Value(*again, "pref get int DailyRewards_LastClaimDay"), 20000);
    Quit(again);
    if (mounted) ::umount2(data.c_str(), MNT_DETACH);
    mounted = false;
  }
}

// Two games on one folder would each write their own view of the coins over the other's: a second game
// started while the first runs says so and ends with code 6, and leaves the store alone; once the first has
// ended, or was killed, the folder can be used again.
TEST_F(PlayersDataFolder, ASecondGameOnTheFolderSaysItIsInUseAndEndsWithCodeSix) {
  auto first = Start();
  Value(*first, "pref set int GameCoins 500");
  for (std::vector<std::string> mode : {std::vector<std::string>{"--automation"}, {"--frames", "5"}}) {
    auto second = Start(mode);
    second->CloseInput();
    EXPECT_EQ(second->Wait(), 6);
    EXPECT_NE(second->Stderr().find("already running with the data folder " + data), std::string::npos)
        << second->Stderr();
  }
  EXPECT_EQ(Value(*first, "pref get int GameCoins"), 500);
  Quit(first);

  auto after = Start();
  EXPECT_EQ(Value(*after, "pref get int GameCoins"), 500);
  // Killed by the time limit of Wait: the system lets the lock go with the process.
  EXPECT_LT(after->Wait(0.5), 0);
  auto next = Start({"--frames", "2"});
  EXPECT_EQ(next->Wait(), 0) << next->Stderr();
}

}  // namespace
