/*
 * Checks where the program keeps its data, cache, state and pictures, which addresses it passes on
 * for opening, and where it finds its content. The folder tests set environment variables through
 * EnvScope and compare the resulting paths, with temporary folders where real files matter. The
 * folder override, the URL handler and the stderr setting are changed through static calls and
 * would outlive a test, so the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/os/AppInfo.h"
#include "engine/os/ContentFolder.h"
#include "engine/os/DataFolder.h"
#include "engine/os/UrlOpener.h"
#include "tests/support/TempDir.h"

using namespace ff;
using ff::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for the scope.
class EnvScope {
 public:
  // The old value is copied into a string because setenv or unsetenv may invalidate the pointer
  // getenv returned. A null value removes the variable, which is different from setting it to an
  // empty string.
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // An empty optional means the variable did not exist before, so it is removed again instead of
  // being left behind as an empty string.
  ~EnvScope() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the scope; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(DataFolder, FollowsTheUserDataFolderUnlessOverridden) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // An empty variable must act like an unset one: both fall back to .local/share under HOME.
  const std::vector<Case> cases = {
      {"/data/xdg", "/home/rex", "/data/xdg/fossilfares"},
      {nullptr, "/home/rex", "/home/rex/.local/share/fossilfares"},
      {"", "/home/rex", "/home/rex/.local/share/fossilfares"},
      {"relative/xdg", "/home/rex", "/home/rex/.local/share/fossilfares"},  // relative values are ignored
  };
  AppInfo::SetName("fossilfares");
  DataFolder::SetOverride("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    EnvScope xdg("XDG_DATA_HOME", c.xdg);
    EnvScope home("HOME", c.home);
    EXPECT_EQ(DataFolder::Path(), c.expected);
  }

  EnvScope xdg("XDG_DATA_HOME", "/data/xdg");
  // The override wins over the XDG_DATA_HOME set just above, and its trailing slash is dropped so
  // that FilePath joins with a single one.
  DataFolder::SetOverride("/tmp/run-1/");
  EXPECT_EQ(DataFolder::Path(), "/tmp/run-1");
  EXPECT_EQ(DataFolder::FilePath("prefs.sqlite"), "/tmp/run-1/prefs.sqlite");
  DataFolder::SetOverride("some/relative/dir");
  EXPECT_EQ(DataFolder::Path(), (fs::current_path() / "some/relative/dir").string());
  DataFolder::SetOverride("");
  EXPECT_EQ(DataFolder::Path(), "/data/xdg/fossilfares");
}

TEST(DataFolder, CacheAndStateFollowTheirOwnUserFoldersUnlessOverridden) {
  struct Case {
    const char* cacheXdg;
    const char* stateXdg;
    std::string cache, state;
  };
  const std::vector<Case> cases = {
      {"/xdg/cache", "/xdg/state", "/xdg/cache/fossilfares", "/xdg/state/fossilfares"},
      {nullptr, nullptr, "/home/rex/.cache/fossilfares", "/home/rex/.local/state/fossilfares"},
      {"", "", "/home/rex/.cache/fossilfares", "/home/rex/.local/state/fossilfares"},
      {"rel/cache", "rel/state", "/home/rex/.cache/fossilfares", "/home/rex/.local/state/fossilfares"},
  };
  AppInfo::SetName("fossilfares");
  DataFolder::SetOverride("");
  EnvScope data("XDG_DATA_HOME", "/xdg/data");
  EnvScope home("HOME", "/home/rex");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cacheXdg ? c.cacheXdg : "(unset)");
    EnvScope cache("XDG_CACHE_HOME", c.cacheXdg);
    EnvScope state("XDG_STATE_HOME", c.stateXdg);
    EXPECT_EQ(DataFolder::CachePath(), c.cache);
    EXPECT_EQ(DataFolder::StatePath(), c.state);
    EXPECT_EQ(DataFolder::Path(), "/xdg/data/fossilfares") << "the store stays where it is";
  }
  // A named data folder keeps the cache and the log inside it.
  EnvScope cache("XDG_CACHE_HOME", "/xdg/cache");
  DataFolder::SetOverride("/tmp/run-2");
  // The cache gets a subfolder under the override, while state uses the override itself, even
  // though XDG_CACHE_HOME is set.
  EXPECT_EQ(DataFolder::CachePath(), "/tmp/run-2/cache");
  EXPECT_EQ(DataFolder::StatePath(), "/tmp/run-2");
  DataFolder::SetOverride("");
}

TEST(DataFolder, MoveFolderMovesTheOldCacheOnceWithoutLoss) {
  TempDir dir;
  const std::string from = dir.File("data/cache"), to = dir.File("xdg-cache/fossilfares");
  fs::create_directories(from + "/build-1");
  TempDir::Write(from + "/build-1/menu.png", "picture");
  TempDir::Write(from + "/top.bin", "sound");

  ASSERT_TRUE(DataFolder::MoveFolder(from, to));
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(TempDir::Read(to + "/build-1/menu.png"), "picture");
  EXPECT_EQ(TempDir::Read(to + "/top.bin"), "sound");

  // Nothing to move: no folder, or a file where the folder would be.
  EXPECT_FALSE(DataFolder::MoveFolder(from, to));
  TempDir::Write(dir.File("data/file"), "x");
  EXPECT_FALSE(DataFolder::MoveFolder(dir.File("data/file"), dir.File("elsewhere")));
  EXPECT_EQ(TempDir::Read(dir.File("data/file")), "x");

  // Both folders present: neither is touched.
  fs::create_directories(from);
  // The first move left the target in place, so recreating the source gives the conflict: a
  // refusal must keep old.bin where it is and not merge it into the target.
  TempDir::Write(from + "/old.bin", "old");
  Log::SetStderr(false);
  EXPECT_FALSE(DataFolder::MoveFolder(from, to));
  Log::SetStderr(true);
  EXPECT_EQ(TempDir::Read(from + "/old.bin"), "old");
  EXPECT_EQ(TempDir::Read(to + "/top.bin"), "sound");
  EXPECT_FALSE(fs::exists(to + "/old.bin"));
}

TEST(DataFolder, PicturesFolderFollowsTheDesktopsUserDirs) {
  TempDir home;
  fs::create_directories(home.File("Pictures"));
  fs::create_directories(home.File("Bilder"));
  fs::create_directories(home.File("shots"));
  fs::create_directories(home.File(".config"));
  struct Case {
    const char* name;
    const char* variable;  // XDG_PICTURES_DIR; "~" stands for the home folder
    const char* userDirs;  // ~/.config/user-dirs.dirs, absent when null
    std::string expected;  // under the home folder; empty: none
  };
  const Case cases[] = {
      {"the variable", "~/shots", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "shots"},
      {"a relative variable is ignored", "shots", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder"},
      {"the desktop's file, $HOME expanded", nullptr,
       "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "Bilder"},
      {"an absolute path in the file", nullptr, "XDG_PICTURES_DIR=\"~/Pictures\"\n", "Pictures"},
      {"the home folder itself means none", nullptr, "XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
      {"a folder that does not exist", nullptr, "XDG_PICTURES_DIR=\"$HOME/Missing\"\n", ""},
      {"no quotes", nullptr, "XDG_PICTURES_DIR=$HOME/Bilder\n", ""},
      {"no file", nullptr, nullptr, ""},
  };
  // Each pass replaces the first ~ and searches again from the start, so the loop ends only if the
  // home path contains no ~ itself.
  auto expand = [&](std::string text) {
    for (size_t at; (at = text.find('~')) != std::string::npos;) text.replace(at, 1, home.Path());
    return text;
  };
  EnvScope homeVar("HOME", home.Path().c_str());
  EnvScope config("XDG_CONFIG_HOME", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string variable = c.variable ? expand(c.variable) : "";
    EnvScope pictures("XDG_PICTURES_DIR", c.variable ? variable.c_str() : nullptr);
    // Removes the file left by the case before, so a case with null userDirs really runs without
    // one. Removing a missing file is no error.
    fs::remove(home.File(".config/user-dirs.dirs"));
    if (c.userDirs) TempDir::Write(home.File(".config/user-dirs.dirs"), expand(c.userDirs));
    EXPECT_EQ(DataFolder::PicturesPath(), c.expected.empty() ? "" : home.File(c.expected));
  }
}

TEST(DataFolder, PrepareCreatesTheFolderOrSaysWhyNot) {
  TempDir dir;
  DataFolder::SetOverride(dir.File("a/b/c"));
  auto made = DataFolder::Prepare();
  ASSERT_TRUE(made);
  EXPECT_TRUE(fs::is_directory(*made));
  EXPECT_TRUE(DataFolder::Prepare()) << "an existing folder is fine";

  TempDir::Write(dir.File("file"), "x");
  // A regular file sits where a parent folder is needed, so the folder cannot be created, whatever
  // permissions the user running the test has.
  DataFolder::SetOverride(dir.File("file/sub"));
  Log::SetStderr(false);
  LogCapture log;
  EXPECT_FALSE(DataFolder::Prepare());
  EXPECT_TRUE(log.Contains("could not be created"));
  Log::SetStderr(true);
  DataFolder::SetOverride("");
}

TEST(UrlOpener, PassesAbsoluteAddressesAndRefusesOthers) {
  std::vector<std::string> opened;
  // Stands in for the real opener and records what reaches it. It is removed further down both
  // because it refers to a local and because the no-display check needs no handler.
  UrlOpener::SetHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Log::SetStderr(false);
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://play.example.com/store/apps/details?id=com.fossilfares.taxi", true},
      {"market://details?id=com.fossilfares.taxi", true},
      {"itms-apps://itunes.example.com/app/id123", true},
      {"", false},
      {"--help", false},
      {"com.fossilfares.taxi", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nrm", false},
      {"https:", false},
      {"1http://x", false},
  };
  for (auto& [url, accepted] : cases) {
    SCOPED_TRACE(url);
    opened.clear();
    EXPECT_EQ(UrlOpener::OpenUrl(url), accepted);
    EXPECT_EQ(opened.size(), accepted ? 1u : 0u);
    if (accepted) {
      EXPECT_EQ(opened[0], url);
    }
  }
  UrlOpener::SetHandler(nullptr);

  // Without a display the address is only logged.
  LogCapture log;
  EXPECT_TRUE(UrlOpener::OpenUrl("https://example.com/rate"));
  EXPECT_TRUE(log.Contains("Open URL (no display): https://example.com/rate"));
  Log::SetStderr(true);
}

TEST(ContentFolder, LooksBesideTheExecutableThenInThePrefixThenInTheBuildTree) {
  ContentFolder::Use({"game.content-dir", {"vehicles.json", "levels"}});
  TempDir dir;
  const std::string bin = dir.File("prefix/bin");
  fs::create_directories(bin);
  auto wheres = [](const std::vector<ContentFolder::Place>& places) {
    std::vector<std::string> w;
    for (auto& p : places) w.push_back(p.path + " " + p.where);
    return w;
  };
  // The ".." is resolved before the result is returned: from prefix/bin, ../share/fossilfares
  // becomes prefix/share/fossilfares.
  EXPECT_EQ(wheres(ContentFolder::Candidates(bin, "../share/fossilfares")),
            (std::vector<std::string>{bin + "/data next to the executable",
                                      dir.File("prefix/share/fossilfares") + " in the install prefix"}));
  // The marker file beside the executable holds the path of the content in the build tree. Its
  // line break must be stripped, or the path comparison below would fail. The place is appended
  // last, as the third candidate.
  TempDir::Write(bin + "/" + ContentFolder::UsedSigns().buildTreeFile, dir.File("src/content/data") + "\n");
  auto places = ContentFolder::Candidates(bin, "../share/fossilfares");
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[2].path, dir.File("src/content/data"));
  EXPECT_EQ(places[2].where, "in the build tree");
  // Without a known executable folder there is nothing to resolve against, so the list is empty
  // instead of holding relative paths.
  EXPECT_TRUE(ContentFolder::Candidates("", "../share/fossilfares").empty());

  // The first place that holds a vehicle list or a levels folder wins; an empty folder does not count.
  EXPECT_EQ(ContentFolder::Find(places), std::nullopt);
  fs::create_directories(dir.File("src/content/data/levels"));
  EXPECT_EQ(ContentFolder::Find(places)->where, "in the build tree");
  fs::create_directories(dir.File("prefix/share/fossilfares"));
  EXPECT_EQ(ContentFolder::Find(places)->where, "in the build tree") << "an empty folder is no content";
  TempDir::Write(dir.File("prefix/share/fossilfares/vehicles.json"), "[]");
  // Content now exists in two places, and the prefix wins because it comes earlier in the list.
  // Adding levels beside the executable then beats both.
  EXPECT_EQ(ContentFolder::Find(places)->where, "in the install prefix");
  fs::create_directories(bin + "/data/levels");
  EXPECT_EQ(ContentFolder::Find(places)->path, bin + "/data");

  EXPECT_EQ(ContentFolder::Describe(places),
            bin + "/data (next to the executable), " + dir.File("prefix/share/fossilfares") +
                " (in the install prefix), " + dir.File("src/content/data") + " (in the build tree)");
  EXPECT_EQ(ContentFolder::ExecutableFolder(), fs::canonical("/proc/self/exe").parent_path().string());
}
