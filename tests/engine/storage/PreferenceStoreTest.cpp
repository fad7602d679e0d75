/*
 * Runs PreferenceStore against real SQLite files in temporary folders and checks what a later
 * reopen reads back. The success tests write, close and reopen, or look at the file through a
 * separate SQLite connection. The failure tests make the file unreachable or unwritable with a
 * scoped guard, check that the store carries on as a session store, then lift the guard and let
 * Retry or closing the store write the held values. These guards change state of the whole
 * process, such as the effective user, resource limits, log output and the storage syncer. Their
 * lifetimes therefore have to enclose just the steps that need the condition, and tests that use
 * them cannot share a process in parallel.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/os/FileSync.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/PreferenceTransaction.h"
#include "engine/storage/Prefs.h"
#include "tests/support/StoreLockHolder.h"
#include "tests/support/TempDir.h"

using namespace ff;
using ff::testing::TempDir;
namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float, std::string>;

// Returns void because ASSERT_TRUE needs that. A failed write ends this helper and marks the test
// failed, but the calling test goes on with its next line.
void Store(PreferenceStore& s, const std::string& key, const Value& v) {
  bool ok = std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        // The discarded branches drop out for each type, so one return is left per alternative and
        // the visitor yields a single result type, as std::visit demands.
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
    // NaN compares unequal to itself, so EXPECT_EQ would fail even on a correctly stored value.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got)) << key;
    } else {
      EXPECT_EQ(got, *f) << key;
      // -0.0f == 0.0f is true, so the equality above would miss a lost sign; the sign bit tells
      // the two apart.
      EXPECT_EQ(std::signbit(got), std::signbit(*f)) << key;
    }
  } else {
    EXPECT_EQ(s.GetString(key, "default?"), std::get<std::string>(v)) << key;
  }
}

// Rows as a second connection sees them: only what has been committed.
std::string IntegrityOf(const std::string& path) {
  // Gives "ok" for a sound database, otherwise the first problem the check reports or SQLite's
  // error message. "cannot open" stays when the open itself fails.
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
      result = sqlite3_errmsg(db);
    // The column text belongs to the statement, so it is copied into result before this call frees
    // it. Finalizing must also come before closing, since sqlite3_close refuses while a statement
    // is open; on a null statement it does nothing.
    sqlite3_finalize(st);
  }
  // Outside the if, because SQLite usually hands back a handle even when opening fails, and that
  // handle has to be closed too.
  sqlite3_close(db);
  return result;
}

// Keeps expected warnings out of the test output. The destructor switches stderr on whatever it
// was before, so of two nested objects the inner one would already end the silence.
class QuietLog {
 public:
  QuietLog() { Log::SetStderr(false); }
  ~QuietLog() { Log::SetStderr(true); }
};

}  // namespace

TEST(PreferenceStore, ValuesKeepTheirKindAndBitsAcrossReopen) {
  // Edge values for each kind and for the keys. Strings with a NUL inside are built with an
  // explicit length, 3 for "a\0b" and 12 for the key, since a plain literal would stop at the NUL.
  // The quoted entries would break a statement pasted together from text instead of bound values.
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
    // Checked once before closing and again after reopening, so a failure shows whether the live
    // store or the file lost the value.
    for (auto& [k, v] : cases) ExpectStored(*s, k, v);
  }
  auto s = PreferenceStore::Open(path);
  // An equal count shows that no two keys fell together, as "key\0with nul" would if it were cut
  // to "key" beside a key of that name, and that no extra rows appeared.
  EXPECT_EQ(s->Count(), cases.size());
  for (auto& [k, v] : cases) {
    ExpectStored(*s, k, v);
    // The variant index is 0 for int, 1 for float and 2 for string, so PrefKind has to number its
    // kinds in the same order. 0.5f, for example, has index 1.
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
  // The same checks run on a store that never touches a file and on one read back from disk,
  // because both have to treat a mismatched kind alike.
  auto memory = PreferenceStore::OpenInMemory();
  {
    auto file = PreferenceStore::Open(path);
    for (PreferenceStore* s : {memory.get(), file.get()}) {
      s->SetInt("anInt", 5);
      s->SetFloat("aFloat", 2.0f);
      // The text is a valid number on purpose: a store that converted between kinds would answer 7
      // where -1 is expected below.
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
  // Closed first, so the values checked next come from the file and not from this object.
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

  // The store stays open while a separate read-only connection looks at the file. It sees
  // committed rows only, so finding 120 proves that SetInt did not leave the write for closing
  // time.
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
  // Each entry builds a different kind of unusable file: no SQLite content at all, a valid start
  // with the rest missing, a valid start with damage behind it, and a healthy database with the
  // wrong columns.
  const std::vector<Case> cases = {
      {"not a database", [](const std::string& p) { TempDir::Write(p, std::string(8192, 'x')); }},
      {"truncated database",
       [](const std::string& p) {
         {
           auto s = PreferenceStore::Open(p);
           for (int i = 0; i < 400; ++i) s->SetString("key" + std::to_string(i), std::string(200, 'v'));
         }
         // Keeps 4196 bytes, although the 400 values alone took 80,000. The SQLite header at the
         // start survives, so the loss shows only when more of the file is looked at.
         fs::resize_file(p, 4096 + 100);
       }},
      {"damaged pages",
       [](const std::string& p) {
         {
           auto s = PreferenceStore::Open(p);
           for (int i = 0; i < 400; ++i) s->SetString("key" + std::to_string(i), std::string(200, 'v'));
         }
         std::string bytes = TempDir::Read(p);
         // The first 4112 bytes stay whole, so the file still starts as a SQLite database; from
         // there one byte in 97 is overwritten, at 4112, 4209, 4306 and so on.
         for (size_t i = 4096 + 16; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(0xA5);
         TempDir::Write(p, bytes);
       }},
      {"another program's database",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         // A valid database whose prefs table lacks the key, kind and value columns. An integrity
         // check alone would accept it, so the store has to look at the table's shape as well.
         sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    c.make(path);
    const bool wasFile = fs::is_regular_file(path);
    // Read before the store opens the path, so the bytes can be compared with the file that was
    // moved aside.
    const std::string original = wasFile ? TempDir::Read(path) : "";

    LogCapture log;
    auto s = PreferenceStore::Open(path);
    // An assertion, since the checks below read the file at this path and mean nothing when it is
    // empty.
    ASSERT_FALSE(s->MovedAsidePath().empty());
    EXPECT_TRUE(log.Contains("could not be used")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_TRUE(log.Contains("moved it to " + s->MovedAsidePath()));
    // rfind with start position 0 can match at the beginning only, which makes this a prefix test:
    // the moved file stays beside the original.
    EXPECT_EQ(s->MovedAsidePath().rfind(path + ".corrupt-", 0), 0u);
    if (wasFile) {
      // Compared inside EXPECT_TRUE, so a mismatch does not print kilobytes of binary content.
      EXPECT_TRUE(TempDir::Read(s->MovedAsidePath()) == original) << "the moved file is unchanged";
    }

    EXPECT_TRUE(s->IsPersistent());
    EXPECT_EQ(s->Count(), 0u);
    ASSERT_TRUE(s->SetInt("GameCoins", 9));
    // The new store is closed before the integrity check and the second open, so both judge the
    // finished file.
    s.reset();
    EXPECT_EQ(IntegrityOf(path), "ok");
    EXPECT_EQ(PreferenceStore::Open(path)->GetInt("GameCoins"), 9);
  }
}

TEST(PreferenceStore, EmptyFileIsAnEmptyStoreNotACorruptOne) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  // SQLite treats a file of zero bytes as a new, empty database, so there is nothing to rescue and
  // no reason to move it.
  TempDir::Write(path, "");
  LogCapture log;
  auto s = PreferenceStore::Open(path);
  EXPECT_TRUE(s->MovedAsidePath().empty());
  EXPECT_TRUE(s->SetInt("XP", 3));
  EXPECT_FALSE(log.Contains("could not"));
}

TEST(PreferenceStore, FolderThatCannotHoldAFileGivesASessionStoreUntilItCan) {
  QuietLog quiet;
  TempDir dir;
  // The parent folder does not exist, so SQLite cannot create the file there.
  const std::string path = dir.File("missing/prefs.sqlite");
  LogCapture log;
  auto s = PreferenceStore::Open(path);
  EXPECT_FALSE(s->IsPersistent());
  EXPECT_TRUE(s->IsSessionStore());
  EXPECT_TRUE(log.Contains("progress is not being saved"));
  EXPECT_FALSE(s->SetInt("GameCoins", 5)) << "a session store does not call a write saved";
  EXPECT_EQ(s->GetInt("GameCoins"), 5) << "but keeps it for the session";
  EXPECT_EQ(s->UnsavedCount(), 1u);
  EXPECT_FALSE(s->Retry());
  // Neither the open nor the failed retry may create the folder or a file as a side effect.
  EXPECT_FALSE(fs::exists(path));

  fs::create_directory(dir.File("missing"));
  // Retry opens the file that failed before and writes the held GameCoins into it. XP is set
  // afterwards and takes the normal path, so the reopen below covers both ways into the file.
  EXPECT_TRUE(s->Retry());
  EXPECT_TRUE(s->IsPersistent());
  EXPECT_EQ(s->UnsavedCount(), 0u);
  EXPECT_TRUE(s->SetInt("XP", 3));
  s.reset();
  auto again = PreferenceStore::Open(path);
  EXPECT_EQ(again->GetInt("GameCoins"), 5);
  EXPECT_EQ(again->GetInt("XP"), 3);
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
    // For root the folder's mode 0755 lets other users list and enter it but not write. Handing
    // the folder to the unprivileged user is what makes it writable for the test.
    if (::geteuid() == 0) {
      asRoot_ = true;
      const uid_t nobody = 65534;
      ::chmod(folder_.c_str(), 0755);
      // Has to run before seteuid, because changing the owner needs root. A group of -1 leaves the
      // group as it is. On failure active_ stays false and the user is not switched.
      if (folderWritable && ::chown(folder_.c_str(), nobody, static_cast<gid_t>(-1)) != 0) return;
      active_ = ::seteuid(nobody) == 0;
    } else {
      // Without root the process owns the folder, so taking away the write bits is enough.
      if (!folderWritable) ::chmod(folder_.c_str(), 0555);
      active_ = true;
    }
  }
  // Goes back to root first, since the owner and mode changes after it need root's rights. Only
  // the effective user was switched, so the return is allowed. The modes set at the end are fixed
  // ones, 0700 and 0644, not those found at the start.
  ~PermissionScope() {
    if (asRoot_) {
      if (active_ && ::seteuid(0) != 0) std::perror("seteuid back to root");
      if (::chown(folder_.c_str(), 0, static_cast<gid_t>(-1)) != 0) std::perror("chown back to root");
    }
    ::chmod(folder_.c_str(), 0700);
    ::chmod(file_.c_str(), 0644);
  }
  // False when the user could not be switched. Root would then ignore the permission bits, so a
  // test has to check this before it relies on the condition.
  bool Active() const { return active_; }

 private:
  std::string folder_, file_;
  bool asRoot_ = false, active_ = false;
};

}  // namespace

TEST(PreferenceStore, ReadOnlyFileGivesASessionStoreOverItsValues) {
  QuietLog quiet;
  struct Case {
    const char* name;
    const char* fileName;
    bool folderToo;
  };
  // In the last name ?, # and %23 have a special meaning in SQLite's URI file names. A store that
  // built a URI without escaping them would open a different file.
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
    // Declared outside the guard's block, so the same session outlives the read-only period and
    // can be retried once the file is writable.
    std::unique_ptr<PreferenceStore> s;
    {
      PermissionScope ro(dir.Path(), path, 0444, !folderToo);
      // GTEST_SKIP returns from the whole test, so the cases after this one do not run either.
      if (!ro.Active()) GTEST_SKIP() << "cannot drop to an unprivileged user to make the file read-only";
      LogCapture log;
      s = PreferenceStore::Open(path);
      EXPECT_TRUE(s->IsReadOnly());
      EXPECT_TRUE(s->IsSessionStore());
      EXPECT_TRUE(s->MovedAsidePath().empty());
      EXPECT_TRUE(log.Contains("is read-only; changes will not be saved"));
      EXPECT_EQ(s->GetInt("GameCoins"), 300);
      EXPECT_EQ(s->GetString("ProfileName"), "Rex");

      // Drops the notice from opening. An empty log at the end of the block then proves that two
      // refused writes and a failed Retry added no further lines.
      log.Clear();
      EXPECT_FALSE(s->SetInt("GameCoins", 320));
      EXPECT_FALSE(s->SetInt("XP", 10));
      EXPECT_EQ(s->GetInt("GameCoins"), 320) << "the session keeps what it earned";
      EXPECT_EQ(s->GetInt("XP", -1), 10);
      EXPECT_FALSE(s->Retry());
      EXPECT_TRUE(log.Lines().empty()) << "the session was reported once already";
    }
    // A second store reads the file while the first still holds 320 in its session, which keeps
    // the two values apart.
    EXPECT_EQ(PreferenceStore::Open(path)->GetInt("GameCoins"), 300) << "nothing reached the file yet";
    // Writable again: the session's writes go in, the file's other values stay.
    EXPECT_TRUE(s->Retry());
    EXPECT_FALSE(s->IsReadOnly());
    s.reset();
    auto again = PreferenceStore::Open(path);
    EXPECT_EQ(again->GetInt("GameCoins"), 320);
    EXPECT_EQ(again->GetInt("XP"), 10);
    // The session did not write this key, so finding it shows that Retry merges into the file and
    // does not replace its contents.
    EXPECT_EQ(again->GetString("ProfileName"), "Rex");
    EXPECT_EQ(IntegrityOf(path), "ok");
  }
}

namespace {

// Caps the size any file of this process may grow to, which fails writes the way a full disk does.
class FileSizeCap {
 public:
  // Growing a file past the limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored the write fails with an error that the store can handle.
  explicit FileSizeCap(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit cap = saved_;
    // Lowers the soft limit alone. The hard limit stays, so the destructor can raise the soft one
    // again without root.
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

TEST(PreferenceStore, WriteThatCannotBeSavedStaysInTheSessionUntilTheFileTakesIt) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  auto s = PreferenceStore::Open(path);
  ASSERT_TRUE(s->SetInt("GameCoins", 50));
  ASSERT_TRUE(s->SetString("ProfileName", "Rex"));
  ASSERT_TRUE(s->SetInt("UnlockedLevels", 5));
  LogCapture log;
  {
    FileSizeCap cap(64 * 1024);
    // 512 KiB cannot fit in a file capped at 64 KiB, whichever file SQLite writes it to first.
    EXPECT_FALSE(s->SetString("ProfileName", std::string(512 * 1024, 'n')));
    EXPECT_TRUE(s->IsSessionStore());
    // A small value, yet it is not reported as saved either, because the failure before it has
    // already put the store in session mode.
    EXPECT_FALSE(s->SetInt("GameCoins", 70));
    EXPECT_FALSE(s->Retry());
  }
  EXPECT_EQ(s->GetString("ProfileName").size(), 512u * 1024u);
  EXPECT_EQ(s->GetInt("GameCoins"), 70);
  // Two failed writes and a failed Retry happened under the cap, so a store that logged each of
  // them would give three lines.
  ASSERT_EQ(log.Lines().size(), 1u) << "one line for the whole episode";
  EXPECT_NE(log.Lines()[0].find("could not save (\"ProfileName\""), std::string::npos) << log.Lines()[0];
  EXPECT_NE(log.Lines()[0].find("earlier values are kept"), std::string::npos);
  // Read through another store while this one holds 70: the failed save must not have damaged or
  // half changed the file.
  EXPECT_EQ(PreferenceStore::Open(path)->GetInt("GameCoins"), 50) << "the file still holds what it had";

  // Once there is room again the session's writes go in, and the store saves as before.
  EXPECT_TRUE(s->Retry());
  EXPECT_TRUE(log.Contains("saving works again"));
  EXPECT_TRUE(s->SetInt("XP", 4));
  s.reset();
  EXPECT_EQ(IntegrityOf(path), "ok");
  auto again = PreferenceStore::Open(path);
  EXPECT_EQ(again->GetInt("GameCoins"), 70);
  EXPECT_EQ(again->GetString("ProfileName").size(), 512u * 1024u);
  // Saved before the failure and not touched since, so it must survive the session's values being
  // written in.
  EXPECT_EQ(again->GetInt("UnlockedLevels"), 5);
  EXPECT_EQ(again->GetInt("XP"), 4);
}

TEST(PreferenceStore, SessionStoreClosedOnceThereIsRoomWritesWhatItHeld) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  auto s = PreferenceStore::Open(path);
  ASSERT_TRUE(s->SetInt("GameCoins", 50));
  {
    FileSizeCap cap(64 * 1024);
    EXPECT_FALSE(s->SetString("ProfileName", std::string(512 * 1024, 'n')));
    EXPECT_FALSE(s->SetInt("GameCoins", 1050));
  }
  // Room came back before the next retry was due: closing the store is the last chance to keep the coins.
  ASSERT_TRUE(s->IsSessionStore());
  // No Retry comes first, so the destructor has to write the held values itself.
  s.reset();
  auto again = PreferenceStore::Open(path);
  EXPECT_EQ(again->GetInt("GameCoins"), 1050);
  EXPECT_EQ(again->GetString("ProfileName").size(), 512u * 1024u);
  EXPECT_EQ(IntegrityOf(path), "ok");
}

namespace {

// Fills the disk that holds a folder: a small tmpfs mounted on it (as root, where mounting works), filled up
// to the last byte. Elsewhere a cap on file sizes fails every write that grows a file the same way.
class FullDisk {
 public:
  // Mounts the small disk on folder; call before making the store there.
  explicit FullDisk(const std::string& folder) : folder_(folder) {
    // The mount is tried as root only. It hides whatever the folder held, which is why the store
    // has to be created afterwards. When mounting fails, mounted_ stays false and Fill uses the
    // size cap.
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=512k") == 0;
  }
  // MNT_DETACH takes the mount away from the folder at once, even if some file on it is still
  // open.
  ~FullDisk() {
    Free();
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  void Fill() {
    if (!mounted_) {
      // With a limit of one byte, a write that reaches past the first byte of a file fails or is
      // cut short.
      cap_ = std::make_unique<FileSizeCap>(1);
      return;
    }
    const std::string filler = folder_ + "/filler";
    std::string block(4096, 'f');
    // Each block is flushed, so a full disk shows at that block and not later when the stream
    // empties its buffer. On 512 KiB the loop ends after at most 128 blocks of 4096 bytes.
    for (std::ofstream out(filler, std::ios::binary); out.write(block.data(), block.size()) && out.flush();) {
    }
    // Single bytes for what a whole block no longer fits.
    for (std::ofstream out(filler, std::ios::binary | std::ios::app); out.put('f') && out.flush();) {
    }
  }
  // Runs once when a case unblocks and again from the destructor. Resetting an empty pointer is
  // harmless, and the error code swallows the missing filler file.
  void Free() {
    cap_.reset();
    std::error_code ec;
    fs::remove(folder_ + "/filler", ec);
  }
  bool Real() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::unique_ptr<FileSizeCap> cap_;
};

// Leaves this process only `spare` free file descriptors: the limit drops to a few above what is open, and
// the rest is taken.
class DescriptorCap {
 public:
  explicit DescriptorCap(int spare) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    // Listing /proc/self/fd opens a descriptor of its own, so the count is one higher than before
    // the loop.
    int open = 0;
    for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it) ++open;
    rlimit cap = saved_;
    // The limit bounds descriptor numbers: with 8 counted, numbers 0 to 23 are allowed. A low
    // limit keeps the loop below from opening thousands of files.
    cap.rlim_cur = static_cast<rlim_t>(open + 16);
    ::setrlimit(RLIMIT_NOFILE, &cap);
    // Takes descriptors until open fails, then hands back `spare` of them. The rest stay in taken_
    // until the destructor closes them.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) taken_.push_back(fd);
    for (int i = 0; i < spare && !taken_.empty(); ++i) {
      ::close(taken_.back());
      taken_.pop_back();
    }
  }
  ~DescriptorCap() {
    for (int fd : taken_) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

// Another process that holds a lock on the store's file until it is let go: by default the whole file, as a
// program that opens it in exclusive mode does; with kWriteLock the write lock of a writer in the middle of a
// transaction.
using LockHolder = ff::testing::StoreLockHolder;

}  // namespace

// A store that cannot be opened now is not a corrupt store: the file stays as it is, the game runs on a
// session store that says its writes are not saved, and once the file can be reached again it holds the
// session's writes (a counter's as a change) and keeps its own other values.
TEST(PreferenceStore, StoreThatCannotBeOpenedIsKeptAndWrittenThroughOnceReachable) {
  QuietLog quiet;
  // The guards live at test level, because a case's block function creates one and the function it
  // returns releases it later; both reach it by reference.
  std::unique_ptr<FullDisk> disk;
  std::unique_ptr<DescriptorCap> fds;
  std::unique_ptr<LockHolder> lock;
  std::unique_ptr<PermissionScope> permission;
  using Unblock = std::function<void()>;
  struct Case {
    const char* name;
    // Makes the player's store at path unreachable and returns what makes it reachable again; a reason in
    // `skip` when the condition could not be made.
    std::function<Unblock(const std::string& folder, const std::string& path, std::string& skip)> block;
    bool onSmallDisk = false;
  };
  const std::vector<Case> cases = {
      {"full disk",
       [&](const std::string&, const std::string&, std::string&) -> Unblock {
         disk->Fill();
         return [&] { disk->Free(); };
       },
       true},
      {"no file descriptors left",
       [&](const std::string&, const std::string&, std::string&) -> Unblock {
         fds = std::make_unique<DescriptorCap>(1);  // room for the file, not for its log
         return [&] { fds.reset(); };
       }},
      {"locked by another process",
       [&](const std::string&, const std::string& path, std::string& skip) -> Unblock {
         lock = std::make_unique<LockHolder>(path);
         if (!lock->Locked()) skip = "the other process could not take the lock";
         return [&] { lock.reset(); };
       }},
      {"behind a dangling link",
       [&](const std::string& folder, const std::string& path, std::string&) -> Unblock {
         // The real file moves away and the path becomes a link into a folder that does not exist.
         // Unblocking creates that folder and moves the file in, so the link leads to the player's
         // data, as when a drive is plugged in again.
         fs::rename(path, folder + "/kept.sqlite");
         fs::create_symlink(folder + "/drive/prefs.sqlite", path);
         return [folder] {
           fs::create_directory(folder + "/drive");
           fs::rename(folder + "/kept.sqlite", folder + "/drive/prefs.sqlite");
         };
       }},
      {"unreadable file",
       [&](const std::string& folder, const std::string& path, std::string& skip) -> Unblock {
         // Nobody may read the file, but its folder stays writable. Renaming it would therefore be
         // possible, and the checks below show that the store does not do so.
         permission = std::make_unique<PermissionScope>(folder, path, 0000, true);
         if (!permission->Active()) skip = "cannot drop to an unprivileged user";
         return [&] { permission.reset(); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string folder = dir.File("data");
    fs::create_directory(folder);
    // Must come before the store is created, since a later mount would cover its file.
    if (c.onSmallDisk) disk = std::make_unique<FullDisk>(folder);
    const std::string path = folder + "/prefs.sqlite";
    {
      auto s = PreferenceStore::Open(path);
      s->SetInt("UnlockedLevels", 5);
      s->SetInt("GameCoins", 1234);
      s->SetString("ProfileName", "Rex");
    }
    // Taken while the file can still be read, for comparison once it is reachable again.
    const std::string original = TempDir::Read(path);
    std::string skip;
    Unblock unblock = c.block(folder, path, skip);
    if (!skip.empty()) {
      // Releases the guard before the next case. A condition that could not be made counts as a
      // failure here, not as a skip.
      unblock();
      ADD_FAILURE() << "case not run: " << skip;
      continue;
    }

    std::unique_ptr<PreferenceStore> s;
    {
      LogCapture log;
      s = PreferenceStore::Open(path);
      s->RegisterCounter("GameCoins");
      EXPECT_TRUE(s->MovedAsidePath().empty());
      EXPECT_FALSE(log.Contains("moved it to"));
      // The file could not be read, so GetInt gives 0 and the session holds 20, not 1254.
      EXPECT_FALSE(s->SetInt("GameCoins", s->GetInt("GameCoins") + 20)) << "not saved, and it says so";
      EXPECT_FALSE(s->SetInt("XP", 7));
      EXPECT_TRUE(s->IsSessionStore());
      EXPECT_TRUE(log.Contains("progress is not being saved") || log.Contains("could not save"));
      EXPECT_EQ(s->GetInt("XP"), 7);
      EXPECT_FALSE(s->Retry()) << "still unreachable";
    }
    // Kept before Retry, which joins the file's coins to the session's and would change the
    // answer.
    const int sessionCoins = s->GetInt("GameCoins");
    unblock();
    // Compared after unblocking, because until then the file may be unreadable, and before Retry,
    // which writes to it. canonical follows the link in the dangling link case to where the file
    // now lies.
    EXPECT_EQ(TempDir::Read(fs::canonical(path)), original) << "the player's file is untouched";
    for (auto& e : fs::directory_iterator(folder))
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();

    EXPECT_TRUE(s->Retry());
    EXPECT_TRUE(s->IsPersistent());
    EXPECT_EQ(s->GetInt("UnlockedLevels"), 5) << "the file's values join the session";
    s.reset();
    auto again = PreferenceStore::Open(path);
    EXPECT_EQ(again->GetInt("UnlockedLevels"), 5);
    EXPECT_EQ(again->GetString("ProfileName"), "Rex");
    EXPECT_EQ(sessionCoins, 20) << "the session began from the default";
    // GameCoins was registered as a counter, so its change of +20 is added to 1234 and gives 1254.
    // Writing the session's plain 20 would have wiped out the player's coins.
    EXPECT_EQ(again->GetInt("GameCoins"), 1234 + 20) << "what the session earned, added to the file's";
    EXPECT_EQ(again->GetInt("XP"), 7);
    again.reset();
    EXPECT_EQ(IntegrityOf(path), "ok");
    if (c.onSmallDisk && !disk->Real())
      std::printf("(a file size cap stood in for the full disk: no tmpfs)\n");
    // Unmounts while the folder still exists; dir removes it at the end of this pass. In cases
    // without a small disk this does nothing.
    disk.reset();
  }
}

// A session that could not read its file at start began from defaults; when it reaches the file, counters
// go in as changes, other keys worked out from a default leave the file's value, and explicit settings go in.
TEST(PreferenceStore, SessionThatNeverReadItsFileReplaysChangesOverIt) {
  QuietLog quiet;
  using Session = std::function<void(PreferenceStore&)>;
  // Reads and then writes, as game code does when it updates a value. The read matters: from it
  // the store knows which default the new value rests on, and so what the change is.
  auto add = [](PreferenceStore& s, const char* key, int amount, int defaultValue = 0) {
    EXPECT_FALSE(s.SetInt(key, s.GetInt(key, defaultValue) + amount)) << key;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> file;
    Session session;
    // What the file holds afterwards; nothing for a key it must not hold.
    std::vector<std::pair<std::string, std::optional<int>>> expected;
  };
  // Every session runs while the file is locked, so its reads give defaults. In the bounded case
  // INT_MAX - 5 plus 100 would overflow an int, and the sum has to stop at INT_MAX.
  const std::vector<Case> cases = {
      {"counter added to",
       {{"GameCoins", 50000}},
       [&](PreferenceStore& s) { add(s, "GameCoins", 100); },
       {{"GameCoins", 50100}}},
      {"counter family spent from a non-zero default",
       {{"health_pref2", 70}, {"GameCoins", 3000}},
       [&](PreferenceStore& s) {
         // The two changes add up to +100, so 3000 becomes 3100. Health begins from the default 40
         // and reaches 50 in the session; what is replayed is the +10, which turns the file's 70
         // into 80.
         add(s, "GameCoins", 300);
         add(s, "GameCoins", -200);
         add(s, "health_pref2", 10, 40);
       },
       {{"GameCoins", 3100}, {"health_pref2", 80}}},
      {"counter bounded to the int range",
       {{"GameCoins", INT_MAX - 5}},
       [&](PreferenceStore& s) { add(s, "GameCoins", 100); },
       {{"GameCoins", INT_MAX}}},
      {"other key worked out from a default is left to the file",
       {{"DayIndex", 4}, {"UnlockedLevels", 12}},
       [&](PreferenceStore& s) {
         // The session computes 0 + 1 = 1 for both keys. They are not registered as counters, so
         // the file's 4 and 12 win over a value based on a wrong start.
         add(s, "DayIndex", 1);
         add(s, "UnlockedLevels", 1);
       },
       {{"DayIndex", 4}, {"UnlockedLevels", 12}}},
      {"other key the file holds at the session's default, or not at all, takes the session's value",
       {{"Car2", 0}},
       [&](PreferenceStore& s) {
         // The file's 0 for Car2 equals the default that the session read, so the computed 1 is
         // what it would have reached anyway. Car3 is absent from the file, so nothing stands
         // against it.
         add(s, "Car2", 1);
         add(s, "Car3", 1);
       },
       {{"Car2", 1}, {"Car3", 1}}},
      {"key the session set explicitly",
       {{"qualityLevel", 1}, {"GameCoins", 500}},
       [&](PreferenceStore& s) {
         // Written without a read before it, so the value counts as the player's choice and
         // replaces the file's 1.
         EXPECT_FALSE(s.SetInt("qualityLevel", 3));
         EXPECT_FALSE(s.SetInt("GameCoins", 7)) << "a counter set without reading it: its change is unknown";
       },
       {{"qualityLevel", 3}, {"GameCoins", 500}}},
      {"a transaction in session mode",
       {{"GameCoins", 3000}, {"Car1", 0}},
       [&](PreferenceStore& s) {
         // Earned before the transaction and so kept apart from it: +2600 and then -2500 leave a
         // change of +100, and the file goes from 3000 to 3100.
         add(s, "GameCoins", 2600);
         PreferenceTransaction purchase(s);
         add(s, "GameCoins", -2500);
         add(s, "Car1", 1);
         EXPECT_FALSE(purchase.Commit()) << "kept for the session, not saved";
       },
       {{"GameCoins", 3100}, {"Car1", 1}}},
      {"an abandoned transaction in session mode leaves nothing to replay",
       {{"GameCoins", 3000}},
       [&](PreferenceStore& s) {
         // Goes out of scope without Commit, so both writes are undone and there is no change left
         // to replay for either key.
         PreferenceTransaction purchase(s);
         add(s, "GameCoins", -2500);
         add(s, "Car9", 1);
       },
       {{"GameCoins", 3000}, {"Car9", std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    {
      auto s = PreferenceStore::Open(path);
      for (auto& [key, v] : c.file) ASSERT_TRUE(s->SetInt(key, v));
    }
    std::unique_ptr<PreferenceStore> s;
    {
      // Held from before the store opens until after the first Retry, so the session gets no
      // chance to read the file.
      LockHolder lock(path);
      ASSERT_TRUE(lock.Locked());
      s = PreferenceStore::Open(path);
      ASSERT_TRUE(s->IsSessionStore());
      s->RegisterCounter("GameCoins");
      // The trailing star registers every key with this beginning, health_pref2 among them.
      s->RegisterCounter("health_pref*");
      c.session(*s);
      EXPECT_FALSE(s->Retry());
    }
    ASSERT_TRUE(s->Retry());
    for (auto& [key, v] : c.expected) {
      // An empty expectation means the key must be absent. That is checked on the reopened file
      // below with KindOf, since a default from GetInt could not prove it.
      if (v) {
        EXPECT_EQ(s->GetInt(key, -1), *v) << key << " in the recovered session";
      }
    }
    s.reset();
    auto again = PreferenceStore::Open(path);
    for (auto& [key, v] : c.expected) {
      if (v)
        EXPECT_EQ(again->GetInt(key, -1), *v) << key;
      else
        EXPECT_FALSE(again->KindOf(key)) << key;
    }
  }
}

TEST(PreferenceStore, StoreLockedDuringTheSessionAnswersNotSaved) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  auto s = PreferenceStore::Open(path);
  ASSERT_TRUE(s->SetInt("GameCoins", 100));
  {
    // Unlike the tests above, the store had read its file before the lock came. The session starts
    // from the real 100, and its 120 goes in as it stands.
    LockHolder lock(path, LockHolder::kWriteLock);
    ASSERT_TRUE(lock.Locked());
    EXPECT_FALSE(s->SetInt("GameCoins", 120));
    EXPECT_TRUE(s->IsSessionStore());
    EXPECT_EQ(s->GetInt("GameCoins"), 120);
    EXPECT_FALSE(s->Retry());
  }
  EXPECT_TRUE(s->Retry());
  EXPECT_EQ(PreferenceStore::Open(path)->GetInt("GameCoins"), 120);
}

// Rows that do not fit their kind (a hand-edited store) read as absent, with a line naming the key; values
// beyond a float's range are refused on the way in.
TEST(PreferenceStore, NumbersThatDoNotFitReadAsAbsentOrAreRefused) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  // The temporary store closes at the end of the statement. It leaves a file with the prefs table
  // in place for the raw connection to add rows to.
  PreferenceStore::Open(path)->SetInt("GameCoins", 10);
  struct Row {
    const char* key;
    int kind;
    const char* value;  // SQL literal
    bool fits;
  };
  // Pairs on both sides of the limits: -2147483649 is one below INT_MIN while -2147483648 fits,
  // and 1e39 is above FLT_MAX, about 3.4028e38, while 3.4e38 is just below it.
  const std::vector<Row> rows = {
      {"GameCoins", 0, "8589934592", false},  // 2^33
      {"XP", 0, "-2147483649", false},        {"UnlockedLevels", 0, "2147483647", true},
      {"QuestCoins", 0, "-2147483648", true}, {"sfxVolume", 1, "1e39", false},
      {"sensitivity", 1, "-1e300", false},    {"musicVolume", 1, "3.4e38", true},
  };
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    for (const Row& r : rows) {
      // Written with plain SQL, because the store's own setters take an int or a float and could
      // not carry these values. SQLite itself holds 64-bit integers and doubles.
      std::string sql = std::string("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES ('") + r.key +
                        "', " + std::to_string(r.kind) + ", " + r.value + ")";
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);
  }
  LogCapture log;
  auto s = PreferenceStore::Open(path);
  EXPECT_TRUE(s->MovedAsidePath().empty()) << "an odd row is no corrupt file";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(s->KindOf(r.key).has_value(), r.fits);
    // The log line must appear for exactly the rows that do not fit; a good row that caused a
    // warning would fail here too.
    EXPECT_EQ(log.Contains(std::string("\"") + r.key + "\" holds"), !r.fits);
  }
  // 8589934592 is 2^33, whose low 32 bits are 0. Cutting it down to an int would give 0, so the
  // default of 40 tells the two results apart.
  EXPECT_EQ(s->GetInt("GameCoins", 40), 40) << "the default, not the low 32 bits";
  EXPECT_EQ(s->GetInt("UnlockedLevels"), INT_MAX);
  EXPECT_EQ(s->GetFloat("sfxVolume", 0.5f), 0.5f);
  EXPECT_TRUE(log.Contains("\"GameCoins\" holds 8589934592, which does not fit a 32-bit int"));

  // A valid write replaces the row that did not fit, and gives the refusals below a known value to
  // leave alone.
  ASSERT_TRUE(s->SetFloat("sfxVolume", 0.75f));
  log.Clear();
  for (float f : {INFINITY, -INFINITY}) EXPECT_FALSE(s->SetFloat("sfxVolume", f));
  EXPECT_EQ(s->GetFloat("sfxVolume"), 0.75f) << "a refused value is not kept";
  EXPECT_TRUE(log.Contains("refused \"sfxVolume\""));
  EXPECT_TRUE(s->IsPersistent()) << "a refusal says nothing about the file";
  EXPECT_TRUE(s->SetFloat("sfxVolume", FLT_MAX));
}

TEST(Prefs, CurrentStoreIsInMemoryUntilOneIsGiven) {
  // Clears whatever store an earlier test may have set, so that Current has to supply its own.
  Prefs::Use(nullptr);
  PreferenceStore& fallback = Prefs::Current();
  EXPECT_FALSE(fallback.IsPersistent());
  fallback.SetInt("GameCoins", 4);
  // A second call has to return the same store, or the value just written would be lost.
  EXPECT_EQ(Prefs::Current().GetInt("GameCoins"), 4);

  TempDir dir;
  Prefs::Use(PreferenceStore::OpenInFolder(dir.Path()));
  EXPECT_EQ(Prefs::Current().Path(), dir.File("prefs.sqlite"));
  // Switching stores carries nothing over: the 4 belonged to the earlier in-memory store.
  EXPECT_EQ(Prefs::Current().GetInt("GameCoins"), 0);

  Prefs::UseInMemory();
  EXPECT_FALSE(Prefs::Current().IsPersistent());
  EXPECT_EQ(Prefs::Current().GetInt("GameCoins"), 0);
  // Lets go of the current store, so tests that run later in this process do not inherit it.
  Prefs::Use(nullptr);
}

namespace {

// Lasting storage that copies files only when told to, as a browser page's does: each copy asked for waits
// until the test finishes it.
struct DeferredStorage {
  std::vector<FileSync::Done> copies;
  // The syncer keeps a pointer to this object, so the object must stay where it is until the
  // destructor takes the syncer away.
  DeferredStorage() {
    FileSync::UseSyncer([this](FileSync::Done done) { copies.push_back(std::move(done)); });
  }
  ~DeferredStorage() { FileSync::UseSyncer(nullptr); }
  // Finishes the copies asked for so far.
  void Finish(bool ok) {
    std::vector<FileSync::Done> now;
    // The waiting copies are moved out first. A callback that asks for another copy then adds it
    // to the emptied list, which leaves the loop undisturbed and the new copy for the next Finish.
    now.swap(copies);
    for (FileSync::Done& d : now) d(ok, ok ? "" : "quota exceeded");
  }
  // Finishes copies, and those they started, until none is left.
  void FinishAll(bool ok) {
    while (!copies.empty()) Finish(ok);
  }
};

}  // namespace

TEST(PreferenceStore, WithDeferredStorageAWriteIsSavedOnlyOnceTheCopyFinished) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  // Set up before the store opens, so its first write already goes through the syncer, and
  // destroyed after the store.
  DeferredStorage storage;
  auto s = PreferenceStore::Open(path);
  ASSERT_TRUE(s->IsPersistent());

  EXPECT_FALSE(s->SetInt("GameCoins", 500)) << "committed to the file, not yet in lasting storage";
  EXPECT_EQ(s->AwaitingStorageCount(), 1u);
  EXPECT_TRUE(s->AwaitsStorage("GameCoins"));
  EXPECT_FALSE(s->IsSessionStore()) << "a copy on its way is no failure";
  {
    PreferenceTransaction purchase(*s);
    s->SetInt("GameCoins", 200);
    s->SetInt("Car2", 1);
    // The copy for the 500 is still running, so the purchase gets none yet. That copy may have
    // begun with the older file, and its success says nothing about these two writes.
    EXPECT_FALSE(purchase.Commit()) << "a transaction is saved once its copy finished";
  }
  // GameCoins was written twice but counts as one key; with Car2 that makes two.
  EXPECT_EQ(s->AwaitingStorageCount(), 2u);
  storage.Finish(true);
  EXPECT_EQ(s->AwaitingStorageCount(), 2u) << "the purchase waits for the copy that began after it";
  // Finishing the first copy started a second one, which began after the purchase and so covers
  // both keys.
  storage.Finish(true);
  EXPECT_EQ(s->AwaitingStorageCount(), 0u);
  EXPECT_FALSE(s->IsSessionStore());
  EXPECT_EQ(s->UnsavedCount(), 0u);
}

TEST(PreferenceStore, WithDeferredStorageAFailedCopyMakesASessionStoreThatWritesAgain) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  DeferredStorage storage;
  auto s = PreferenceStore::Open(path);
  s->SetInt("GameCoins", 500);
  s->SetString("ProfileName", "Rex");
  // Failing a copy may lead to another one for the write that came in meanwhile, so copies are
  // failed until none waits. The loop ends because a failed store stops asking for more.
  storage.FinishAll(false);
  EXPECT_TRUE(s->IsSessionStore()) << "the player is told progress is not saved";
  EXPECT_EQ(s->UnsavedCount(), 2u);
  EXPECT_EQ(s->GetInt("GameCoins"), 500) << "the session keeps its values";

  EXPECT_TRUE(s->Retry()) << "the file takes the values again";
  EXPECT_EQ(s->UnsavedCount(), 0u);
  // A successful Retry has put the values in the file and asked for a new copy, so they are no
  // longer unsaved but still await storage.
  EXPECT_EQ(s->AwaitingStorageCount(), 2u) << "and they are copied again";
  storage.FinishAll(true);
  EXPECT_EQ(s->AwaitingStorageCount(), 0u);
  EXPECT_FALSE(s->IsSessionStore());

  // A copy that finishes after its store has gone changes nothing.
  s->SetInt("GameCoins", 600);
  // Closes the store while its copy is still waiting. The callback run below then finds its store
  // gone and must not touch it.
  s.reset();
  storage.FinishAll(false);
  // The commit to the file happened before the copy was asked for, so a failed copy does not take
  // back the 600.
  EXPECT_EQ(PreferenceStore::Open(path)->GetInt("GameCoins"), 600);
}
