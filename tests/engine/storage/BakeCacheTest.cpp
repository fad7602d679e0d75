#include "engine/storage/BakeCache.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/TempDir.h"

// The largest single allocation while tracking is on, to show that a claimed size is not believed.
namespace {
std::atomic<bool> g_tracking{false};
std::atomic<size_t> g_largest{0};
}  // namespace

void* operator new(size_t size) {
  if (g_tracking && size > g_largest) g_largest = size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is the matching release (which g++ cannot
// see here).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}

namespace ff {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class BakeCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (BakeCache::BuildId().empty())
      GTEST_SKIP() << "this test program has no build id, so the cache is off";
    BakeCache::UseFolder(dir.Path() + "/cache");
  }
  // The folder is a static setting that outlasts the fixture, so it is reset before `dir` is
  // destroyed.
  void TearDown() override { BakeCache::UseFolder(""); }

  // Get that counts how often it had to make the bytes.
  std::vector<uint8_t> Get(const BakeCache::Key& key, std::vector<uint8_t> made,
                           std::optional<size_t> size = std::nullopt) {
    return BakeCache::Get(key, size, [&] {
      ++makes;
      return made;
    });
  }
  std::vector<fs::path> Entries() const {
    std::vector<fs::path> out;
    std::error_code ec;
    // With the error code, a folder that doesn't exist gives an empty list instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(BakeCache::BuildFolder(), ec)) out.push_back(e.path());
    return out;
  }

  TempDir dir;
  int makes = 0;
};

TEST_F(BakeCacheTest, MakesOnceThenReadsWhatWasMade) {
  const BakeCache::Key key = BakeCache::Key("picture").Add("rex").Add(64);
  const std::vector<uint8_t> bytes = {1, 2, 3, 250, 0, 7};
  EXPECT_EQ(Get(key, bytes), bytes);
  // Other bytes are offered on purpose: getting the first ones back proves that they came from the
  // store.
  EXPECT_EQ(Get(key, {9, 9}), bytes);
  EXPECT_EQ(makes, 1);
  EXPECT_EQ(Entries().size(), 1u);
  // Empty bytes are an entry like any other.
  const BakeCache::Key empty("nothing");
  EXPECT_TRUE(Get(empty, {}).empty());
  // An empty entry has to count as found. If it were taken for a miss, this call would return {5}
  // and `makes` would reach 3.
  EXPECT_TRUE(Get(empty, {5}).empty());
  EXPECT_EQ(makes, 2);
}

// What a page that copies its cache folder by hand watches: an entry made and kept is logged by its kind,
// and TakeWritten says once that entries were written since it last did.
TEST_F(BakeCacheTest, TellsWhatItMadeAndThatItWroteOnce) {
  BakeCache::TakeWritten();
  LogCapture log;
  const BakeCache::Key key = BakeCache::Key("task picture").Add(3);
  Get(key, {1, 2});
  EXPECT_EQ(log.Count("BakeCache: made a task picture and kept it for the next start"), 1);
  EXPECT_TRUE(BakeCache::TakeWritten());
  EXPECT_FALSE(BakeCache::TakeWritten());
  log.Clear();
  Get(key, {1, 2});  // read back: nothing made, nothing written
  EXPECT_FALSE(log.Contains("BakeCache: made"));
  EXPECT_FALSE(BakeCache::TakeWritten());
  // With the cache off, nothing is kept, so nothing is told.
  BakeCache::UseFolder("");
  Get(BakeCache::Key("task picture").Add(4), {5});
  EXPECT_FALSE(log.Contains("BakeCache: made"));
  EXPECT_FALSE(BakeCache::TakeWritten());
}

TEST_F(BakeCacheTest, KeysThatDifferInAnyPartAreDifferentEntries) {
  // Several keys would be the same if their parts were simply joined, such as "a" + "bc" and "ab"
  // + "c". Others differ only in the type of a number, in the order of the parts or in one byte of
  // a digest.
  const std::vector<BakeCache::Key> keys = {
      BakeCache::Key("a"),
      BakeCache::Key("a").Add("bc"),
      BakeCache::Key("ab").Add("c"),
      BakeCache::Key("a").Add("b").Add("c"),
      BakeCache::Key("a").Add(1),
      BakeCache::Key("a").Add(1.0f),
      BakeCache::Key("a").Add(2),
      BakeCache::Key("a").Add(1).Add(2),
      BakeCache::Key("a").Add(2).Add(1),
      BakeCache::Key("a").AddDigest("xyz", 3),
      BakeCache::Key("a").AddDigest("xyw", 3),
  };
  // Each entry holds its own index. Two keys that meant the same entry would leave `makes` short
  // here, and the loop below would read back a wrong index.
  for (size_t i = 0; i < keys.size(); ++i) Get(keys[i], {static_cast<uint8_t>(i)});
  ASSERT_EQ(makes, static_cast<int>(keys.size()));
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Get(keys[i], {}), std::vector<uint8_t>{uint8_t(i)}) << i;
  EXPECT_EQ(makes, static_cast<int>(keys.size()));
}

TEST_F(BakeCacheTest, ADamagedOrForeignEntryIsMadeAgainAndReplaced) {
  const BakeCache::Key key = BakeCache::Key("sound").Add("click");
  // Long enough that a change 300 bytes before the end of the file falls within the contents.
  const std::vector<uint8_t> bytes(1000, 42);
  struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
  } damages[] = {
      {"cut short", [](std::string& f) { f.resize(f.size() - 10); }},
      {"cut inside the header", [](std::string& f) { f.resize(12); }},
      {"emptied", [](std::string& f) { f.clear(); }},
      {"a byte of the contents changed", [](std::string& f) { f[f.size() - 300] ^= 0x10; }},
      {"a byte added", [](std::string& f) { f.push_back('x'); }},
      {"another format", [](std::string& f) { f[0] = 'X'; }},
  };
  Get(key, bytes);
  ASSERT_EQ(Entries().size(), 1u);
  const fs::path file = Entries()[0];
  // Each round starts from a whole entry, because the round before made it again, so the kinds of
  // damage don't add up.
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::string f = TempDir::Read(file.string());
    d.apply(f);
    TempDir::Write(file.string(), f);
    makes = 0;
    // The damage must be noticed and the bytes made once more, not returned as they stand in the
    // file.
    EXPECT_EQ(Get(key, bytes), bytes);
    EXPECT_EQ(makes, 1);
    EXPECT_EQ(Get(key, {}), bytes);  // the entry was written again whole
    EXPECT_EQ(makes, 1);
  }
}

TEST_F(BakeCacheTest, AnEntryOfAnotherSizeThanExpectedIsNotUsedNorIsAMadeOneOfTheWrongSize) {
  const BakeCache::Key key("sized");
  Get(key, {1, 2, 3, 4});
  // The stored entry has four bytes but two are expected, so it is passed over and replaced. The
  // next call offers nothing and still gets {5, 6}, now from the store.
  EXPECT_EQ(Get(key, {5, 6}, 2), (std::vector<uint8_t>{5, 6}));
  EXPECT_EQ(makes, 2);
  EXPECT_EQ(Get(key, {}, 2), (std::vector<uint8_t>{5, 6}));
  EXPECT_EQ(makes, 2);
  const BakeCache::Key other("misfit");
  EXPECT_EQ(Get(other, {7, 8, 9}, 2), (std::vector<uint8_t>{7, 8, 9}));  // returned, not kept
  EXPECT_FALSE(BakeCache::Read(other, std::nullopt).has_value());
}

TEST_F(BakeCacheTest, TheFirstWriteOfARunRemovesOtherBuildsEntriesOnly) {
  const fs::path root = dir.Path() + "/cache";
  // Stands for the folder of another build. It must go, while the folder "notes" and the plain
  // file beside it must stay.
  fs::create_directories(root / "0123abcd");
  TempDir::Write((root / "0123abcd" / "old.bake").string(), "old");
  fs::create_directories(root / "notes");
  TempDir::Write((root / "readme.txt").string(), "kept");
  // A read alone leaves them, so a warm start does no extra work.
  EXPECT_FALSE(BakeCache::Read(BakeCache::Key("x"), std::nullopt).has_value());
  EXPECT_TRUE(fs::exists(root / "0123abcd"));
  // Finds nothing stored, so it makes and writes an entry, and that write sets off the clearing.
  Get(BakeCache::Key("x"), {1});
  EXPECT_FALSE(fs::exists(root / "0123abcd"));
  EXPECT_TRUE(fs::exists(root / "notes"));
  EXPECT_TRUE(fs::exists(root / "readme.txt"));
  EXPECT_TRUE(fs::exists(BakeCache::BuildFolder()));
}

TEST_F(BakeCacheTest, OffOrUnwritableItStillGivesTheMadeBytes) {
  BakeCache::UseFolder("");
  EXPECT_FALSE(BakeCache::Enabled());
  // A direct Write reports that nothing was kept, while Get hides it and simply calls the maker
  // each time.
  EXPECT_FALSE(BakeCache::Write(BakeCache::Key("k"), {1}));
  EXPECT_EQ(Get(BakeCache::Key("k"), {1}), std::vector<uint8_t>{1});
  EXPECT_EQ(Get(BakeCache::Key("k"), {1}), std::vector<uint8_t>{1});
  EXPECT_EQ(makes, 2);
  EXPECT_FALSE(fs::exists(dir.Path() + "/cache"));

  // A plain file where the folder would go: one warning, and the bytes all the same.
  TempDir::Write(dir.File("blocked"), "x");
  BakeCache::UseFolder(dir.File("blocked"));
  LogCapture log;
  EXPECT_EQ(Get(BakeCache::Key("k"), {3}), std::vector<uint8_t>{3});
  // A second key fails in the same way, to show that the warning isn't repeated for each entry.
  EXPECT_EQ(Get(BakeCache::Key("j"), {4}), std::vector<uint8_t>{4});
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("cannot keep made pictures and sounds")) << ::testing::PrintToString(log.Lines());
}

// On a nearly full disk nothing is kept, so the space stays for the player's store.
TEST_F(BakeCacheTest, ANearlyFullDiskKeepsNothing) {
  const std::string small = dir.Path() + "/small";
  fs::create_directories(small);
  // The user is checked first, so mount is only tried as root. If it fails even then, as it may in
  // a container, the test is skipped as well.
  if (::geteuid() != 0 || ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4m") != 0)
    GTEST_SKIP() << "a small disk needs a tmpfs, which only root can mount";
  // Unmounts on every way out of the test and before the fixture's `dir` is destroyed. MNT_DETACH
  // lets this succeed even if something on the disk is still open.
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{small};
  BakeCache::UseFolder(small + "/cache");
  LogCapture log;
  // 100,000 bytes would fit on the 4 MB disk, so the entry is turned away for the little space
  // left and not because the write fails.
  const std::vector<uint8_t> bytes(100'000, 1);
  EXPECT_EQ(Get(BakeCache::Key("big"), bytes), bytes);
  EXPECT_EQ(Get(BakeCache::Key("big"), bytes), bytes);
  EXPECT_EQ(makes, 2);
  EXPECT_TRUE(Entries().empty());
  // Both calls were turned away, but they share one warning.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("is nearly full")) << ::testing::PrintToString(log.Lines());
}

}  // namespace
}  // namespace ff

namespace ff {
namespace {

// A cache folder, a build folder or another build's folder that is a link to somewhere else: nothing there
// is removed (and the cache neither reads nor writes through a linked folder of its own); in a real folder
// of another build only the cache's own files go.
TEST_F(BakeCacheTest, CleanUpRemovesOnlyItsOwnFilesAndNeverThroughALink) {
  const fs::path root = dir.Path() + "/cache", outside = dir.Path() + "/elsewhere";
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<fs::path> kept;
  } cases[] = {
      {"the cache folder is a link",
       [&] {
         fs::create_directories(outside / "0123abcd");
         TempDir::Write((outside / "0123abcd" / "photo.bake").string(), "theirs");
         fs::create_directory_symlink(outside, root);
       },
       {outside / "0123abcd" / "photo.bake"}},
      {"the build folder is a link",
       [&] {
         fs::create_directories(outside);
         TempDir::Write((outside / "draft.tmp").string(), "theirs");
         fs::last_write_time(outside / "draft.tmp", old);
         fs::create_directories(root);
         fs::create_directory_symlink(outside, root / BakeCache::BuildId());
       },
       {outside / "draft.tmp"}},
      {"another build's folder is a link",
       [&] {
         fs::create_directories(outside);
         TempDir::Write((outside / "photo.bake").string(), "theirs");
         fs::create_directories(root);
         fs::create_directory_symlink(outside, root / "0123abcd");
       },
       {outside / "photo.bake"}},
      {"another build's folder holds a file of someone else",
       [&] {
         fs::create_directories(root / "0123abcd");
         TempDir::Write((root / "0123abcd" / "notes.txt").string(), "theirs");
         TempDir::Write((root / "0123abcd" / "old.bake").string(), "ours");
       },
       {root / "0123abcd" / "notes.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    fs::remove_all(outside);
    BakeCache::UseFolder(root.string());
    c.arrange();
    Get(BakeCache::Key("x"), {1});
    Get(BakeCache::Key("x"), {1});
    for (const fs::path& p : c.kept) EXPECT_EQ(TempDir::Read(p.string()), "theirs") << p;
    EXPECT_FALSE(fs::exists(root / "0123abcd" / "old.bake"));
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(outside, ec)) {
      if (!e.is_regular_file()) continue;
      EXPECT_NE(std::find(c.kept.begin(), c.kept.end(), e.path()), c.kept.end())
          << "written through a link: " << e.path();
    }
  }
}

// An entry replaced by a FIFO or a link is not read (and does not block); an entry whose header claims more
// than the file holds, or more than its kind can hold, is refused before anything of that size is made.
TEST_F(BakeCacheTest, ReadsOnlyEntriesThatAreWhatTheyClaim) {
  const BakeCache::Key key("x");
  const std::vector<uint8_t> bytes(16, 7);
  ASSERT_TRUE(BakeCache::Write(key, bytes));
  ASSERT_EQ(Entries().size(), 1u);
  const std::string entry = Entries()[0].string(), copy = dir.File("copy");
  const std::string good = TempDir::Read(entry);
  TempDir::Write(copy, good);
  ASSERT_EQ(BakeCache::Read(key, std::nullopt), bytes);
  const size_t sizeAt = 8 + 8 + key.Text().size();

  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::optional<size_t> expected;
    size_t most;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(entry.c_str(), 0644), 0); }, std::nullopt, 1024},
      {"a link to an intact entry", [&] { fs::create_symlink(copy, entry); }, std::nullopt, 1024},
      {"a header that claims 1 GiB",
       [&] {
         std::string f = good;
         const uint64_t claim = uint64_t(1) << 30;
         std::memcpy(f.data() + sizeAt, &claim, sizeof claim);
         TempDir::Write(entry, f);
       },
       std::nullopt, BakeCache::kMaxPayload},
      {"more than its kind can hold", [&] { TempDir::Write(entry, good); }, std::nullopt, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(entry);
    c.arrange();
    g_largest = 0;
    g_tracking = true;
    std::optional<std::vector<uint8_t>> read =
        testing::WithoutBlockingOn(entry, [&] { return BakeCache::Read(key, c.expected, c.most); });
    g_tracking = false;
    EXPECT_FALSE(read.has_value());
    EXPECT_LT(g_largest.load(), size_t(1) << 20);
  }
}

}  // namespace
}  // namespace ff
