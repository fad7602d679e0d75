#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/StoreLockHolder.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::string kProgram = FOSSILFARES_PATH;

class Executable : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ff-app-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<ChildProcess> StartAutomation() {
    auto p = std::make_unique<ChildProcess>(
        kProgram, std::vector<std::string>{"--headless", "--automation", "--data-dir", dir, "--seed", "3"});
    EXPECT_TRUE(p->Started());
    return p;
  }
  json Send(ChildProcess& p, const std::string& line) {
    EXPECT_TRUE(p.WriteLine(line));
    auto reply = p.ReadLine();
    if (!reply) {
      ADD_FAILURE() << "no reply to \"" << line << "\"; stderr:\n" << p.Stderr();
      return json::object();
    }
    json j = json::parse(*reply, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "reply is not JSON: " << *reply;
    return j;
  }
  json Value(ChildProcess& p, const std::string& line) {
    json r = Send(p, line);
    EXPECT_EQ(r.value("ok", false), true) << line << " -> " << r.dump();
    return r.contains("value") ? r["value"] : json();
  }

  std::string dir;
};

bool Contains(const json& list, const std::string& item) {
  for (auto& e : list)
    if (e.is_string() && e.get<std::string>().find(item) != std::string::npos) return true;
  return false;
}

TEST_F(Executable, AutomationRoundTripThroughScenesClicksAndPreferences) {
  auto game = StartAutomation();
  EXPECT_EQ(Value(*game, "scene"), json({{"name", "Loading"}, {"index", 0}}));
  // The loading bar fills and moves on to the menu by itself.
  Value(*game, "seconds 3");
  EXPECT_EQ(Value(*game, "scene")["name"], "Menu");

  EXPECT_EQ(Value(*game, "load Menu"), json({{"name", "Menu"}, {"index", 1}}));
  json buttons = Value(*game, "find Button");
  EXPECT_TRUE(Contains(buttons, "MenuUI/MainPanel/Play")) << buttons.dump();
  EXPECT_EQ(Value(*game, "get MenuUI/MainPanel/Play/Text")["text"], "Play");

  json click = Value(*game, "click MenuUI/MainPanel/Play");
  EXPECT_EQ(click["hit"], "MenuUI/MainPanel/Play");
  Value(*game, "frames 20");
  EXPECT_EQ(Value(*game, "click MapUI/MapPanel/Card/Start")["hit"], "MapUI/MapPanel/Card/Start");
  Value(*game, "seconds 2.5");
  EXPECT_EQ(Value(*game, "scene"), json({{"name", "Gameplay"}, {"index", 2}}));

  EXPECT_EQ(Value(*game, "load TestDrive"), json({{"name", "TestDrive"}, {"index", 3}}));
  EXPECT_EQ(Value(*game, "find TestDriveHud"), json({"HUD"}));

  EXPECT_EQ(Value(*game, "pref set int GameCoins 250"), 250);
  EXPECT_EQ(Value(*game, "pref get int GameCoins"), 250);
  EXPECT_EQ(Value(*game, "pref set string PlayerName Rex the Driver"), "Rex the Driver");
  EXPECT_EQ(Value(*game, "pref get string PlayerName"), "Rex the Driver");
  Value(*game, "frames 1");
  std::string coins = Value(*game, "get HUD/Coins/Text").value("text", "");
  EXPECT_NE(coins.find("250"), std::string::npos) << coins;

  // The keyboard drives the car through the game's input axes.
  Value(*game, "key Up down");
  Value(*game, "seconds 2");
  Value(*game, "key Up up");
  std::string speed = Value(*game, "get HUD/Speed/Text").value("text", "0");
  EXPECT_GT(std::stoi(speed), 20) << speed;

  Value(*game, "call TestDriveHud TogglePause");
  EXPECT_EQ(Value(*game, "timescale"), 0.0);
  EXPECT_EQ(Value(*game, "get HUD/Pause/Text")["text"], "Resume");
  Value(*game, "call TestDriveHud TogglePause");
  EXPECT_EQ(Value(*game, "timescale"), 1.0);

  json log = Value(*game, "log");
  EXPECT_TRUE(Contains(log, "random seed 3")) << log.dump();
  EXPECT_EQ(Value(*game, "log"), json::array());

  // Bad commands get error replies and the game keeps going.
  for (const char* bad :
       {"jump", "get Nowhere/At/All", "click Environment", "load 99", "frames many", "call Ghost Boo"}) {
    json r = Send(*game, bad);
    EXPECT_EQ(r.value("ok", true), false) << bad;
    EXPECT_TRUE(r["error"].is_string()) << bad;
  }
  EXPECT_EQ(Value(*game, "scene")["name"], "TestDrive");

  EXPECT_TRUE(Value(*game, "quit").is_null());
  EXPECT_EQ(game->Wait(), 0) << game->Stderr();

  // What was stored survives the process; the log went to the data folder.
  auto again = StartAutomation();
  EXPECT_EQ(Value(*again, "pref get int GameCoins"), 250);
  again->CloseInput();  // the end of input ends the session like quit
  EXPECT_EQ(again->Wait(), 0);
  EXPECT_TRUE(fs::exists(fs::path(dir) / "fossilfares.log"));
}

TEST_F(Executable, ALevelRunsStartAndFailureReachTheAnalyticsFile) {
  auto game = StartAutomation();
  // The handler starts with the loading screen; collection is on once its dependency check has come back.
  bool collecting = false;
  for (int i = 0; i < 200 && !collecting; ++i) {
    Value(*game, "frames 5");
    collecting = Value(*game, "analytics events")["collection"] == true;
  }
  ASSERT_TRUE(collecting);
  Value(*game, "load Gameplay");
  Value(*game, "frames 90");
  Value(*game, "click LevelUI/InstructionPanel/Card/Start");
  Value(*game, "call GameManager QuestFail");
  Value(*game, "frames 120");
  json reply = Value(*game, "analytics events 10");
  EXPECT_EQ(reply["file"], (fs::path(dir) / "analytics.jsonl").string());
  std::vector<std::string> names;
  for (const json& e : reply["events"]) {
    names.push_back(e.value("event", ""));
    EXPECT_EQ(e["properties"].value("sign_up_method", ""), "Metrion");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"LevelStart_0", "LevelFailed_0"}));
  // The menu's free-coins control marks its video request.
  Value(*game, "load Menu");
  Value(*game, "frames 60");
  Send(*game, "ad close");  // the interstitial before the failure screen may still cover the game
  Value(*game, "click MenuUI/MainPanel/FreeCoins");
  json last = Value(*game, "analytics events 1")["events"];
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0]["event"], "WatchVideo_FreeCoins_Clicked");
  // One handler for the whole run, kept from the loading screen; one sink, the current scene's own.
  EXPECT_EQ(Value(*game, "find MetrionAnalyticsHandler"), json({"MetrionAnalytics"}));
  EXPECT_EQ(Value(*game, "find GA_Analytics"), json({"GA_Analytics"}));
  EXPECT_TRUE(Value(*game, "quit").is_null());
  EXPECT_EQ(game->Wait(), 0) << game->Stderr();
}

TEST_F(Executable, HeadlessFramesRunAndStop) {
  ChildProcess p(kProgram, {"--headless", "--frames", "120", "--scene", "TestDrive", "--data-dir", dir});
  EXPECT_EQ(p.Wait(), 0) << p.Stderr();
  EXPECT_FALSE(p.ReadLine(1).has_value());  // nothing on standard output outside automation
}

// The loading screen shows the version the program reports, which is the build's.
TEST_F(Executable, TheLoadingScreenShowsTheVersionThatVersionPrints) {
  ChildProcess v(kProgram, {"--version"});
  auto line = v.ReadLine();
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(v.Wait(), 0);
  const std::string prefix = "fossilfares ";
  ASSERT_EQ(line->rfind(prefix, 0), 0u) << *line;
  const std::string version = line->substr(prefix.size());
  EXPECT_EQ(version, FOSSILFARES_VERSION);
  auto game = StartAutomation();
  EXPECT_EQ(Value(*game, "get LoadingUI/LoadingScreen/Version")["text"], "v" + version);
  Value(*game, "quit");
  EXPECT_EQ(game->Wait(), 0);
}

TEST_F(Executable, RejectsBadCommandLinesAndUnusableFolders) {
  std::string file = dir + "/plain-file";
  std::ofstream(file) << "x";
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"--frames", "ten"}, 2, "--frames needs a whole number"},
      {{"--anti-aliasing", "msaa3x"}, 2, "--anti-aliasing needs none, filter or msaa2 to msaa16"},
      {{"--warp"}, 2, "unknown option \"--warp\""},
      {{"--headless", "--scene", "Moon", "--frames", "1"}, 2, "no scene named \"Moon\""},
      {{"--headless", "--screenshot", "x.png"}, 2, "--screenshot needs the renderer"},
      {{"--headless", "--bench"}, 2, "needs a window"},
      {{"--headless", "--frames", "1", "--data-dir", file + "/sub"}, 1, "no usable data folder"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    auto args = c.args;
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end())
      args.insert(args.end(), {"--data-dir", dir});
    ChildProcess p(kProgram, args);
    EXPECT_EQ(p.Wait(), c.code);
    EXPECT_NE(p.Stderr().find(c.message), std::string::npos) << p.Stderr();
  }
}

int CountOf(const std::string& text, const std::string& part);

TEST_F(Executable, WithoutADisplaySaysSoInOneLineAndSuggestsHeadless) {
  // Asked for X11 without a server, and left to SDL's own choice (which may find only invisible drivers).
  for (std::optional<std::string> driver :
       {std::optional<std::string>("x11"), std::optional<std::string>()}) {
    SCOPED_TRACE(driver.value_or("(unset)"));
    ChildProcess p(
        kProgram, {"--frames", "1", "--data-dir", dir},
        {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", driver}});
    int code = p.Wait();
    EXPECT_EQ(code, 3) << "a signal or success without a display: " << code << "\n" << p.Stderr();
    std::string err = p.Stderr();
    EXPECT_EQ(CountOf(err, "--headless"), 1) << err;
    EXPECT_NE(err.find("cannot open a window"), std::string::npos) << err;
  }
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at) ++n;
  return n;
}

// The settings' language switch stores its choice; the screens change at the next scene load, and the
// choice is there after a restart.
TEST_F(Executable, TheChosenLanguageShowsFromTheNextSceneLoadAndSurvivesARestart) {
  const std::map<std::string, std::optional<std::string>> english = {
      {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", "en_GB.UTF-8"}};
  const std::vector<std::string> args = {"--headless", "--automation", "--data-dir", dir, "--seed", "3"};
  const std::string title = "get SettingsUI/SettingsPanel/Card/Title";
  {
    ChildProcess game(kProgram, args, english);
    Value(game, "load Menu");
    EXPECT_EQ(Value(game, title)["shown"], "Settings");
    Value(game, "call LanguageChoice Next");  // English
    Value(game, "call LanguageChoice Next");  // Spanish
    EXPECT_EQ(Value(game, "pref get string language"), "es");
    EXPECT_EQ(Value(game, title)["shown"], "Settings");
    Value(game, "load Menu");
    EXPECT_EQ(Value(game, title)["shown"], "Ajustes");
    EXPECT_EQ(Value(game, title)["text"], "Settings");
    Value(game, "quit");
    EXPECT_EQ(game.Wait(), 0) << game.Stderr();
  }
  ChildProcess again(kProgram, args, english);
  Value(again, "load Menu");
  EXPECT_EQ(Value(again, "pref get string language"), "es");
  EXPECT_EQ(Value(again, title)["shown"], "Ajustes");
  EXPECT_EQ(Value(again, "get SettingsUI/SettingsPanel/Card/Language/Text")["shown"], "Español");
  Value(again, "quit");
  EXPECT_EQ(again.Wait(), 0) << again.Stderr();
}

// A font configuration that knows only `folder` (and caches in the test's folder).
std::string FontConfigFile(const std::string& dir, const std::string& folder) {
  std::string path = folder + ".conf";
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << folder << "</dir><cachedir>" << dir
                      << "/fc-cache</cachedir></fontconfig>\n";
  return path;
}

// Fonts are found through the system's font configuration wherever it keeps them; with none there, or with a
// font folder given that holds none of the theme's files, a windowed start says what it looked for and exits
// with code 5 instead of playing with no text; a headless run needs no font.
TEST_F(Executable, FindsFontsThroughTheFontConfigurationAndExitsWithCodeFiveWithoutOne) {
  const std::string empty = dir + "/no-fonts", odd = dir + "/odd-place/fonts";
  fs::create_directories(empty);
  fs::create_directories(odd);
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", odd + "/DejaVuSans.ttf");
  struct Case {
    const char* name;
    std::map<std::string, std::optional<std::string>> env;
    int exitCode;
    std::string says;
  };
  const Case cases[] = {
      {"DejaVu outside the usual folders",
       {{"FONTCONFIG_FILE", FontConfigFile(dir, odd)}},
       0,
       "Fonts: DejaVu Sans"},
      {"no font in the configuration",
       {{"FONTCONFIG_FILE", FontConfigFile(dir, empty)}},
       5,
       "no usable font: the system's font configuration has no font for DejaVu Sans"},
      {"a font folder without the theme's files",
       {{"FF_FONT_DIR", empty}},
       5,
       "no usable font: none of DejaVuSans.ttf, NotoSansArabic-Regular.ttf, wqy-microhei.ttc is in " + empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto env = c.env;
    env["SDL_VIDEODRIVER"] = "offscreen";
    env["SDL_AUDIODRIVER"] = "dummy";
    ChildProcess windowed(kProgram, {"--scene", "Menu", "--frames", "5", "--data-dir", dir}, env);
    EXPECT_EQ(windowed.Wait(60), c.exitCode) << windowed.Stderr();
    EXPECT_NE(windowed.Stderr().find(c.says), std::string::npos) << windowed.Stderr();
    ChildProcess headless(kProgram, {"--headless", "--scene", "Menu", "--frames", "5", "--data-dir", dir},
                          env);
    EXPECT_EQ(headless.Wait(60), 0) << headless.Stderr();
  }
}

TEST_F(Executable, WithoutASoundDevicePlaysOnSilentlyWithOneLine) {
  ChildProcess p(kProgram, {"--scene", "Menu", "--frames", "30", "--data-dir", dir},
                 {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "no-such-sound-driver"}});
  ASSERT_EQ(p.Wait(60), 0) << p.Stderr();
  EXPECT_EQ(CountOf(p.Stderr(), "No sound device"), 1) << p.Stderr();
  EXPECT_NE(p.Stderr().find("sound: dummy"), std::string::npos) << p.Stderr();
}

TEST_F(Executable, ScreenshotOfTheTestDriveUnderTheOffscreenDriver) {
  std::string shot = dir + "/drive.png";
  ChildProcess p(kProgram,
                 {"--scene", "TestDrive", "--frames", "10", "--screenshot", shot, "--data-dir", dir},
                 {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_EQ(p.Wait(60), 0) << p.Stderr();
  std::ifstream in(shot, std::ios::binary);
  ASSERT_TRUE(in) << "no screenshot written";
  std::string head(8, '\0');
  in.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
  EXPECT_GT(fs::file_size(shot), 10'000u);  // a picture, not a flat colour
}

// Another program holding the store's file locked from before the start: the game runs on a session store,
// answers every write "not saved", shows the player the notice, and after a scene load that finds the file
// free again writes the session's values into it (coins as what the session added) without losing the file's
// others.
TEST_F(Executable, LockedStoreAnswersNotSavedUntilItCanBeWritten) {
  const std::string path = dir + "/prefs.sqlite";
  {
    auto first = StartAutomation();
    Value(*first, "pref set int UnlockedLevels 5");
    Value(*first, "pref set int GameCoins 1234");
    Value(*first, "quit");
    ASSERT_EQ(first->Wait(), 0);
  }
  ff::testing::StoreLockHolder holder(path);  // its pipes close on exec: the game cannot hold them open
  ASSERT_TRUE(holder.Locked());

  auto game = StartAutomation();
  EXPECT_EQ(Value(*game, "pref get int GameCoins"), 0) << "the session begins from the default";
  json reply = Send(*game, "pref set int GameCoins 66");
  EXPECT_EQ(reply.value("ok", true), false) << reply.dump();
  EXPECT_NE(reply.value("error", "").find("not saved"), std::string::npos) << reply.dump();
  EXPECT_EQ(Value(*game, "pref get int GameCoins"), 66) << "kept for the session";
  Value(*game, "frames 1");
  EXPECT_EQ(Value(*game, "find UnsavedProgressNotice"), json({"UnsavedProgressNotice"}));
  const std::string banner = "UnsavedProgressNotice/UnsavedProgressCanvas/UnsavedProgress";
  EXPECT_EQ(Value(*game, "get " + banner)["active"], true);
  EXPECT_EQ(Value(*game, "get " + banner + "/Text")["text"], "Progress is not being saved");
  Value(*game, "load Menu");
  EXPECT_EQ(Value(*game, "get " + banner)["active"], true) << "still locked: still not saved";

  holder.Release();
  Value(*game, "load Menu");  // a scene load tries the file again
  Value(*game, "frames 1");
  EXPECT_EQ(Value(*game, "get " + banner)["active"], false);
  EXPECT_EQ(Value(*game, "pref get int UnlockedLevels"), 5);
  EXPECT_EQ(Value(*game, "pref get int GameCoins"), 1300) << "the session's 66 added to the file's 1234";
  EXPECT_EQ(Value(*game, "pref set int XP 40"), 40);
  Value(*game, "quit");
  ASSERT_EQ(game->Wait(), 0) << game->Stderr();

  auto again = StartAutomation();
  EXPECT_EQ(Value(*again, "pref get int GameCoins"), 1300);
  EXPECT_EQ(Value(*again, "pref get int UnlockedLevels"), 5);
  EXPECT_EQ(Value(*again, "pref get int XP"), 40);
  again->CloseInput();
  EXPECT_EQ(again->Wait(), 0);
}

// The game finds its content beside itself, in its install prefix or in the build tree, and names it in its
// first log line; without any content, or with none of its vehicles or levels loading, it ends with one
// message that names the folder and exit code 4.
TEST_F(Executable, FindsItsContentOrEndsWithExitCodeFour) {
  {
    ChildProcess p(kProgram, {"--headless", "--frames", "2", "--data-dir", dir});
    ASSERT_EQ(p.Wait(), 0) << p.Stderr();
    std::ifstream log(dir + "/fossilfares.log");
    std::string first;
    std::getline(log, first);
    EXPECT_NE(first.find("content " + fs::canonical(FF_SOURCE_CONTENT).string() + " (in the build tree)"),
              std::string::npos)
        << first;
  }
  // A copy of the executable alone in a folder has no build tree to fall back on.
  const std::string alone = dir + "/alone";
  fs::create_directories(alone);
  fs::copy_file(kProgram, alone + "/fossilfares");
  fs::permissions(alone + "/fossilfares", fs::perms::owner_all);
  const std::string data = alone + "/data";
  const std::string vehicles = data + "/vehicles.json";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no content anywhere", [] {},
       "fossilfares: no game content found; looked in " + data + " (next to the executable), "},
      {"content that does not load",
       [&] {
         fs::create_directories(data + "/levels");
         std::ofstream(vehicles) << "[]";
         std::ofstream(data + "/levels/Level0.json") << "{";
       },
       "cannot be played: no vehicle loads from vehicles.json and no level loads from levels/"},
      {"vehicles but no level",
       [&] {
         fs::copy_file(std::string(FF_SOURCE_CONTENT) + "/vehicles.json", vehicles,
                       fs::copy_options::overwrite_existing);
       },
       "fossilfares: the game content in " + data +
           " (next to the executable) cannot be played: no level loads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    ChildProcess p(alone + "/fossilfares", {"--headless", "--frames", "2", "--data-dir", dir + "/d"});
    EXPECT_EQ(p.Wait(), 4) << p.Stderr();
    EXPECT_NE(p.Stderr().find(c.message), std::string::npos) << p.Stderr();
    EXPECT_EQ(CountOf(p.Stderr(), "fossilfares: "), 1) << p.Stderr();
  }
  // With a whole copy of the content beside it, that copy is the one used.
  fs::remove_all(data);
  fs::copy(FF_SOURCE_CONTENT, data, fs::copy_options::recursive);
  ChildProcess p(alone + "/fossilfares", {"--headless", "--frames", "2", "--data-dir", dir + "/d"});
  EXPECT_EQ(p.Wait(), 0) << p.Stderr();
  EXPECT_NE(p.Stderr().find("content " + data + " (next to the executable)"), std::string::npos)
      << p.Stderr();
}

// Benchmarks and autopilots are not a player's own run: without --data-dir they work in a temporary folder of
// their own and remove it, and the player's data folder is never made or touched.
TEST_F(Executable, BenchesAndAutopilotsLeaveThePlayersDataFolderAlone) {
  const std::vector<std::vector<std::string>> runs = {
      {"--headless", "--autopilot", "1", "--frames", "30"},
      {"--headless", "--autopilot-days", "1", "--frames", "30"},
      {"--bench", "garage", "--frames", "2"},
      {"--bench", "first-frame", "--frames", "1"},
  };
  const std::string home = dir + "/home", xdg = dir + "/xdg", tmp = dir + "/tmp";
  for (const std::string& d : {home, xdg, tmp}) fs::create_directories(d);
  for (const auto& args : runs) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    ChildProcess p(kProgram, args,
                   {{"HOME", home},
                    {"XDG_DATA_HOME", xdg},
                    {"TMPDIR", tmp},
                    {"SDL_VIDEODRIVER", "offscreen"},
                    {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(p.Wait(120), 0) << p.Stderr();
    EXPECT_NE(p.Stderr().find("data folder " + tmp + "/fossilfares-run."), std::string::npos) << p.Stderr();
    EXPECT_TRUE(fs::is_empty(home) && fs::is_empty(xdg)) << "the player's data folder was made";
    EXPECT_TRUE(fs::is_empty(tmp)) << "the temporary folder was left behind";
  }
}

// Every bench line says at which quality it drew and what; the cubes run at the fullest set unless asked
// otherwise, so every cube is within the draw distance and drawn.
TEST_F(Executable, BenchLinesNameTheirQualityAndWhatWasDrawn) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"--bench", "cubes:30", "--frames", "2"}, "bench cubes:30 quality High window"},
      {{"--bench", "cubes:30", "--frames", "2"}, " drawn 31 of 31 "},
      {{"--bench", "cubes:30", "--frames", "2", "--quality", "Low"}, "bench cubes:30 quality Low window"},
      {{"--bench", "--frames", "2"}, "bench test-drive quality "},
      {{"--bench", "first-frame:Menu", "--frames", "1"}, " scene Menu quality "},
      {{"--bench", "garage", "--frames", "2", "--no-ui"}, " ui 0.0 "},
      // The software rasteriser leaves anti-aliasing to a graphics card; a bench can ask for it.
      {{"--bench", "cubes:30", "--frames", "2"}, " anti-aliasing none warm-up "},
      {{"--bench", "cubes:30", "--frames", "2", "--quality", "Medium"}, " anti-aliasing none warm-up "},
      {{"--bench", "cubes:30", "--frames", "2", "--anti-aliasing", "filter"},
       " anti-aliasing filter warm-up "},
      {{"--bench", "cubes:30", "--frames", "2", "--anti-aliasing", "msaa4"}, " anti-aliasing msaa4 warm-up "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.line);
    ChildProcess p(kProgram, c.args, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    std::string out;
    while (auto line = p.ReadLine(120)) out += *line + "\n";
    ASSERT_EQ(p.Wait(120), 0) << p.Stderr();
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
  }
}

// What the menu paints at its start is kept in the data folder's cache, so the next start reads it all and
// paints nothing again.
TEST_F(Executable, ASecondStartReadsWhatTheFirstOnePaintedAndWritesNothing) {
  auto files = [this] {
    std::map<std::string, fs::file_time_type> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir + "/cache", ec); !ec && it != fs::end(it);
         it.increment(ec))
      if (it->is_regular_file()) out[it->path().string()] = it->last_write_time();
    return out;
  };
  const std::vector<std::string> args = {"--headless", "--scene", "Menu", "--frames", "1", "--data-dir", dir};
  ChildProcess first(kProgram, args);
  ASSERT_EQ(first.Wait(60), 0) << first.Stderr();
  const auto made = files();
  // The vehicles' pictures (two sizes each), the portraits, the task pictures, the map and the sounds.
  EXPECT_GE(made.size(), 20u);
  ChildProcess second(kProgram, args);
  ASSERT_EQ(second.Wait(60), 0) << second.Stderr();
  EXPECT_EQ(files(), made);
}

}  // namespace
