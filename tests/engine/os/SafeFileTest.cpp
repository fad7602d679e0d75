#include "engine/os/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/FifoGuard.h"
#include "tests/support/TempDir.h"

namespace ff {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Every kind of thing that can sit where a file is expected, opened for reading and for appending, with
// links refused and allowed: only a regular file within the limit opens, and nothing blocks.
TEST(SafeFile, OpensOnlyRegularFilesWithinTheLimitAndNeverBlocks) {
  TempDir dir;
  const std::string regular = dir.File("regular"), fifo = dir.File("fifo"), link = dir.File("link"),
                    big = dir.File("big"), folder = dir.File("folder");
  TempDir::Write(regular, "hello");
  TempDir::Write(big, std::string(101, 'x'));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink(regular, link);
  fs::create_directory(folder);

  struct Case {
    std::string path;
    SafeFile::Links links;
    bool opens;
    const char* error;  // part of Error() when it does not open
  } cases[] = {
      {regular, SafeFile::Links::Refuse, true, ""},
      {fifo, SafeFile::Links::Refuse, false, "not a regular file"},
      {fifo, SafeFile::Links::Allow, false, "not a regular file"},
      {link, SafeFile::Links::Refuse, false, "is a symbolic link"},
      {link, SafeFile::Links::Allow, true, ""},
      {big, SafeFile::Links::Refuse, false, "holds 101 bytes, more than 100"},
      {"/dev/null", SafeFile::Links::Allow, false, "not a regular file"},
      {"/dev/zero", SafeFile::Links::Allow, false, "not a regular file"},
      {folder, SafeFile::Links::Refuse, false, ""},
      {dir.File("missing"), SafeFile::Links::Refuse, false, "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.links == SafeFile::Links::Allow ? " (links allowed)" : ""));
    std::string error;
    std::optional<std::string> text =
        testing::WithoutBlockingOn(fifo, [&] { return SafeFile::ReadAll(c.path, 100, c.links, &error); });
    EXPECT_EQ(text.has_value(), c.opens) << error;
    if (c.opens) {
      EXPECT_EQ(*text, "hello");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }

  // Appending: a missing file is made, a link or FIFO is refused and what it names is left alone.
  for (const Case& c : cases) {
    if (c.path.rfind("/dev/", 0) == 0 || c.links == SafeFile::Links::Allow) continue;
    SCOPED_TRACE("append to " + c.path);
    SafeFile f = testing::WithoutBlockingOn(
        fifo, [&] { return SafeFile::Open(c.path, SafeFile::Mode::Append, UINT64_MAX, c.links); });
    const bool made = c.path == dir.File("missing");
    EXPECT_EQ(f.Ok(), c.path == regular || c.path == big || made) << f.Error();
    if (made) {
      EXPECT_TRUE(fs::is_regular_file(c.path));
    }
  }
  EXPECT_EQ(TempDir::Read(regular), "hello");
}

TEST(SafeFile, AnOpenFileReadsAndWritesAsUsual) {
  TempDir dir;
  const std::string path = dir.File("log");
  {
    SafeFile f = SafeFile::Open(path, SafeFile::Mode::Append, UINT64_MAX);
    ASSERT_TRUE(f.Ok()) << f.Error();
    EXPECT_EQ(f.Size(), 0u);
    ASSERT_EQ(::write(f.Fd(), "ab", 2), 2);
  }
  SafeFile again = SafeFile::Open(path, SafeFile::Mode::Append, UINT64_MAX);
  ASSERT_TRUE(again.Ok());
  EXPECT_EQ(again.Size(), 2u);
  ASSERT_EQ(::write(again.Fd(), "c", 1), 1);
  again.Close();
  EXPECT_EQ(SafeFile::ReadAll(path, 3, SafeFile::Links::Refuse), "abc");
}

}  // namespace
}  // namespace ff
