/*
 * Runs the built game in a window as a child process and checks what outlives a command or a run:
 * the stored window size and the screenshots on disk. Commands go in as lines and come back as
 * JSON replies, while picture sizes are read from the PNG files themselves. Runs within one test
 * share a data folder, so a size stored by one run is what the next one opens with. Each run has
 * to quit before the next starts, because a second game on a folder in use ends at once.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

using json = nlohmann::json;
namespace fs = std::filesystem;
using ff::testing::TempDir;

namespace ff {
namespace {

// The game in a window (SDL's offscreen driver) on a data folder and a pictures folder of its own.
class WindowedGame : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<ChildProcess> game;

  // Called again after Quit, this starts a new process on the same data folder, which is how a
  // test looks at the next run. Options in `extra` come after the fixed ones.
  void Start(std::vector<std::string> extra = {}, const char* pictures = nullptr) {
    std::vector<std::string> args = {"--automation", "--scene", "Menu", "--data-dir", dir.File("data")};
    args.insert(args.end(), extra.begin(), extra.end());
    std::map<std::string, std::optional<std::string>> env = {{"SDL_VIDEODRIVER", "offscreen"},
                                                             {"SDL_AUDIODRIVER", "dummy"},
                                                             {"HOME", dir.File("home")},
                                                             {"XDG_CONFIG_HOME", std::nullopt},
                                                             {"XDG_PICTURES_DIR", std::nullopt}};
    if (pictures) env["XDG_PICTURES_DIR"] = pictures;
    game = std::make_unique<ChildProcess>(FOSSILFARES_PATH, args, env);
    ASSERT_TRUE(game->Started());
  }
  void Quit() {
    game->WriteLine("quit");
    EXPECT_EQ(game->Wait(), 0) << game->Stderr();
  }
  json Value(const std::string& line) {
    EXPECT_TRUE(game->WriteLine(line));
    auto reply = game->ReadLine(60);
    if (!reply) {
      ADD_FAILURE() << "no reply to \"" << line << "\"; stderr:\n" << game->Stderr();
      return json();
    }
    // Parsing without exceptions turns a malformed reply into a discarded value, which is not an
    // object, so the check below reports it and the caller gets a null value.
    json r = json::parse(*reply, nullptr, false);
    EXPECT_TRUE(r.is_object() && r.value("ok", false)) << line << " -> " << *reply;
    return r.is_object() && r.contains("value") ? r["value"] : json();
  }
  // The width and height a PNG file's header gives.
  static std::pair<int, int> PngSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // Zeroed first, so a missing file gives 0 by 0 and fails the size check instead of comparing
    // stray bytes.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // PNG stores width at byte 16 and height at byte 20, high byte first: 00 00 05 00 is 5 << 8,
    // or 1280.
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
  }
  std::pair<int, int> ShownSize() {
    const std::string shot = dir.File("shot.png");
    Value("screenshot " + shot);
    return PngSize(shot);
  }
};

TEST_F(WindowedGame, TheWindowsSizeIsKeptBetweenRunsAndWindowWins) {
  Start();
  Value("frames 2");
  EXPECT_EQ(ShownSize(), std::make_pair(1280, 720));
  // A window that stays put is stored once it has settled.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  // The pause passes in real time, but the program needs further frames to act on it before the
  // stored size is read.
  Value("frames 2");
  EXPECT_EQ(Value("pref get int windowWidth"), 1280);
  EXPECT_EQ(Value("pref get int windowHeight"), 720);
  // As if the player had resized it before quitting.
  Value("pref set int windowWidth 1000");
  Value("pref set int windowHeight 600");
  Quit();

  Start();
  Value("frames 2");
  EXPECT_EQ(ShownSize(), std::make_pair(1000, 600));
  Quit();

  // A stored size beyond what a window may be is held to the limits; --window wins over the store.
  Start({"--window", "800x600"});
  Value("pref set int windowWidth 100");
  Value("frames 2");
  EXPECT_EQ(ShownSize(), std::make_pair(800, 600));
  Quit();
  Start();
  Value("frames 2");
  // The stored width of 100 is raised to 320, while the height of 600 is within the limits and
  // stays.
  EXPECT_EQ(ShownSize(), std::make_pair(320, 600));
  Quit();
}

TEST_F(WindowedGame, F12SavesAPictureInThePicturesFolderAndSaysWhere) {
  struct Case {
    const char* name;
    bool picturesFolder;  // XDG_PICTURES_DIR names an existing folder; else the data folder takes the picture
  };
  for (const Case& c : {Case{"pictures folder", true}, Case{"no pictures folder", false}}) {
    SCOPED_TRACE(c.name);
    const std::string pictures = dir.File(std::string("pictures-") + (c.picturesFolder ? "yes" : "no"));
    if (c.picturesFolder) fs::create_directories(pictures);
    Start({}, pictures.c_str());
    Value("frames 2");
    for (int shot = 0; shot < 2; ++shot) {
      Value("key F12 press");
      Value("frames 2");
    }
    const std::string folder = c.picturesFolder ? pictures : dir.File("data");
    std::vector<std::string> pngs;
    // The data folder holds other files besides pictures, so only .png files count. The listing
    // has no fixed order, so pngs[0] may be either shot.
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".png") pngs.push_back(e.path().string());
    ASSERT_EQ(pngs.size(), 2u) << "two presses in the same second keep both pictures";
    EXPECT_EQ(PngSize(pngs[0]), std::make_pair(1280, 720));
    json toast = Value("get ToastUI/Toast/Text");
    EXPECT_EQ(toast.value("active", false), true);
    const std::string text = toast.value("text", "");
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the file name open.
    EXPECT_EQ(text.rfind("Screenshot saved to " + folder + "/", 0), 0u) << text;
    json log = Value("log");
    EXPECT_NE(log.dump().find("Screenshot written: " + folder), std::string::npos);
    Quit();
  }
}

}  // namespace
}  // namespace ff
