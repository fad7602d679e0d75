#include <gtest/gtest.h>

#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/UISystem.h"
#include "game/menu/MenuPanels.h"
#include "platform/ads/LocalAdService.h"
#include "tests/content/scenes/MenuSceneFixture.h"

using namespace ff;

namespace {

// The menu played with keys alone: Tab walks the key focus to a control, Return presses it, Escape goes back.
class KeyNavigation : public MenuSceneFixture {
 protected:
  void SetUp() override {
    MenuSceneFixture::SetUp();
    LoadMenu();
    engine.RunSeconds(1);  // openings played
  }
  std::string FocusPath() {
    Component* c = UISystem::Of(engine).KeyFocus();
    return c ? c->gameObject().Path() : "<no focus>";
  }
  void Key(const char* key, float seconds = 0.1f) {
    input->KeyPress(key);
    engine.RunFrames(1);
    engine.RunSeconds(seconds);
    CloseAds();
  }
  // A full-screen ad the game shows takes the focus once its close control comes up; Return closes it.
  void CloseAds() {
    for (int i = 0; i < 200 && LocalAdService::Get().FullScreen(); ++i) {
      engine.RunSeconds(0.25f);
      if (FocusPath().starts_with("AdOverlay/")) {
        input->KeyPress("Return");
        engine.RunFrames(2);
      }
    }
    ASSERT_FALSE(LocalAdService::Get().FullScreen()) << "an ad's close control never took the focus";
  }
  // Tabs to the control at path; false when a whole round of the screen's controls never reaches it.
  bool TabTo(const std::string& path) {
    for (int i = 0; i < 80; ++i) {
      if (FocusPath() == path) return true;
      Key("Tab", 0);
    }
    return FocusPath() == path;
  }
  std::vector<std::string> OpenPanels() { return engine.FindFirst<MenuPanels>()->OpenIds(); }
};

TEST_F(KeyNavigation, TheMenuStartsOnPlay) {
  EXPECT_EQ(FocusPath(), "MenuUI/MainPanel/Play");
}

TEST_F(KeyNavigation, EveryMenuScreenIsReachedAndLeftByKeys) {
  struct Case {
    const char* control;  // pressed from the menu
    const char* panel;    // the panel it opens
    const char* focus;    // where the focus starts on it
  } cases[] = {
      {"MenuUI/MainPanel/Play", "mapPanel", "MapUI/MapPanel/Card/Start"},
      {"MenuUI/MainPanel/Garage", "garagePanel", "PanelsUI/GaragePanel/Garage/Drive"},
      {"MenuUI/MainPanel/TaskCard/Go", "tasksPanel", "PanelsUI/TasksPanel/Card/Content/Task/Action"},
      {"MenuUI/MainPanel/DailyRewards", "rewardsPanel",
       "PanelsUI/RewardsPanel/Card/Content/DailyRewards/Claim"},
      {"MenuUI/MainPanel/Profile", "profilePanel", "PanelsUI/ProfilePanel/Card/Content/Edit/Save"},
      {"MenuUI/MainPanel/Settings", "settingsPanel", "SettingsUI/SettingsPanel/Card/Close"},
      {"MenuUI/MainPanel/Quit", "quitPanel", "PanelsUI/QuitPanel/Card/Stay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    ASSERT_TRUE(TabTo(c.control)) << "the focus never reached it";
    Key("Return", 0.5f);
    EXPECT_EQ(OpenPanels(), std::vector<std::string>{c.panel});
    EXPECT_EQ(FocusPath(), c.focus);
    Key("Escape", 0.5f);
    EXPECT_TRUE(OpenPanels().empty());
    EXPECT_EQ(FocusPath(), "MenuUI/MainPanel/Play");
  }
}

TEST_F(KeyNavigation, TheLevelGridAndTheControlsPageOpenFromTheirPanelsAndCloseBack) {
  Key("Return", 0.5f);  // Play: the map
  ASSERT_TRUE(TabTo("MapUI/MapPanel/Card/Levels"));
  Key("Return", 0.5f);
  EXPECT_EQ(OpenPanels(), (std::vector<std::string>{"mapPanel", "levelsPanel"}));
  EXPECT_EQ(FocusPath().rfind("LevelsUI/LevelsPanel/", 0), 0u) << FocusPath();
  EXPECT_TRUE(TabTo("LevelsUI/LevelsPanel/Card/Grid/Level1"));
  Key("Escape", 0.5f);
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{"mapPanel"});
  Key("Escape", 0.5f);

  ASSERT_TRUE(TabTo("MenuUI/MainPanel/Settings"));
  Key("Return", 0.5f);
  ASSERT_TRUE(TabTo("SettingsUI/SettingsPanel/Card/Controls"));
  Key("Return", 0.5f);
  EXPECT_TRUE(Open("SettingsUI/SettingsPanel/ControlsPanel"));
  EXPECT_EQ(FocusPath(), "SettingsUI/SettingsPanel/ControlsPanel/Card/Close");
  Key("Return", 0.5f);  // Done
  EXPECT_FALSE(Open("SettingsUI/SettingsPanel/ControlsPanel"));
  EXPECT_EQ(FocusPath(), "SettingsUI/SettingsPanel/Card/Close");

  // Escape from the controls page closes the settings; they open again on their first page.
  ASSERT_TRUE(TabTo("SettingsUI/SettingsPanel/Card/Controls"));
  Key("Return", 0.5f);
  Key("Escape", 0.5f);
  EXPECT_TRUE(OpenPanels().empty());
  ASSERT_TRUE(TabTo("MenuUI/MainPanel/Settings"));
  Key("Return", 0.5f);
  EXPECT_FALSE(Open("SettingsUI/SettingsPanel/ControlsPanel"));
  EXPECT_EQ(FocusPath(), "SettingsUI/SettingsPanel/Card/Close");
}

TEST_F(KeyNavigation, TheProfileNameIsTypedWithKeys) {
  ASSERT_TRUE(TabTo("MenuUI/MainPanel/Profile"));
  Key("Return", 0.5f);
  const std::string field = "PanelsUI/ProfilePanel/Card/Content/Edit/NameField";
  ASSERT_TRUE(TabTo(field));
  Key("Return");
  auto* f = At(field)->Get<InputField>();
  ASSERT_TRUE(f->IsFocused());
  while (!f->Text().empty()) Key("Backspace", 0);
  input->TypeText("Rex");
  Key("Return");
  EXPECT_FALSE(f->IsFocused());
  ASSERT_TRUE(TabTo("PanelsUI/ProfilePanel/Card/Content/Edit/Save"));
  Key("Return");
  EXPECT_EQ(Text("MenuUI/MainPanel/Profile/Name"), "Rex");
}

}  // namespace
