#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <variant>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Prefs.h"
#include "tests/engine/storage/TempDir.h"

using namespace ff;
using ff::testing::TempDir;
namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float, std::string>;

void Store(PreferenceStore& s, const std::string& key, const Value& v) {
  bool ok = std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, int>) return s.SetInt(key, x);
        if constexpr (std::is_same_v<T, float>) return s.SetFloat(key, x);
        if constexpr (std::is_same_v<T, std::string>) return s.SetString(key, x);
      },
      v);
  ASSERT_TRUE(ok) << key;
}

// Reads with defaults that no case stores, so an absent key cannot pass for a stored one.
void ExpectStored(const PreferenceStore& s, const std::string& key, const Value& v) {
  if (auto* i = std::get_if<int>(&v)) {
    EXPECT_EQ(s.GetInt(key, 12345), *i) << key;
  } else if (auto* f = std::get_if<float>(&v)) {
    float got = s.GetFloat(key, 12345.0f);
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got)) << key;
    } else {
      EXPECT_EQ(got, *f) << key;
      EXPECT_EQ(std::signbit(got), std::signbit(*f)) << key;
    }
  } else {
    EXPECT_EQ(s.GetString(key, "default?"), std::get<std::string>(v)) << key;
  }
}

// Rows as a second connection sees them: only what has been committed.
std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
      result = sqlite3_errmsg(db);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

class QuietLog {
 public:
  QuietLog() { Log::SetStderr(false); }
  ~QuietLog() { Log::SetStderr(true); }
};

}  // namespace

TEST(PreferenceStore, ValuesKeepTheirKindAndBitsAcrossReopen) {
  const std::vector<std::pair<std::string, Value>> cases = {
      {"GameCoins", 20},
      {"negative", -3},
      {"intMin", INT_MIN},
      {"intMax", INT_MAX},
      {"half", 0.5f},
      {"tenth", 0.1f},
      {"negativeZero", -0.0f},
      {"tiny", FLT_TRUE_MIN},
      {"huge", FLT_MAX},
      {"infinity", -INFINITY},
      {"notANumber", NAN},
      {"ProfileName", std::string("Rex")},
      {"emptyString", std::string()},
      {"embeddedNul", std::string("a\0b", 3)},
      {"unicode", std::string("T-Rex \xF0\x9F\xA6\x96 caf\xC3\xA9")},
      {"it's \"quoted\"'); DROP TABLE prefs; --", std::string("x'); DELETE FROM prefs; --")},
      {"", 7},
      {std::string("key\0with nul", 12), 8},
  };
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  {
    auto s = PreferenceStore::Open(path);
    ASSERT_TRUE(s->IsPersistent());
    for (auto& [k, v] : cases) Store(*s, k, v);
    for (auto& [k, v] : cases) ExpectStored(*s, k, v);
  }
  auto s = PreferenceStore::Open(path);
  EXPECT_EQ(s->Count(), cases.size());
  for (auto& [k, v] : cases) {
    ExpectStored(*s, k, v);
    EXPECT_EQ(s->KindOf(k), static_cast<PrefKind>(v.index())) << k;
  }
}

TEST(PreferenceStore, AbsentKeysReadTheGivenDefault) {
  auto s = PreferenceStore::OpenInMemory();
  EXPECT_EQ(s->GetInt("GameCoins"), 0);
  EXPECT_EQ(s->GetInt("Health3", 40), 40);
  EXPECT_EQ(s->GetFloat("musicVolume", 0.5f), 0.5f);
  EXPECT_EQ(s->GetString("ProfileName", "Player"), "Player");
  EXPECT_EQ(s->KindOf("GameCoins"), std::nullopt);
  // Keys differ by case.
  s->SetInt("PlayerID", 4);
  EXPECT_EQ(s->GetInt("playerId", -1), -1);
}

TEST(PreferenceStore, ReadOfAnotherKindReturnsTheDefault) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  auto memory = PreferenceStore::OpenInMemory();
  {
    auto file = PreferenceStore::Open(path);
    for (PreferenceStore* s : {memory.get(), file.get()}) {
      s->SetInt("anInt", 5);
      s->SetFloat("aFloat", 2.0f);
      s->SetString("aString", "7");
    }
  }
  auto reopened = PreferenceStore::Open(path);
  for (PreferenceStore* s : {memory.get(), reopened.get()}) {
    SCOPED_TRACE(s->IsPersistent() ? "reopened file" : "in memory");
    EXPECT_EQ(s->GetFloat("anInt", -1.0f), -1.0f);
    EXPECT_EQ(s->GetString("anInt", "d"), "d");
    EXPECT_EQ(s->GetInt("aFloat", -1), -1);
    EXPECT_EQ(s->GetString("aFloat", "d"), "d");
    EXPECT_EQ(s->GetInt("aString", -1), -1);
    EXPECT_EQ(s->GetFloat("aString", -1.0f), -1.0f);
  }
  // A write of another kind replaces the value and its kind.
  reopened->SetString("anInt", "now text");
  reopened.reset();
  auto s = PreferenceStore::Open(path);
  EXPECT_EQ(s->GetInt("anInt", -1), -1);
  EXPECT_EQ(s->GetString("anInt"), "now text");
}

TEST(PreferenceStore, AWriteIsVisibleToAnotherConnectionWhenItReturns) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  auto s = PreferenceStore::Open(path);
  ASSERT_TRUE(s->SetInt("GameCoins", 120));
  ASSERT_TRUE(s->SetString("ProfileName", "Dina"));

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'GameCoins'", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 120);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST(PreferenceStore, UnusableFileIsMovedAsideAndAFreshStoreTakesItsPlace) {
  QuietLog quiet;
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
  };
  const std::vector<Case> cases = {
      {"not a database", [](const std::string& p) { TempDir::Write(p, std::string(8192, 'x')); }},
      {"truncated database",
       [](const std::string& p) {
         {
           auto s = PreferenceStore::Open(p);
           for (int i = 0; i < 400; ++i) s->SetString("key" + std::to_string(i), std::string(200, 'v'));
         }
         fs::resize_file(p, 4096 + 100);
       }},
      {"damaged pages",
       [](const std::string& p) {
         {
           auto s = PreferenceStore::Open(p);
           for (int i = 0; i < 400; ++i) s->SetString("key" + std::to_string(i), std::string(200, 'v'));
         }
         std::string bytes = TempDir::Read(p);
         for (size_t i = 4096 + 16; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(0xA5);
         TempDir::Write(p, bytes);
       }},
      {"another program's database",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    c.make(path);
    const bool wasFile = fs::is_regular_file(path);
    const std::string original = wasFile ? TempDir::Read(path) : "";

    LogCapture log;
    auto s = PreferenceStore::Open(path);
    ASSERT_FALSE(s->MovedAsidePath().empty());
    EXPECT_TRUE(log.Contains("could not be used")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_TRUE(log.Contains("moved it to " + s->MovedAsidePath()));
    EXPECT_EQ(s->MovedAsidePath().rfind(path + ".corrupt-", 0), 0u);
    if (wasFile) {
      EXPECT_TRUE(TempDir::Read(s->MovedAsidePath()) == original) << "the moved file is unchanged";
    }

    EXPECT_TRUE(s->IsPersistent());
    EXPECT_EQ(s->Count(), 0u);
    ASSERT_TRUE(s->SetInt("GameCoins", 9));
    s.reset();
    EXPECT_EQ(IntegrityOf(path), "ok");
    EXPECT_EQ(PreferenceStore::Open(path)->GetInt("GameCoins"), 9);
  }
}

TEST(PreferenceStore, EmptyFileIsAnEmptyStoreNotACorruptOne) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  TempDir::Write(path, "");
  LogCapture log;
  auto s = PreferenceStore::Open(path);
  EXPECT_TRUE(s->MovedAsidePath().empty());
  EXPECT_TRUE(s->SetInt("XP", 3));
  EXPECT_FALSE(log.Contains("could not"));
}

TEST(PreferenceStore, FolderThatCannotHoldAFileGivesASessionOnlyStore) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = dir.File("missing/prefs.sqlite");
  LogCapture log;
  auto s = PreferenceStore::Open(path);
  EXPECT_FALSE(s->IsPersistent());
  EXPECT_TRUE(log.Contains("preferences will last only until the game quits"));
  EXPECT_TRUE(s->SetInt("GameCoins", 5));
  EXPECT_EQ(s->GetInt("GameCoins"), 5);
  EXPECT_FALSE(fs::exists(path));
}

namespace {

// Gives the store's file the mode fileMode and makes its folder writable or not for this process, also as
// root: root ignores permission bits, so the effective user switches to an unprivileged one meanwhile (the
// file stays root's, the folder becomes that user's when it is to be writable).
class PermissionScope {
 public:
  PermissionScope(const std::string& folder, const std::string& file, mode_t fileMode, bool folderWritable)
      : folder_(folder), file_(file) {
    ::chmod(file_.c_str(), fileMode);
    if (::geteuid() == 0) {
      asRoot_ = true;
      const uid_t nobody = 65534;
      ::chmod(folder_.c_str(), 0755);
      if (folderWritable && ::chown(folder_.c_str(), nobody, static_cast<gid_t>(-1)) != 0) return;
      active_ = ::seteuid(nobody) == 0;
    } else {
      if (!folderWritable) ::chmod(folder_.c_str(), 0555);
      active_ = true;
    }
  }
  ~PermissionScope() {
    if (asRoot_) {
      if (active_) ::seteuid(0);
      ::chown(folder_.c_str(), 0, static_cast<gid_t>(-1));
    }
    ::chmod(folder_.c_str(), 0700);
    ::chmod(file_.c_str(), 0644);
  }
  bool Active() const { return active_; }

 private:
  std::string folder_, file_;
  bool asRoot_ = false, active_ = false;
};

}  // namespace

TEST(PreferenceStore, ReadOnlyStoreServesItsValuesAndRefusesWrites) {
  QuietLog quiet;
  struct Case {
    const char* name;
    const char* fileName;
    bool folderToo;
  };
  const Case cases[] = {
      {"read-only file", "prefs.sqlite", false},
      {"read-only file and folder", "prefs.sqlite", true},
      {"odd file name", "my prefs?%23#1.sqlite", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool folderToo = c.folderToo;
    TempDir dir;
    const std::string path = dir.File(c.fileName);
    {
      auto s = PreferenceStore::Open(path);
      s->SetInt("GameCoins", 300);
      s->SetString("ProfileName", "Rex");
    }
    {
      PermissionScope ro(dir.Path(), path, 0444, !folderToo);
      if (!ro.Active()) GTEST_SKIP() << "cannot drop to an unprivileged user to make the file read-only";
      LogCapture log;
      auto s = PreferenceStore::Open(path);
      EXPECT_TRUE(s->IsReadOnly());
      EXPECT_TRUE(s->MovedAsidePath().empty());
      EXPECT_TRUE(log.Contains("is read-only; changes will not be saved"));
      EXPECT_EQ(s->GetInt("GameCoins"), 300);
      EXPECT_EQ(s->GetString("ProfileName"), "Rex");

      log.Clear();
      EXPECT_FALSE(s->SetInt("GameCoins", 320));
      EXPECT_FALSE(s->SetInt("XP", 10));
      EXPECT_EQ(s->GetInt("GameCoins"), 300);  // nothing uncommitted is served
      EXPECT_EQ(s->GetInt("XP", -1), -1);
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_NE(log.Lines()[0].find("could not save \"GameCoins\""), std::string::npos);
    }
    auto s = PreferenceStore::Open(path);
    EXPECT_EQ(s->GetInt("GameCoins"), 300);
    EXPECT_EQ(IntegrityOf(path), "ok");
  }
}

TEST(PreferenceStore, UnreadableFileIsMovedAside) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  PreferenceStore::Open(path)->SetInt("GameCoins", 300);
  std::string aside;
  {
    PermissionScope noAccess(dir.Path(), path, 0000, true);
    if (!noAccess.Active()) GTEST_SKIP() << "cannot drop to an unprivileged user to make the file unreadable";
    LogCapture log;
    auto s = PreferenceStore::Open(path);
    aside = s->MovedAsidePath();
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(log.Contains("moved it to " + aside + " and started a fresh store"));
    EXPECT_TRUE(s->SetInt("GameCoins", 5));
  }
  ::chmod(aside.c_str(), 0644);
  EXPECT_EQ(PreferenceStore::Open(aside)->GetInt("GameCoins"), 300) << "the old file is kept as it was";
}

namespace {

// Caps the size any file of this process may grow to, which fails writes the way a full disk does.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit cap = saved_;
    cap.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~FileSizeCap() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

}  // namespace

TEST(PreferenceStore, FullDiskFailsTheWriteAndKeepsEarlierValues) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  auto s = PreferenceStore::Open(path);
  ASSERT_TRUE(s->SetInt("GameCoins", 50));
  ASSERT_TRUE(s->SetString("ProfileName", "Rex"));
  LogCapture log;
  {
    FileSizeCap cap(64 * 1024);
    EXPECT_FALSE(s->SetString("ProfileName", std::string(512 * 1024, 'n')));
    EXPECT_FALSE(s->SetString("Big", std::string(512 * 1024, 'b')));
  }
  EXPECT_EQ(s->GetString("ProfileName"), "Rex");
  EXPECT_EQ(s->GetString("Big", "absent"), "absent");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("could not save \"ProfileName\""), std::string::npos);
  EXPECT_NE(log.Lines()[0].find("earlier values are kept"), std::string::npos);

  // Once there is room again the store carries on.
  EXPECT_TRUE(s->SetInt("GameCoins", 70));
  EXPECT_TRUE(log.Contains("saving works again"));
  s.reset();
  EXPECT_EQ(IntegrityOf(path), "ok");
  auto again = PreferenceStore::Open(path);
  EXPECT_EQ(again->GetInt("GameCoins"), 70);
  EXPECT_EQ(again->GetString("ProfileName"), "Rex");
  EXPECT_EQ(again->KindOf("Big"), std::nullopt);
}

TEST(Prefs, CurrentStoreIsInMemoryUntilOneIsGiven) {
  Prefs::Use(nullptr);
  PreferenceStore& fallback = Prefs::Current();
  EXPECT_FALSE(fallback.IsPersistent());
  fallback.SetInt("GameCoins", 4);
  EXPECT_EQ(Prefs::Current().GetInt("GameCoins"), 4);

  TempDir dir;
  Prefs::Use(PreferenceStore::OpenInFolder(dir.Path()));
  EXPECT_EQ(Prefs::Current().Path(), dir.File("prefs.sqlite"));
  EXPECT_EQ(Prefs::Current().GetInt("GameCoins"), 0);

  Prefs::UseInMemory();
  EXPECT_FALSE(Prefs::Current().IsPersistent());
  EXPECT_EQ(Prefs::Current().GetInt("GameCoins"), 0);
  Prefs::Use(nullptr);
}
