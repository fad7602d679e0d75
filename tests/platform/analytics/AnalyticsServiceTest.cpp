/*
 * Checks an analytics service through what it leaves behind: events go in through LogEvent and
 * come back by parsing the JSON lines of analytics.jsonl. The service is a single shared instance,
 * so the fixture resets it and gives it an empty folder before a test, then resets it and the
 * clock afterwards. Session tests move the Clock instead of sleeping, and failure tests count
 * captured log lines, because a lasting fault may be reported once only. The closing tests leave
 * the file aside and follow a dependency check through to its continuation.
 */
#include "platform/analytics/AnalyticsService.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/os/Clock.h"
#include "tests/support/FifoGuard.h"

namespace ff {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A missing or unopenable file gives an empty list, because the first getline fails. That lets
// callers count events before anything has been written.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsServiceTest : public ::testing::Test {
 protected:
  AnalyticsService& service = AnalyticsService::Instance();
  fs::path dir;

  // The process id and test name keep test processes running side by side out of each other's
  // folder. remove_all comes first because an earlier process with the same id may have left files
  // there.
  void SetUp() override {
    service.Reset();
    dir = fs::temp_directory_path() / ("ff-analytics-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    service.UseFolder(dir.string());
  }
  // Owner rights are restored before the delete, since a folder without write permission can't be
  // emptied. The error_code overloads keep a failed cleanup from throwing.
  void TearDown() override {
    service.Reset();
    Clock::Reset();
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  fs::path File() const { return dir / "analytics.jsonl"; }
  // Reads the current file only, not the rotated ones. parse throws on a malformed line, so a test
  // calling this also checks that each line is complete JSON.
  std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> out;
    for (const std::string& line : ReadLines(File())) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(AnalyticsServiceTest, NothingIsWrittenUntilCollectionIsEnabled) {
  service.LogEvent("Early");
  EXPECT_FALSE(fs::exists(File()));
  service.SetCollectionEnabled(true);
  service.LogEvent("Later");
  service.SetCollectionEnabled(false);
  service.LogEvent("Off");
  auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "Later");
  // The received list holds all three names in call order, whether or not they reached the file.
  EXPECT_EQ(service.ReceivedEvents(), (std::vector<std::string>{"Early", "Later", "Off"}));
}

TEST_F(AnalyticsServiceTest, EachLineCarriesUtcTimeSessionNameAndThePropertiesSetSoFar) {
  service.SetCollectionEnabled(true);
  service.LogEvent("First");
  // The quote inside the value would end the JSON string early if it were written unescaped.
  service.SetUserProperty(AnalyticsService::kUserPropertySignUpMethod, "Quote\"d");
  service.LogEvent("Second");
  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  // The property was set after the first event, so it must not show up in that line.
  EXPECT_TRUE(events[0]["properties"].empty());
  EXPECT_EQ(events[1]["properties"]["sign_up_method"], "Quote\"d");
  std::string time = events[0]["time"];
  EXPECT_EQ(time.size(), 24u) << time;  // 2026-12-24T15:20:00.123Z
  EXPECT_EQ(time.back(), 'Z');
  EXPECT_EQ(events[0]["session"], events[1]["session"]);
  EXPECT_EQ(std::string(events[0]["session"]).size(), 16u);
}

TEST_F(AnalyticsServiceTest, AQuietSpellLongerThanTheTimeoutStartsANewSession) {
  service.SetCollectionEnabled(true);
  service.SetSessionTimeout(10min);
  service.LogEvent("A");
  Clock::Advance(9min);
  service.LogEvent("B");  // 9 minutes after A: the same session, and B restarts the wait
  Clock::Advance(9min);
  service.LogEvent("C");
  Clock::Advance(11min);
  service.LogEvent("D");
  auto events = Events();
  ASSERT_EQ(events.size(), 4u);
  // C comes 18 minutes after A, beyond the 10 minute timeout, but only 9 after B, so the session
  // holds. D follows C by 11 minutes and gets a new one.
  EXPECT_EQ(events[0]["session"], events[2]["session"]);
  EXPECT_NE(events[2]["session"], events[3]["session"]);
  EXPECT_EQ(Clock::ParseUtc(events[3]["time"].get<std::string>()).has_value(), true);
}

TEST_F(AnalyticsServiceTest, EventNamesFollowTheNamingRule) {
  service.SetCollectionEnabled(true);
  struct Case {
    std::string name;
    bool sent;
  };
  // A name needs a letter first, then letters, digits or underscores, up to 40 characters. The 40
  // and 41 character rows pin that limit from both sides.
  const Case cases[] = {{"LevelStart_7", true},
                        {"a", true},
                        {std::string(40, 'x'), true},
                        {std::string(41, 'x'), false},
                        {"", false},
                        {"7Levels", false},
                        {"_Level", false},
                        {"Level-3", false},
                        {"Level 3", false},
                        {"LevelFailed_-1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // The file keeps growing across the cases, so each one is judged by the difference and not by
    // the total.
    size_t before = Events().size();
    service.LogEvent(c.name);
    EXPECT_EQ(Events().size(), before + (c.sent ? 1 : 0));
    EXPECT_EQ(log.Contains("rejected"), !c.sent);
  }
}

TEST_F(AnalyticsServiceTest, EventsFromTwoThreadsAtOnceAreAllWrittenWhole) {
  service.SetCollectionEnabled(true);
  service.SetUserProperty("campaign", std::string(300, 'p'));  // long lines make torn writes likely
  constexpr int kEach = 500;
  auto send = [this](const std::string& prefix) {
    // kEach needs no capture because it is a constant expression whose value alone is used.
    for (int i = 0; i < kEach; ++i) service.LogEvent(prefix + std::to_string(i));
  };
  std::thread other(send, "Worker_");
  send("Main_");
  other.join();
  std::set<std::string> names;
  for (const auto& e : Events()) names.insert(e["event"].get<std::string>());  // parse fails on a torn line
  // The two prefixes keep the names apart, so 1000 distinct names mean that neither thread lost an
  // event.
  EXPECT_EQ(names.size(), 2u * kEach);
}

TEST_F(AnalyticsServiceTest, TheFileRotatesAtOneMegabyteKeepingTwoOldFiles) {
  service.SetCollectionEnabled(true);
  service.SetUserProperty("campaign", std::string(1000, 'p'));
  service.LogEvent("Probe");
  // With one event in the file, its size is the length of one line, from which the number of lines
  // per file follows.
  const auto lineBytes = fs::file_size(File());
  const int perFile = static_cast<int>(AnalyticsService::kRotateBytes / lineBytes);
  // Together with the probe this writes perFile * 3 + 5 lines, enough to fill three files and
  // start a fourth, so the oldest has to be dropped. With 900 lines per file the last event would
  // be Event_2704.
  for (int i = 1; i < perFile * 3 + 5; ++i) service.LogEvent("Event_" + std::to_string(i));
  for (const fs::path& p : {File(), fs::path(File().string() + ".1"), fs::path(File().string() + ".2")}) {
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_LE(fs::file_size(p), AnalyticsService::kRotateBytes) << p;
  }
  EXPECT_FALSE(fs::exists(File().string() + ".3"));
  // A rotated file must end within about one line of the limit, which rules out rotating too
  // early.
  EXPECT_GT(fs::file_size(File().string() + ".1"), AnalyticsService::kRotateBytes - lineBytes);
  auto last = Events().back();
  EXPECT_EQ(last["event"], "Event_" + std::to_string(perFile * 3 + 4));
}

TEST_F(AnalyticsServiceTest, AnUnwritableFileIsLoggedOnceAndWritingResumesWhenItCanBeWritten) {
  service.SetCollectionEnabled(true);
  fs::create_directory(File());  // a folder where the file should be: never writable, even as root
  LogCapture log;
  for (int i = 0; i < 5; ++i) service.LogEvent("Lost_" + std::to_string(i));
  int warnings = 0;
  for (const std::string& l : log.Lines())
    if (l.find("analytics: cannot") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
  // The folder is empty, so remove can delete it and clear the path for a real file.
  fs::remove(File());
  service.LogEvent("Kept");
  // The five lost events are not written later; the file starts with the first one logged after
  // the path is free.
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_TRUE(log.Contains("writing " + File().string() + " again"));
}

TEST_F(AnalyticsServiceTest, AFullDiskIsLoggedOnce) {
  const fs::path small = dir / "small";
  fs::create_directories(small);
  // The mount is tried only as root, and it can still be refused there, for example in a
  // container; both cases skip the test.
  if (::geteuid() != 0 || ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "a full disk needs a small tmpfs, which only root can mount";
  // Unmounts on any way out of the test body, including a failed assertion, so that TearDown can
  // delete the folder. MNT_DETACH works even while a file on the mount is open.
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{small.string()};
  {
    std::ofstream fill(small / "fill", std::ios::binary);
    const std::string block(4096, 'x');
    // 64 blocks of 4096 bytes are 256 KB, four times the size of the mount, so the stream fails
    // before the loop runs out. The enclosing block closes the file before the service writes.
    for (int i = 0; i < 64 && fill; ++i) fill << block;
  }
  service.UseFolder(small.string());
  service.SetCollectionEnabled(true);
  LogCapture log;
  service.LogEvent("Lost");
  service.LogEvent("LostToo");
  int warnings = 0;
  for (const std::string& l : log.Lines())
    if (l.find("No space left on device") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
  // Runs before unmount is destroyed, while the folder the service was given still exists.
  service.Reset();
}

// A link in place of the file would send the events to whatever file it names, a FIFO would block the game:
// both are refused with one line, and what the link names is left as it was.
TEST_F(AnalyticsServiceTest, ALinkOrFifoInPlaceOfTheFileIsNeverWrittenThrough) {
  const fs::path target = dir / "someone-elses.txt";
  std::ofstream(target) << "theirs\n";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* reason;
  } cases[] = {
      {"a link", [&] { fs::create_symlink(target, File()); }, "is a symbolic link"},
      {"a dangling link", [&] { fs::create_symlink(dir / "nowhere", File()); }, "is a symbolic link"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reset service, so a warning already given for the previous case
    // can't suppress the one expected here.
    service.Reset();
    service.UseFolder(dir.string());
    // Removes a link itself and not the file it names, so the target survives into the next case.
    fs::remove(File());
    c.arrange();
    service.SetCollectionEnabled(true);
    LogCapture log;
    // Opening a FIFO for writing can wait for a reader that never comes, so the events are logged
    // under a guard.
    testing::WithoutBlockingOn(File().string(), [&] {
      service.LogEvent("Lost");
      service.LogEvent("LostToo");
      return 0;
    });
    int warnings = 0;
    for (const std::string& l : log.Lines())
      if (l.find("analytics: cannot open " + File().string() + " (" + c.reason) != std::string::npos)
        ++warnings;
    EXPECT_EQ(warnings, 1) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(ReadLines(target), std::vector<std::string>{"theirs"});
    // Creating a file through the dangling link would make this path appear.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
  }
}

TEST_F(AnalyticsServiceTest, TheDependencyCheckCompletesOnAWorkerWithTheConfiguredStatus) {
  for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
    service.SetCheckOutcome(status, 10ms);
    std::thread::id ran;
    DependencyStatus got{};
    // The continuation writes to locals by reference, so WaitForChecks has to return before this
    // loop pass ends.
    service.CheckDependencies().ContinueWith([&](DependencyStatus s) {
      ran = std::this_thread::get_id();
      got = s;
    });
    service.WaitForChecks();
    EXPECT_EQ(got, status);
    EXPECT_NE(ran, std::this_thread::get_id());
    // A default id stands for no thread, so this proves that the continuation ran at all.
    EXPECT_NE(ran, std::thread::id());
  }
}

TEST_F(AnalyticsServiceTest, AContinuationAttachedAfterCompletionRunsAtOnce) {
  DependencyCheck check = service.CheckDependencies();
  EXPECT_EQ(check.Wait(), DependencyStatus::Available);
  bool ran = false;
  // Wait has already returned, so the callback must run inside this call; nothing waits for it
  // before the check below.
  check.ContinueWith([&](DependencyStatus) { ran = true; });
  EXPECT_TRUE(ran);
}

TEST_F(AnalyticsServiceTest, AThrowingContinuationIsLoggedNotFatal) {
  LogCapture log;
  // An exception that escapes a thread's function ends the process, so it has to be caught and
  // logged around the continuation.
  service.CheckDependencies().ContinueWith([](DependencyStatus) { throw std::runtime_error("boom"); });
  service.WaitForChecks();
  EXPECT_TRUE(log.Contains("boom"));
}

}  // namespace
}  // namespace ff
