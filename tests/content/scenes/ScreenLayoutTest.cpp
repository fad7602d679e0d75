#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/DrivingBindings.h"
#include "content/common/ContentData.h"
#include "content/readers/FrontEndData.h"
#include "content/readers/GuideData.h"
#include "content/scenes/SceneCatalog.h"
#include "engine/data/DataReader.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/Translations.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/menu/Loading.h"

using namespace ff;

namespace {

struct WindowSize {
  int w, h;
};

// Layout of the screens in a window of each size: every one-line label fits its box, measured with the real
// font metrics the renderer hands the UI at the size it draws, with the widest values a player meets (a
// seven-digit balance, a long streak, maxed stats).
class ScreenLayoutBase : public ::testing::Test {
 protected:
  void Open(WindowSize size) {
    Prefs::UseInMemory();
    std::string error;
    WindowOptions window;
    window.width = size.w;
    window.height = size.h;
    auto gl = GlRenderBackend::Create(window, &error);
    if (!gl) GTEST_SKIP() << "no OpenGL window here: " << error;
    engine.AddSystem(std::make_unique<Renderer>(std::move(gl)));
    BindDrivingAxes(*engine.AddSystem(std::make_unique<Input>()));  // the controls page shows the keys
    SceneCatalog::RegisterAll(engine);
    GlobalData::Coins.Set(1234567);
    GlobalData::WinStreak_Global.Set(999);
    GlobalData::Health.Set(150);
  }
  void TearDown() override {
    Translations::SetCurrent(nullptr);
    Prefs::Use(nullptr);
  }

  void Show(const std::string& path) {
    GameObject* o = engine.FindByPath(path);
    ASSERT_NE(o, nullptr) << path;
    o->SetActive(true);
  }

  // Labels of active objects whose text is wider than their rectangle, or, for wrapping labels, whose lines
  // are higher than it.
  std::vector<std::string> Overflows() {
    engine.RunFrames(40);  // opening pops and fades have ended
    UISystem& ui = UISystem::Of(engine);
    ui.LayoutNow();
    std::vector<std::string> out;
    // Compared in window pixels, as drawn: a canvas may be scaled unlike the reference.
    for (Label* l : engine.FindAll<Label>()) {
      if (!l->gameObject().IsActive() || l->PlainText().empty()) continue;
      const Rect box = ui.ReferenceRectOf(l->gameObject()).Scaled(ui.ReferenceScale());
      const float scale = l->DrawScale();
      std::string what = l->gameObject().Path() + " \"" + l->PlainText() + "\" ";
      if (l->wrap) {
        float height = l->WrappedHeight() * scale;
        if (height > box.h + 1)
          out.push_back(what + std::to_string(l->Layout().lines.size()) + " lines " + std::to_string(height) +
                        " px high > " + std::to_string(box.h));
        continue;
      }
      const float text = l->Layout().Width() * scale;
      if (text > box.w + 1) out.push_back(what + std::to_string(text) + " px > " + std::to_string(box.w));
    }
    return out;
  }

  // Every screen in every state it has, with what overflows in each.
  void EveryScreen() {
    struct Case {
      const char* name;
      const char* scene;
      std::vector<std::string> open;  // objects switched on before measuring
    } cases[] = {
        {"loading", "Loading", {}},
        {"menu", "Menu", {}},
        {"menu settings", "Menu", {"SettingsUI/SettingsPanel"}},
        {"menu controls", "Menu", {"SettingsUI/SettingsPanel", "SettingsUI/SettingsPanel/ControlsPanel"}},
        {"menu map", "Menu", {"MapUI/MapPanel"}},
        {"menu levels", "Menu", {"LevelsUI/LevelsPanel"}},
        {"menu panels",
         "Menu",
         {"PanelsUI/GaragePanel", "PanelsUI/TasksPanel", "PanelsUI/RewardsPanel", "PanelsUI/ProfilePanel",
          "PanelsUI/QuitPanel"}},
        {"menu loading", "Menu", {"LoadingUI/LoadingScreen"}},
        {"instructions", "Gameplay", {}},
        {"driving",
         "Gameplay",
         {"LevelUI/MainControls", "LevelUI/MainControls/BonusCounter", "LevelUI/MainControls/SlowDown"}},
        {"pause", "Gameplay", {"LevelUI/PausePanel"}},
        {"complete", "Gameplay", {"LevelUI/QuestCompletePanel"}},
        {"failure", "Gameplay", {"LevelUI/QuestFailPanel"}},
        {"test drive", "TestDrive", {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(engine.LoadSceneNow(c.scene));
      engine.RunFrames(2);
      for (const std::string& path : c.open) Show(path);
      for (const std::string& o : Overflows()) ADD_FAILURE() << o;
    }
  }

  Engine engine;
};

class ScreenLayout : public ScreenLayoutBase, public ::testing::WithParamInterface<WindowSize> {
 protected:
  void SetUp() override { Open(GetParam()); }
};

TEST_P(ScreenLayout, EveryScreenAndState) {
  EveryScreen();
}

// Every tip of the content fits the loading screen's tip box, with its prefix, measured as drawn.
TEST_P(ScreenLayout, EveryTipFitsTheLoadingScreen) {
  ASSERT_TRUE(engine.LoadSceneNow("Loading"));
  engine.RunFrames(2);
  GameObject* tipObject = engine.FindByPath("LoadingUI/LoadingScreen/Tip");
  ASSERT_NE(tipObject, nullptr);
  Label* tip = tipObject->Get<Label>();
  UISystem& ui = UISystem::Of(engine);
  ui.LayoutNow();
  const Rect box = ui.ReferenceRectOf(*tipObject);
  for (const std::string& text : FrontEndData::Load(ContentData::Folder()).tips) {
    tip->SetText(std::string(Loading::kTipPrefix) + text);
    ui.LayoutNow();
    EXPECT_LE(tip->WrappedHeight() * tip->DrawScale(), box.h * ui.ReferenceScale() + 1) << text;
  }
}

// Every first-level hint fits its banner as drawn: the banner grows with a long hint and keeps it inside.
TEST_P(ScreenLayout, EveryHintFitsItsBanner) {
  ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
  engine.RunFrames(2);
  const GuideData guide = GuideData::Load(ContentData::Path("guide.json"));
  GameObject* text = engine.FindByPath("LevelUI/MainControls/Hint/Text");
  ASSERT_NE(text, nullptr);
  Show("LevelUI/MainControls");
  Show("LevelUI/MainControls/Hint");
  UISystem& ui = UISystem::Of(engine);
  for (const std::string& hint : {guide.hintDrive, guide.hintDrivePad, guide.hintStop, guide.hintArrow}) {
    SCOPED_TRACE(hint);
    text->Get<Label>()->SetText(hint);
    for (const std::string& o : Overflows()) ADD_FAILURE() << o;
    const Rect banner = ui.ReferenceRectOf(*engine.FindByPath("LevelUI/MainControls/Hint"));
    const Rect box = ui.ReferenceRectOf(*text);
    EXPECT_GE(box.x, banner.x);
    EXPECT_LE(box.Right(), banner.Right());
  }
}

// Widgets that share a screen must not cover each other: the menu's main panel and the map's pins and names.
TEST_P(ScreenLayout, MenuWidgetsLeaveEachOtherRoom) {
  GlobalData::UnlockedLevels.Set(23);
  ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  engine.RunFrames(2);
  Show("MapUI/MapPanel");
  engine.RunFrames(40);
  UISystem& ui = UISystem::Of(engine);
  ui.LayoutNow();
  for (const char* parent : {"MenuUI/MainPanel", "MapUI/MapPanel/Card/Map", "MapUI/MapPanel/Card"}) {
    SCOPED_TRACE(parent);
    std::vector<std::string> widgets;
    for (Transform* child : engine.FindByPath(parent)->transform().Children())
      if (child->gameObject().IsActive() && child->gameObject().Name().rfind("Path", 0) != 0 &&
          child->gameObject().Name() != "Map")
        widgets.push_back(child->gameObject().Path());
    ASSERT_GE(widgets.size(), 5u);
    for (size_t i = 0; i < widgets.size(); ++i)
      for (size_t j = i + 1; j < widgets.size(); ++j) {
        Rect a = ui.ReferenceRectOf(*engine.FindByPath(widgets[i]));
        Rect b = ui.ReferenceRectOf(*engine.FindByPath(widgets[j]));
        Rect both = Rect::Intersect(a, b);
        EXPECT_FALSE(both.w > 0 && both.h > 0)
            << widgets[i] << " overlaps " << widgets[j] << " (" << a.x << "," << a.y << " " << a.w << "x"
            << a.h << " and " << b.x << "," << b.y << " " << b.w << "x" << b.h << ")";
      }
  }
}

TEST_P(ScreenLayout, DrivingHudWidgetsLeaveEachOtherRoom) {
  GlobalData::UnlockedLevels.Set(3);  // a bonus level: its counter joins the top row
  ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
  engine.RunFrames(2);
  for (const char* path : {"LevelUI/MainControls", "LevelUI/MainControls/BonusCounter", "Overlay/Timer"})
    Show(path);
  engine.RunFrames(40);
  UISystem& ui = UISystem::Of(engine);
  ui.LayoutNow();
  std::vector<std::string> widgets = {"Overlay/Timer"};
  for (Transform* child : engine.FindByPath("LevelUI/MainControls")->transform().Children())
    if (child->gameObject().IsActive()) widgets.push_back(child->gameObject().Path());
  ASSERT_GE(widgets.size(), 8u);
  for (size_t i = 0; i < widgets.size(); ++i)
    for (size_t j = i + 1; j < widgets.size(); ++j) {
      Rect a = ui.ReferenceRectOf(*engine.FindByPath(widgets[i]));
      Rect b = ui.ReferenceRectOf(*engine.FindByPath(widgets[j]));
      Rect both = Rect::Intersect(a, b);
      EXPECT_FALSE(both.w > 0 && both.h > 0) << widgets[i] << " overlaps " << widgets[j];
    }
}

// Every screen in every language: each caption fits its box, and the language's table has every text shown
// and every tip and hint of the content.
class ScreenInLanguage : public ScreenLayoutBase,
                         public ::testing::WithParamInterface<std::tuple<WindowSize, std::string>> {
 protected:
  void SetUp() override {
    Open(std::get<0>(GetParam()));
    GlobalData::language.Set(std::get<1>(GetParam()));
  }
};

TEST_P(ScreenInLanguage, EveryCaptionFitsAndIsTranslated) {
  EveryScreen();
  std::shared_ptr<const Translations> table = Translations::Current();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->Code(), std::get<1>(GetParam()));
  const GuideData guide = GuideData::Load(ContentData::Path("guide.json"));
  std::vector<std::string> content = FrontEndData::Load(ContentData::Folder()).tips;
  content.insert(content.end(), {guide.hintDrive, guide.hintDrivePad, guide.hintStop, guide.hintArrow});
  // The messages filled in as the player acts: the controls page's, the pad buttons' names and the toast's.
  DataReader settings = DataReader::FromFile(ContentData::Path("settings.json"), "settings.json");
  for (const char* key : {"screenshotSaved", "screenshotFailed"}) settings.Read(key, content.emplace_back());
  settings.Object("controls", [&](DataReader& c) {
    for (const char* key : {"prompt", "waitingKey", "waitingPad", "bound", "clash", "reset", "notSaved"})
      c.Read(key, content.emplace_back());
    c.Members("padNames", [&](const std::string&, DataReader& e) { e.Value(content.emplace_back()); });
  });
  for (const std::string& text : content) table->Translate(text);
  for (const std::string& text : table->Missing()) ADD_FAILURE() << "no translation of \"" << text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenInLanguage,
                         ::testing::Combine(::testing::Values(WindowSize{800, 600}, WindowSize{1280, 720},
                                                              WindowSize{1920, 1080}),
                                            ::testing::Values("es", "de", "ja", "ar")),
                         [](const auto& param) {
                           return std::to_string(std::get<0>(param.param).w) + "x" +
                                  std::to_string(std::get<0>(param.param).h) + "_" + std::get<1>(param.param);
                         });

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayout,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{800, 600}, WindowSize{1024, 768},
                                           WindowSize{1920, 1080}, WindowSize{2560, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
