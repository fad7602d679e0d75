/*
 * Checks that a menu action which writes several stored values is atomic when the process is
 * killed in the middle of it. The parent forks a child that plays the menu on a real store file,
 * with an SQLite file layer that raises SIGKILL at a chosen write. The parent then opens the file
 * afresh and compares the values with those from before the action and from an undisturbed run.
 * The kill point moves one write later each time until the press runs to its end. The counters in
 * killfs are plain globals, so they must be armed in the child, right before the press.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/autopilot/HeadlessLevels.h"
#include "content/scenes/AdsSetup.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

// A file system for SQLite that ends the process with SIGKILL just before its K-th write, sync or truncate:
// the store is left exactly as a kill between two system calls of a commit leaves it.
namespace killfs {

// The default VFS that does the actual work. Being non-null also marks the layer as installed.
sqlite3_vfs* real = nullptr;
// SQLite keeps pointers to this and to the method table, so both must live as long as the process.
sqlite3_vfs vfs;
sqlite3_io_methods methods;
int countdown = 0;  // 0: off
int writes = 0;     // writes, syncs and truncates since arming

// SQLite only sees a pointer to the base, so that must stay the first member for the casts to
// hold. The real VFS's own file object lies directly behind this struct in the same allocation.
struct File {
  sqlite3_file base;
  sqlite3_file* inner;
};
sqlite3_file* Inner(sqlite3_file* f) {
  return reinterpret_cast<File*>(f)->inner;
}
// Runs ahead of the forwarded call, so with a countdown of 3 two writes go through and the third
// never reaches the file. SIGKILL cannot be caught, so no destructor or rollback gets to run.
void BeforeWrite() {
  ++writes;
  if (countdown > 0 && --countdown == 0) raise(SIGKILL);
}

// SQLite allocates szOsFile bytes for each file, which is why the inner object can be placed at k
// + 1. Leaving pMethods null after a failed open tells SQLite that there is no file to close.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* k = reinterpret_cast<File*>(f);
  k->inner = reinterpret_cast<sqlite3_file*>(k + 1);
  int rc = real->xOpen(real, name, k->inner, flags, outFlags);
  k->base.pMethods = rc == SQLITE_OK && k->inner->pMethods ? &methods : nullptr;
  return rc;
}

void Install() {
  // A second pass would find this layer as the default VFS and make it forward to itself without
  // end.
  if (real) return;
  real = sqlite3_vfs_find(nullptr);
  // Starts from a copy so that plain fields such as the path limit match the real VFS.
  vfs = *real;
  vfs.zName = "killfs";
  // Room for the wrapper and the real file object behind it; Open relies on this sum.
  vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
  vfs.xOpen = Open;
  // The forwards pass the real VFS and not the wrapper, since an implementation may read its own
  // data from that argument. Calls at this level are not counted as writes.
  vfs.xDelete = [](sqlite3_vfs*, const char* n, int s) { return real->xDelete(real, n, s); };
  vfs.xAccess = [](sqlite3_vfs*, const char* n, int f, int* o) { return real->xAccess(real, n, f, o); };
  vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int sz, char* o) {
    return real->xFullPathname(real, n, sz, o);
  };
  vfs.xRandomness = [](sqlite3_vfs*, int n, char* o) { return real->xRandomness(real, n, o); };
  vfs.xSleep = [](sqlite3_vfs*, int us) { return real->xSleep(real, us); };
  vfs.xCurrentTime = [](sqlite3_vfs*, double* t) { return real->xCurrentTime(real, t); };
  vfs.xGetLastError = [](sqlite3_vfs*, int n, char* o) { return real->xGetLastError(real, n, o); };
  vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) { return real->xCurrentTimeInt64(real, t); };
  vfs.xDlOpen = nullptr;
  vfs.xDlError = nullptr;
  vfs.xDlSym = nullptr;
  vfs.xDlClose = nullptr;
  vfs.xSetSystemCall = nullptr;
  vfs.xGetSystemCall = nullptr;
  vfs.xNextSystemCall = nullptr;
  // Version 2 includes xCurrentTimeInt64 but not the system call methods, which belong to version
  // 3 and are null above.
  vfs.iVersion = 2;

  // Version 3 promises the shared memory and fetch methods. They are forwarded without a check, so
  // the files of the default VFS must provide them too.
  methods.iVersion = 3;
  methods.xClose = [](sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); };
  methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return Inner(f)->pMethods->xRead(Inner(f), b, n, o);
  };
  methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    BeforeWrite();
    return Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
  };
  methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
    BeforeWrite();
    return Inner(f)->pMethods->xTruncate(Inner(f), s);
  };
  // A sync is a kill point of its own, between the writes before it and those after. Data already
  // written survives a process kill, so this tests the order of the calls and not a power loss.
  methods.xSync = [](sqlite3_file* f, int flags) {
    BeforeWrite();
    return Inner(f)->pMethods->xSync(Inner(f), flags);
  };
  methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
    return Inner(f)->pMethods->xFileSize(Inner(f), s);
  };
  methods.xLock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); };
  methods.xUnlock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); };
  methods.xCheckReservedLock = [](sqlite3_file* f, int* o) {
    return Inner(f)->pMethods->xCheckReservedLock(Inner(f), o);
  };
  methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
    return Inner(f)->pMethods->xFileControl(Inner(f), op, a);
  };
  methods.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
  methods.xDeviceCharacteristics = [](sqlite3_file* f) {
    return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
  };
  methods.xShmMap = [](sqlite3_file* f, int r, int sz, int e, void volatile** p) {
    return Inner(f)->pMethods->xShmMap(Inner(f), r, sz, e, p);
  };
  methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
    return Inner(f)->pMethods->xShmLock(Inner(f), o, n, fl);
  };
  methods.xShmBarrier = [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
  methods.xShmUnmap = [](sqlite3_file* f, int d) { return Inner(f)->pMethods->xShmUnmap(Inner(f), d); };
  methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return Inner(f)->pMethods->xFetch(Inner(f), o, n, p);
  };
  methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
    return Inner(f)->pMethods->xUnfetch(Inner(f), o, p);
  };
  // The 1 makes this the default VFS, so databases opened later without naming one go through it.
  // Those already open keep their old one.
  sqlite3_vfs_register(&vfs, 1);
}

}  // namespace killfs

// One menu action that writes several values: how to reach its control, the control, and the keys it writes.
// After a kill the store must hold all of them as the unkilled press leaves them, or none.
struct KilledAction {
  const char* name;
  std::vector<const char*> reach;  // controls pressed before the kill is armed
  const char* press;
  std::vector<const char*> keys;
};

// Each action lists the coins or other values together with what they pay for, so a state with the
// coins gone and nothing received counts as half done.
const KilledAction kActions[] = {
    {"a vehicle bought with coins",
     {"MenuUI/MainPanel/Garage", "PanelsUI/GaragePanel/Garage/Entries/List/Entry1"},
     "PanelsUI/GaragePanel/Garage/BuyButtons/BuyCoins",
     {"GameCoins", "Car1", "PlayerPurchases", "SoftPurchase"}},
    {"an upgrade",
     {"MenuUI/MainPanel/Garage", "PanelsUI/GaragePanel/Garage/Entries/List/Entry0"},
     "PanelsUI/GaragePanel/Garage/Stats/Upgrade",
     {"GameCoins", "health_pref0", "damage_pref0", "attackSpeed_pref0", "range_pref0", "PlayerUpgrades",
      "SoftPurchase_Upgrade"}},
    {"a daily reward claimed",
     {"MenuUI/MainPanel/DailyRewards"},
     "PanelsUI/RewardsPanel/Card/Content/DailyRewards/Claim",
     {"GameCoins", "DailyRewards_LastClaimed", "DailyRewards_LastClaimDay"}},
};
// Must cover the price of the vehicle and of the upgrade, or the press would change nothing and
// the test would stop at its check for that.
constexpr int kCoins = 5000;

// GoogleTest finds this by its name and prints the action's name for the parameter instead of its
// raw bytes.
void PrintTo(const KilledAction& a, std::ostream* os) {
  *os << a.name;
}

class KilledPurchase : public ::testing::TestWithParam<KilledAction> {
 protected:
  void SetUp() override {
    // The process ID keeps test processes that run at the same time out of each other's folder.
    // The child inherits the finished path and does not compute its own.
    dir_ = std::filesystem::temp_directory_path() / ("ff-killed-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string StorePath() const { return (dir_ / PreferenceStore::kFileName).string(); }

  // Starts a fresh store with the action's set-up, then a child process that opens the menu, reaches the
  // control and presses it with the kill armed for the K-th write. Returns the child's wait status.
  int RunChild(const KilledAction& a, int k) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The store is not held in a variable, because an SQLite connection must not be carried across
    // a fork.
    PreferenceStore::OpenInFolder(dir_.string())->SetInt("GameCoins", kCoins);
    pid_t pid = fork();
    if (pid == 0) {
      // Installed after the fork, so the parent reads the results through the ordinary file layer
      // and can never kill itself.
      killfs::Install();
      Log::SetStderr(false);
      AdsSetup::SetDisabled(true);  // no ad worker thread in the child
      Prefs::Use(PreferenceStore::OpenInFolder(dir_.string()));
      int code = 0;
      {
        HeadlessLevels game;
        Engine& e = game.engine();
        // Presses a control by its path and gives the screen 0.3 s to react. It returns false for
        // a missing or inactive control. The layout is brought up to date first, because the tap
        // goes to the control's centre.
        auto tap = [&e](const char* path) {
          GameObject* o = e.FindByPath(path);
          if (!o || !o->IsActive()) return false;
          UISystem& ui = UISystem::Of(e);
          ui.LayoutNow();
          ui.Tap(ui.CenterOf(*o));
          e.RunSeconds(0.3f);
          return true;
        };
        e.LoadSceneNow("Menu");
        e.RunSeconds(1.0f);
        for (const char* p : a.reach)
          if (!tap(p)) code = 3;
        // Reset after the way to the control, so that the writes made on that way are neither
        // counted nor killed. With k = 0 the writes are counted but the kill stays off.
        killfs::writes = 0;
        killfs::countdown = k;
        GameObject* o = e.FindByPath(a.press);
        if (code == 0 && o && o->IsActive()) {
          UISystem& ui = UISystem::Of(e);
          ui.LayoutNow();
          // No frame runs after this tap, so the countdown covers just what the press writes
          // before Tap returns.
          ui.Tap(ui.CenterOf(*o));
        } else {
          code = 3;
        }
        // Disarmed before the game is destroyed at the end of the block, so that writes during the
        // teardown are not kill points.
        killfs::countdown = 0;
        if (code == 0 && killfs::writes == 0) code = 4;  // the press wrote nothing
      }
      std::fflush(nullptr);
      // Leaves without the exit handlers and static destructors copied from the parent test
      // process. That also skips the flush of stdio, hence the call before it.
      _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  // Opening the file again lets SQLite recover from an interrupted commit before anything is read.
  // The default of -100 tells a missing key from a stored 0.
  std::map<std::string, int> Values(const KilledAction& a) {
    std::map<std::string, int> m;
    auto store = PreferenceStore::Open(StorePath());
    for (const char* key : a.keys) m[key] = store->GetInt(key, -100);
    return m;
  }
  static std::string Describe(const std::map<std::string, int>& m) {
    std::string s;
    for (auto& [k, v] : m) s += k + "=" + std::to_string(v) + " ";
    return s;
  }
  // Any mixture of old and new values becomes a text with all three sets, so a failure shows which
  // key went astray. It needs none_ to be filled first.
  std::string State(const KilledAction& a, const std::map<std::string, int>& all) {
    const std::map<std::string, int> now = Values(a);
    if (now == none_) return "none";
    if (now == all) return "all";
    return "half: " + Describe(now) + "(none: " + Describe(none_) + "all: " + Describe(all) + ")";
  }

  std::filesystem::path dir_;
  std::map<std::string, int> none_;
};

TEST_P(KilledPurchase, AKillAtAnyWriteLeavesAllOrNothing) {
  const KilledAction& a = GetParam();
  // The press without a kill: the store before and after the whole action.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  PreferenceStore::OpenInFolder(dir_.string())->SetInt("GameCoins", kCoins);
  // Taken once, as RunChild rebuilds the same starting store for each attempt.
  none_ = Values(a);
  const int full = RunChild(a, 0);
  ASSERT_TRUE(WIFEXITED(full) && WEXITSTATUS(full) == 0)
      << a.name << ": the press did not run (status " << full << ")";
  const std::map<std::string, int> all = Values(a);
  ASSERT_NE(all, none_) << a.name << ": the press changed nothing";

  // Then killed before its first write, its second, and so on until a press runs to its end.
  int killed = 0, untouched = 0;
  // With five writes in a press, k = 1 to 5 end in a kill. At k = 6 the countdown stops at 1, the
  // child exits with 0 and the loop breaks.
  for (int k = 1; k < 200; ++k) {
    const int status = RunChild(a, k);
    const std::string state = State(a, all);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++killed;
      // Both outcomes are right: a kill before the commit takes effect leaves none, a later one
      // leaves all.
      EXPECT_TRUE(state == "none" || state == "all")
          << a.name << ", killed before write " << k << ": " << state;
      untouched += state == "none";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << a.name << ": status " << status;
    EXPECT_EQ(state, "all") << a.name << " without a kill";
    break;
  }
  // More than one kill means that the press made several writes, so at least one kill fell between
  // two of them.
  EXPECT_GT(killed, 1) << a.name;
  EXPECT_GT(untouched, 0) << a.name << ": no kill left the store untouched";
}

// Test names may hold only letters, digits and underscores, so the rest is dropped: "an upgrade"
// becomes "anupgrade". The action names must still differ after that.
INSTANTIATE_TEST_SUITE_P(MenuActions, KilledPurchase, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<KilledAction>& param) {
                           std::string n;
                           for (const char* c = param.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
                           return n;
                         });

}  // namespace
}  // namespace ff
