#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/automation/AutomatedGame.h"

using json = nlohmann::json;

namespace ff {
namespace {

// The game program's controls page, driven by keys, and what of it the next run of the program keeps.
class ControlsAutomation : public AutomatedGame {
 protected:
  void SetUp() override { Start("ff-e2e-controls-", 7); }
  // The program ends and starts again on the same data folder.
  void Restart() {
    game->WriteLine("quit");
    ASSERT_EQ(game->Wait(), 0) << game->Stderr();
    game = std::make_unique<ChildProcess>(
        FOSSILFARES_PATH,
        std::vector<std::string>{"--headless", "--automation", "--data-dir", dir, "--seed", "7"});
    ASSERT_TRUE(game->Started());
  }
  void OpenControls() {
    Value("seconds 2.5");
    ASSERT_EQ(Scene(), "Menu");
    for (int i = 0; i < 4 && !Value("ad")["fullScreen"].is_null(); ++i) {
      Value("seconds 6");
      Value("ad close");
    }
    Click("MenuUI/MainPanel/Settings");
    Value("seconds 0.5");
    Click("SettingsUI/SettingsPanel/Card/Controls");
    Value("seconds 0.5");
  }
  static constexpr const char* kDriveSecondKey = "SettingsUI/SettingsPanel/ControlsPanel/Card/Drive/Key2";
};

TEST_F(ControlsAutomation, AKeyBoundOnThePageIsKeptForTheNextRun) {
  OpenControls();
  EXPECT_EQ(Text(std::string(kDriveSecondKey) + "/Text"), "W");
  Click(kDriveSecondKey);
  Value("key I press");
  Value("frames 2");
  EXPECT_EQ(Text(std::string(kDriveSecondKey) + "/Text"), "I");
  EXPECT_EQ(Text("SettingsUI/SettingsPanel/ControlsPanel/Card/Message"), "Drive: I");
  EXPECT_EQ(Value("pref get string controlsKeys.drive"), "Up I");

  Restart();
  OpenControls();
  EXPECT_EQ(Text(std::string(kDriveSecondKey) + "/Text"), "I");
}

}  // namespace
}  // namespace ff
