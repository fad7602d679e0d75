/*
 * Kills a writing process mid-stream and checks that PreferenceStore kept what it had confirmed. A
 * forked child runs WriteStep for 0, 1, 2 and so on, and sends each finished index through a pipe.
 * The parent reads those indexes, sends SIGKILL after a random number of them, and drains the pipe
 * to learn the last one. It then checks the file with plain SQLite, reopens it as a store, and
 * replays the same indexes through ExpectStep, which must mirror WriteStep.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/engine/storage/TempDir.h"

using namespace ff;
using ff::testing::TempDir;

namespace {

// Write i of the stream: its own key, in one of the three kinds, plus a counter overwritten every time.
bool WriteStep(PreferenceStore& s, int i) {
  std::string key = "k" + std::to_string(i);
  bool ok = false;
  switch (i % 3) {
    case 0:
      ok = s.SetInt(key, i);
      break;
    case 1:
      ok = s.SetFloat(key, static_cast<float>(i) + 0.25f);
      break;
    default:
      ok = s.SetString(key, "value " + std::to_string(i));
      break;
  }
  // The counter goes last, so a stored count of i implies that key i was written before it.
  return ok && s.SetInt("count", i);
}

void ExpectStep(const PreferenceStore& s, int i) {
  std::string key = "k" + std::to_string(i);
  switch (i % 3) {
    case 0:
      EXPECT_EQ(s.GetInt(key, -1), i) << key;
      break;
    case 1:
      // Exact comparison works because a quarter added to an index of this size has an exact float
      // representation.
      EXPECT_EQ(s.GetFloat(key, -1.0f), static_cast<float>(i) + 0.25f) << key;
      break;
    default:
      EXPECT_EQ(s.GetString(key), "value " + std::to_string(i)) << key;
      break;
  }
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  // Read-write access lets SQLite recover from whatever journal the killed writer left behind.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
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

}  // namespace

// A child process writes a stream and acknowledges each write that returned over a pipe; it is killed with
// SIGKILL at a random moment. The store must then be intact and hold every acknowledged write.
TEST(PreferenceStore, KilledWriterLosesNoAcknowledgedWrite) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    if (round % 2 == 1) {  // half the rounds append to a store that already has values
      // This store closes before the fork; a SQLite connection must not be carried into a child
      // process.
      auto s = PreferenceStore::Open(path);
      s->SetString("ProfileName", "Rex");
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      Log::SetStderr(false);
      auto s = PreferenceStore::Open(path);
      for (int i = 0;; ++i) {
        if (!WriteStep(*s, i)) ::_exit(3);
        if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
      }
    }
    ::close(fds[1]);
    const int killAfter = std::uniform_int_distribution<int>(1, 3000)(rng);
    const int extraMicros = std::uniform_int_distribution<int>(0, 400)(rng);
    // -1 means nothing was acknowledged.
    int acked = -1, got = 0, value;
    bool killed = false;
    // Reading goes on after the kill: indexes already in the pipe still count, and the read ends
    // once no write end is open.
    while (::read(fds[0], &value, sizeof value) == sizeof value) {
      acked = value;
      if (!killed && ++got >= killAfter) {
        std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
        ::kill(pid, SIGKILL);
        killed = true;
      }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;
    ASSERT_GE(acked, 0);

    EXPECT_EQ(IntegrityCheck(path), "ok");
    LogCapture log;
    auto s = PreferenceStore::Open(path);
    EXPECT_TRUE(s->MovedAsidePath().empty());
    EXPECT_FALSE(log.Contains("could not"));
    for (int i = 0; i <= acked; ++i) ExpectStep(*s, i);
    // The kill can land between a write and its acknowledgement: with 41 acknowledged, the count
    // may already be 42.
    EXPECT_GE(s->GetInt("count", -1), acked);
    if (round % 2 == 1) {
      EXPECT_EQ(s->GetString("ProfileName"), "Rex");
    }
  }
}
