/*
 * Checks the shipped UI layout files by really loading them: each one alone against the shared
 * theme, then through the scenes that use them, and last by clicking from the pause panel to the
 * settings and back. The fixture keeps preferences in memory and collects error-level log lines,
 * so the scene test can fail on a logged error even when the load itself succeeds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/common/ContentData.h"
#include "content/scenes/SceneCatalog.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "tests/support/UiClick.h"

using namespace ff;

namespace {

class ShippedLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::UseInMemory();
    // The sink captures this fixture, so TearDown has to remove it before the errors vector is
    // destroyed.
    sink = Log::AddSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors.push_back(line);
    });
  }
  void TearDown() override {
    Log::RemoveSink(sink);
    Prefs::Use(nullptr);
  }
  void Click(const std::string& path) { ff::testing::Click(engine, path); }
  bool Active(const std::string& path) {
    GameObject* o = engine.FindByPath(path);
    return o && o->IsActive();
  }

  Engine engine;
  int sink = 0;
  std::vector<std::string> errors;
};

TEST_F(ShippedLayouts, EveryFileLoadsWithTheTheme) {
  const std::string folder = ContentData::Folder() + "/ui";
  auto theme = Theme::LoadShared(folder + "/theme.json");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string path = entry.path().string();
    // The theme lies in the same folder as the layouts but is not one itself.
    if (entry.path().extension() != ".json" || entry.path().filename() == "theme.json") continue;
    SCOPED_TRACE(path);
    Layout layout(theme);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->Add<UIRect>();
    canvas->Add<Canvas>();
    EXPECT_NO_THROW(layout.Load(path, canvas->transform()));
    ++files;
  }
  // Without this floor an empty folder would pass, since the loop would check nothing.
  EXPECT_GE(files, 7);
}

TEST_F(ShippedLayouts, ScenesBuildTheirScreensAndBindEveryAction) {
  SceneCatalog::RegisterAll(engine);
  for (const char* scene : {"Gameplay", "Menu"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine.LoadSceneNow(scene));
    engine.RunFrames(2);
  }
  // The streamed front() is evaluated only when the expectation fails, so it is not called on an
  // empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ShippedLayouts, PauseOpensSettingsByIdAndDoneClosesIt) {
  SceneCatalog::RegisterAll(engine);
  ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
  engine.RunFrames(30);
  // The panels are switched directly instead of being reached by play, which leaves the two clicks
  // as the thing under test.
  engine.FindByPath("LevelUI/InstructionPanel")->SetActive(false);
  engine.FindByPath("LevelUI/PausePanel")->SetActive(true);
  engine.RunFrames(30);
  Click("LevelUI/PausePanel/Card/Settings");
  EXPECT_TRUE(Active("SettingsUI/SettingsPanel"));
  engine.RunFrames(30);
  Click("SettingsUI/SettingsPanel/Card/Close");
  EXPECT_FALSE(Active("SettingsUI/SettingsPanel"));
}

}  // namespace
