/*
 * Drives the shipped front end as a player does, from the loading scene through the menu to the
 * start of a level, and checks the data files it is built from. Some tests read FrontEndData
 * alone; the others set GlobalData first, load a scene, click controls by path and read back
 * texts, open panels and the active scene. The order matters, since the progress and coins must be
 * stored before the menu loads to show up in it. Nothing moves until the engine runs frames, so
 * clicks and keys are followed by waits wherever an animation or a scene change has to finish.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/art/ProceduralSounds.h"
#include "content/common/ContentData.h"
#include "content/readers/FrontEndData.h"
#include "content/scenes/SceneCatalog.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Quat.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/os/AppInfo.h"
#include "engine/os/UrlOpener.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/level/GameManager.h"
#include "game/menu/LevelManager.h"
#include "game/menu/Loading.h"
#include "game/menu/MenuCamera.h"
#include "game/menu/MenuPanels.h"
#include "game/menu/Menu_UI_Manager.h"
#include "tests/content/scenes/MenuSceneFixture.h"
#include "tests/support/TempDir.h"

using namespace ff;

namespace {

class FrontEnd : public MenuSceneFixture {
 protected:
  // Two frames let the key be handled, and the 0.3 seconds after them let the panel finish
  // closing, so a caller can check at once that it is gone.
  void PressEscape() {
    input->KeyPress("Escape");
    engine.RunFrames(2);
    engine.RunSeconds(0.3f);  // the closing animation
  }
};

TEST_F(FrontEnd, ShippedDataLoadsCleanlyWithTheTestSwitchOff) {
  LogCapture log;
  FrontEndData d = FrontEndData::Load(ContentData::Folder());
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(d.problems.empty()) << d.problems.front();
  EXPECT_FALSE(d.testCoins);
  EXPECT_GE(d.tips.size(), 5u);
  ASSERT_GE(d.locations.size(), 5u);
  // A set drops duplicates, so two locations with one name leave it smaller than the list.
  std::set<std::string> names;
  for (auto& l : d.locations) names.insert(l.name);
  EXPECT_EQ(names.size(), d.locations.size()) << "location names repeat";
  EXPECT_EQ(d.totalLevel, 18);
  EXPECT_EQ(d.bootLoading.scene, "Menu");
  EXPECT_EQ(d.levelLoading.scene, "Gameplay");
  // The bar reaches 0.9 after a whole number of equal steps; the load follows one frame later.
  for (const auto* s : {&d.bootLoading, &d.levelLoading}) {
    // For example, a step of 0.0076 needs 0.9 / 0.0076 = 118.4, rounded up to 119 steps; one more
    // frame makes 120, or 2.0 seconds at 60 frames a second. The tolerance of 0.1 allows 6 frames
    // either way, so a changed fillSpeed fails here unless the total stays between 114 and 126
    // frames.
    const float step = Time::FixedStep / 100 * s->fillSpeed;
    const double seconds = (std::ceil(0.9 / step) + 1) / 60.0;
    EXPECT_NEAR(seconds, 2.0, 0.1) << s->scene;
  }
  // The number ViewOf gives for a panel is used as an index into views, so it has to stay below
  // their count.
  for (const char* panel : {"main", "mapPanel", "levelsPanel", "settingsPanel"})
    EXPECT_LT(d.ViewOf(panel), static_cast<int>(d.views.size())) << panel;
}

// Each case writes one bad file into a fresh folder and loads from there. The load must go on to
// the end, report the fault in both problems and the log, and leave the compared fields at the
// values of a default FrontEndData.
TEST_F(FrontEnd, BrokenDataIsNamedAndKeepsItsDefaults) {
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  };
  // The messages are matched as parts of a problem's text. Some cases give nearly the whole
  // sentence, others just the path of the field, such as locations[0].position[0], which shows
  // that the faulty element is named by its index.
  const Case cases[] = {
      {"tips.json", R"({"tips": ["one", "two"]})",
       "tips.json: field \"tips\" must be a list of at least 3 tips"},
      {"tips.json", R"({"tips": "one"})", "tips.json: field \"tips\" must be an array of at most 64 texts"},
      {"tips.json", "{\"tips\": [", "tips.json"},
      {"map.json", R"({"locations": [{"name": "A"}, {"name": "B"}]})",
       "map.json: field \"locations\" must be a list of at least 5 locations"},
      {"map.json", R"({"locations": [{"name": "A", "position": [2, 0]}]})", "locations[0].position[0]"},
      {"menu.json", R"({"linkUrl": "not a link"})", "menu.json: field \"linkUrl\" must be an absolute"},
      {"menu.json", R"({"loadingScreen": {"fillSpeed": -3}})", "loadingScreen.fillSpeed"},
      {"menu.json", R"({"levelLoading": {"scene": ""}})", "levelLoading.scene"},
      {"menu.json", R"({"levelLoading": {"scene": "Gamepaly"}})",
       "menu.json: field \"levelLoading.scene\" must be the name of a scene (Loading, Menu, Gameplay, "
       "TestDrive)"},
      {"menu.json", R"({"loadingScreen": {"scene": "Levels/Level3"}})", "loadingScreen.scene"},
      {"menu.json", R"({"totalLevel": 5000})", "totalLevel"},
      {"menu.json", R"({"dinosaurs": [{"species": "dragon"}]})", "dinosaurs[0].species"},
  };
  // A default-constructed object supplies the expected values, so a changed default needs no edit
  // here.
  const FrontEndData defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.text);
    ff::testing::TempDir dir;
    ff::testing::TempDir::Write(dir.File(c.file), c.text);
    LogCapture log;
    FrontEndData d = FrontEndData::Load(dir.Path());
    bool named = false;
    // One match among the problems is enough, as the folder holds a single file and the load may
    // report more than the fault under test.
    for (const std::string& p : d.problems) named |= p.find(c.message) != std::string::npos;
    // Here the list can be empty when the check fails, so front() is called only after testing for
    // that.
    EXPECT_TRUE(named) << (d.problems.empty() ? "no problem" : d.problems.front());
    EXPECT_TRUE(log.Contains(c.message));
    EXPECT_EQ(d.linkUrl, defaults.linkUrl);
    EXPECT_EQ(d.bootLoading.fillSpeed, defaults.bootLoading.fillSpeed);
    EXPECT_EQ(d.levelLoading.scene, defaults.levelLoading.scene);
    EXPECT_EQ(d.bootLoading.scene, defaults.bootLoading.scene);
  }
}

// Counts frames from the load until the scene changes and collects the tips seen on the way. The
// count has to agree with the two seconds that the data test derives from fillSpeed.
TEST_F(FrontEnd, LoadingSceneShowsTipsAndOpensTheMenuAfterAboutTwoSeconds) {
  ASSERT_TRUE(engine.LoadSceneNow("Loading"));
  engine.RunFrames(1);
  Loading* loading = engine.FindFirst<Loading>();
  ASSERT_NE(loading, nullptr);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the tip begins with the prefix.
  EXPECT_EQ(Text("LoadingUI/LoadingScreen/Tip").rfind(Loading::kTipPrefix, 0), 0u);
  EXPECT_EQ(Text("LoadingUI/LoadingScreen/Version"), "v" + AppInfo::Version());
  std::set<std::string> tips{Text("LoadingUI/LoadingScreen/Tip")};
  // Starts at 1 for the frame already run above. The limit of 600 frames, ten seconds, ends the
  // loop if the menu never opens.
  int frames = 1;
  while (engine.ActiveSceneName() == "Loading" && frames < 600) {
    engine.RunFrames(1);
    ++frames;
    // The scene may have changed during the frame just run, and the tip label belongs to the
    // loading scene, so it is read only while that scene is still active.
    if (engine.ActiveSceneName() == "Loading") tips.insert(Text("LoadingUI/LoadingScreen/Tip"));
  }
  EXPECT_EQ(engine.ActiveSceneName(), "Menu");
  EXPECT_NEAR(frames / 60.0, 2.0, 0.1);
  EXPECT_EQ(tips.size(), 3u);
}

TEST_F(FrontEnd, MenuStartsWithCoinsMapAndMusic) {
  GlobalData::Coins = 4321;
  // With 13 levels unlocked the expected texts follow from ten levels to a location: 13 / 10 = 1
  // picks locations[1], the remainder 3 gives "(3/10)", and the next ride, counted from 1, is
  // Level 14. Location 0 is thus completed, 1 is open and 2 is locked.
  GlobalData::UnlockedLevels = 13;
  GlobalData::musicVolume = 0.8f;
  // A stopped clock is what a paused level could leave behind; the menu has to set the scale back
  // to 1 itself.
  Time::SetScale(0);
  LoadMenu();
  EXPECT_EQ(Time::Scale(), 1.0f);
  EXPECT_EQ(Text("MenuUI/MainPanel/Coins/Text"), "4321");
  FrontEndData d = FrontEndData::Load(ContentData::Folder());
  EXPECT_EQ(Text("MapUI/MapPanel/Card/Location"), d.locations[1].name);
  EXPECT_EQ(Text("MapUI/MapPanel/Card/Progress"), "(3/10)");
  EXPECT_EQ(Text("MenuUI/MainPanel/NextRide/Text"), "Next ride: Level 14");
  ASSERT_TRUE(Menu_UI_Manager::ins);
  const auto& map = Menu_UI_Manager::ins->mapData;
  ASSERT_EQ(map.size(), 5u);
  EXPECT_EQ(map[0].marker->color, Menu_UI_Manager::ins->completedColor);
  EXPECT_EQ(map[1].marker->sprite, Menu_UI_Manager::ins->unlockMarker);
  EXPECT_EQ(map[2].marker->sprite, Menu_UI_Manager::ins->lockMarker);
  const auto* music = AudioSystem::Of(engine).NullBackend()->LastStart(ProceduralSounds::MenuMusic()->Name());
  // Stops the test here if the menu music never started, since the next line reads through the
  // pointer.
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->loop);
}

TEST_F(FrontEnd, LeavingTheMenuSceneReportsMenuExitToItsSink) {
  LoadMenu();
  // The capture begins after the first load, so the single line counted comes from leaving that
  // menu when the scene is loaded again.
  LogCapture log;
  ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  EXPECT_EQ(log.Count("GA_Analytics MenuProgress menuExit"), 1);
}

TEST_F(FrontEnd, EveryMenuControlHasItsOwnPath) {
  LoadMenu();
  std::set<std::string> paths;
  int buttons = 0;
  for (Button* b : engine.FindAll<Button>(true)) {
    ++buttons;
    const std::string path = b->gameObject().Path();
    // insert reports false for a path already in the set. The lookup below must also lead back to
    // the same button, because clicks in these tests find their control by path alone.
    EXPECT_TRUE(paths.insert(path).second) << "two controls at " << path;
    EXPECT_EQ(engine.FindByPath(path), &b->gameObject()) << path;
  }
  // The level grid accounts for 18 of these; the lower bound keeps the test from passing on a
  // scene with hardly any buttons.
  EXPECT_GE(buttons, 18 + 14);
}

TEST_F(FrontEnd, PanelsOpenCloseWithEscapeAndTurnTheCamera) {
  LoadMenu();
  MenuPanels* panels = engine.FindFirst<MenuPanels>();
  MenuCamera* camera = engine.FindFirst<MenuCamera>();
  ASSERT_NE(panels, nullptr);
  ASSERT_NE(camera, nullptr);
  // Taken before any panel opens, as the view each Escape must bring the camera back to.
  const int mainView = camera->index;
  struct Case {
    const char* control;
    const char* panel;
  };
  // Every control here sits on the main panel, so each round has to close its panel before the
  // next click.
  for (Case c : {Case{"MenuUI/MainPanel/Play", "MapUI/MapPanel"},
                 Case{"MenuUI/MainPanel/Garage", "PanelsUI/GaragePanel"},
                 Case{"MenuUI/MainPanel/TaskCard/Go", "PanelsUI/TasksPanel"},
                 Case{"MenuUI/MainPanel/DailyRewards", "PanelsUI/RewardsPanel"},
                 Case{"MenuUI/MainPanel/Profile", "PanelsUI/ProfilePanel"},
                 Case{"MenuUI/MainPanel/Settings", "SettingsUI/SettingsPanel"},
                 Case{"MenuUI/MainPanel/Quit", "PanelsUI/QuitPanel"}}) {
    SCOPED_TRACE(c.control);
    Click(c.control);
    EXPECT_TRUE(Open(c.panel));
    engine.RunFrames(2);
    EXPECT_NE(camera->index, mainView) << "the camera turns to the panel's view";
    PressEscape();
    EXPECT_FALSE(Open(c.panel));
    EXPECT_EQ(camera->index, mainView);
  }
  // The close controls of the panels close them too, the map's level list one panel at a time.
  Click("MenuUI/MainPanel/Play");
  Click("MapUI/MapPanel/Card/Levels");
  EXPECT_TRUE(Open("LevelsUI/LevelsPanel"));
  // Back closes the level list alone and the map under it stays open, which is why the map needs a
  // Close of its own below.
  Click("LevelsUI/LevelsPanel/Card/Back");
  engine.RunSeconds(0.3f);
  EXPECT_FALSE(Open("LevelsUI/LevelsPanel"));
  EXPECT_TRUE(Open("MapUI/MapPanel"));
  Click("MapUI/MapPanel/Card/Close");
  engine.RunSeconds(0.3f);
  EXPECT_FALSE(Open("MapUI/MapPanel"));
  Click("MenuUI/MainPanel/Settings");
  Click("SettingsUI/SettingsPanel/Card/Close");
  engine.RunSeconds(0.3f);
  EXPECT_FALSE(Open("SettingsUI/SettingsPanel"));
}

// The first Escape only opens the question; the request to quit must wait for the Leave control.
TEST_F(FrontEnd, EscapeWithNothingOpenAsksBeforeLeaving) {
  LoadMenu();
  input->KeyPress("Escape");
  engine.RunFrames(2);
  EXPECT_TRUE(Open("PanelsUI/QuitPanel"));
  EXPECT_FALSE(engine.QuitRequested());
  Click("PanelsUI/QuitPanel/Card/Leave");
  EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(FrontEnd, LevelGridMarksTheNextRideAndAPickStartsTheRun) {
  // Levels are stored counting from 0 and shown counting from 1. With 3 unlocked, indexes 0 to 3
  // can be pressed, that is Level 1 to Level 4, and index 3 carries the Next mark.
  GlobalData::UnlockedLevels = 3;
  LoadMenu();
  Click("MenuUI/MainPanel/Play");
  Click("MapUI/MapPanel/Card/Levels");
  ASSERT_TRUE(LevelManager::instance);
  const auto& buttons = LevelManager::instance->levelButtons;
  ASSERT_EQ(buttons.size(), 18u);
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE("Level " + std::to_string(i + 1));
    EXPECT_EQ(buttons[i]->gameObject().Path(),
              "LevelsUI/LevelsPanel/Card/Grid/Level" + std::to_string(i + 1));
    EXPECT_EQ(buttons[i]->interactable, i <= 3);
    EXPECT_EQ(Open(buttons[i]->gameObject().Path() + "/Next"), i == 3);
  }
  EXPECT_NE(Text("LevelsUI/LevelsPanel/Card/Hint").find("Level 4."), std::string::npos);
  Click("LevelsUI/LevelsPanel/Card/Grid/Level2");
  // Level2 is index 1.
  EXPECT_EQ(GlobalData::CurrentLevel.Get(), 1);
  EXPECT_TRUE(Open("LoadingUI/LoadingScreen"));
  PressEscape();
  EXPECT_TRUE(Open("LoadingUI/LoadingScreen")) << "nothing closes the loading screen";
  // Longer than the two seconds or so that the loading bar takes, so the level scene must be
  // active by now.
  engine.RunSeconds(2.2f);
  ASSERT_EQ(engine.ActiveSceneName(), "Gameplay");
  engine.RunFrames(1);
  ASSERT_TRUE(GameManager::instace);
  // The quest is 3, from UnlockedLevels, and not 1, from the level picked.
  EXPECT_EQ(GameManager::instace->QuestId(), 3) << "the run plays the stored progress";
}

TEST_F(FrontEnd, LinkOpensTheConfiguredAddress) {
  std::vector<std::string> opened;
  // The handler records the address in a local list, so it must be removed before the test returns
  // and the list is destroyed.
  UrlOpener::SetHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  LoadMenu();
  Click("MenuUI/MainPanel/Link");
  UrlOpener::SetHandler({});
  // Comparing whole lists also checks that one click opens the address exactly once.
  EXPECT_EQ(opened, std::vector<std::string>{FrontEndData::Load(ContentData::Folder()).linkUrl});
}

}  // namespace

// At every window size the game opens (320x240 to 7680x4320, at any aspect between) the controls of the
// menu's main screen, the daily reward badge among them, stay inside the window and off each other; a glow
// may lie behind the card it encloses.
TEST_F(FrontEnd, MenuControlsLeaveEachOtherRoomAtEveryWindowSize) {
  LoadMenu();
  GameObject* panel = At("MenuUI/MainPanel");
  GameObject* badge = At("MenuUI/MainPanel/RewardReady");
  ASSERT_TRUE(panel && badge);
  // The badge and the glow are switched on by hand, so the check covers the fullest screen
  // whatever the saved state would show.
  badge->SetActive(true);
  At("MenuUI/MainPanel/TaskGlow")->SetActive(true);
  engine.RunFrames(40);  // the opening pops have ended
  UISystem& ui = UISystem::Of(engine);
  const struct {
    int w, h;
  } windows[] = {{800, 600},   {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}, {320, 240},
                 {7680, 4320}, {320, 4320}, {7680, 240}, {1280, 1024}, {1080, 1920}, {3440, 1440}};
  for (const auto& win : windows) {
    SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
    ui.SetViewport(win.w, win.h);
    engine.RunFrames(1);
    // Rectangles come back in reference units, so the window size is converted to the same units
    // before comparing.
    const Vec2 window = ui.WindowToReference({float(win.w), float(win.h)});
    std::vector<std::pair<std::string, Rect>> shown;
    for (Transform* t : panel->transform().Children())
      if (ui.IsShown(t->gameObject()))
        shown.emplace_back(t->gameObject().Name(), ui.ReferenceRectOf(t->gameObject()));
    // Without this a hidden or empty panel would pass, having nothing to compare.
    ASSERT_GE(shown.size(), 12u);
    for (size_t i = 0; i < shown.size(); ++i) {
      const Rect& a = shown[i].second;
      EXPECT_TRUE(a.x >= -0.5f && a.y >= -0.5f && a.Right() <= window.x + 0.5f &&
                  a.Bottom() <= window.y + 0.5f)
          << shown[i].first << " leaves the window";
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const Rect& b = shown[j].second;
        const Rect both = Rect::Intersect(a, b);
        auto inside = [](const Rect& in, const Rect& out) {
          return in.x >= out.x - 0.01f && in.y >= out.y - 0.01f && in.Right() <= out.Right() + 0.01f &&
                 in.Bottom() <= out.Bottom() + 0.01f;
        };
        // A pair fails only on a partial overlap. A glow from 10 to 210 around a card from 20 to
        // 200 on both axes passes, while two controls from 0 to 100 and from 90 to 190 share a
        // strip 10 wide and fail if their heights meet too.
        const bool encloses = inside(a, b) || inside(b, a);
        EXPECT_FALSE(both.w > 0 && both.h > 0 && !encloses)
            << shown[i].first << " overlaps " << shown[j].first;
      }
    }
  }
}
