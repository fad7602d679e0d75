/*
 * Loads three levels at each of five window sizes and checks that four points on the taxi land on
 * the screen and outside the instruction card. The card's rectangle comes from the UI in reference
 * units, while the camera projects into viewport pixels, so the points are divided by the
 * reference scale before the two are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/SceneCatalog.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/level/GameManager.h"

using namespace ff;

namespace {

struct WindowSize {
  int w, h;
};

// The first view of a level, with its instruction card up: the taxi the player is about to drive is in
// sight beside the card, at every window size and for each kind of level.
class LevelFirstView : public ::testing::TestWithParam<WindowSize> {
 protected:
  void SetUp() override {
    Prefs::UseInMemory();
    SceneCatalog::RegisterAll(engine);
    UISystem::Of(engine).SetViewport(GetParam().w, GetParam().h);
  }
  void TearDown() override { Prefs::Use(nullptr); }
  Engine engine;
};

TEST_P(LevelFirstView, TheTaxiShowsBesideTheInstructionCard) {
  // Level 3 must open the bonus card, the other two the ordinary one.
  const struct {
    int level;
    const char* card;
  } levels[] = {{0, "LevelUI/InstructionPanel/Card"},
                {5, "LevelUI/InstructionPanel/Card"},
                {3, "LevelUI/BonusInstructionPanel/Card"}};
  for (const auto& l : levels) {
    SCOPED_TRACE("level " + std::to_string(l.level));
    // Selects the level that Gameplay builds, so it has to be set before the load.
    GlobalData::UnlockedLevels = l.level;
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
    // About two thirds of a second, so that the card is measured after its opening animation.
    engine.RunFrames(40);
    GameObject* card = engine.FindByPath(l.card);
    ASSERT_TRUE(card && card->IsActive());
    UISystem& ui = UISystem::Of(engine);
    ui.LayoutNow();
    const Rect box = ui.ReferenceRectOf(*card);
    // The whole viewport in reference units: at a scale of 0.5, an 800 x 600 window would span
    // 1600 x 1200.
    const Rect screen{0, 0, ui.ViewportWidth() / ui.ReferenceScale(),
                      ui.ViewportHeight() / ui.ReferenceScale()};
    // The ends lie 2 units along the taxi's own heading, so the points follow it whichever way the
    // level turns it.
    Transform& taxi = *GameManager::instace->currentPlayer;
    // The taxi's middle, its roof and its two ends.
    const Vec3 points[] = {taxi.Position() + Vec3(0, 0.6f, 0), taxi.Position() + Vec3(0, 1.4f, 0),
                           taxi.Position() + taxi.Forward() * 2 + Vec3(0, 0.6f, 0),
                           taxi.Position() - taxi.Forward() * 2 + Vec3(0, 0.6f, 0)};
    for (const Vec3& p : points) {
      Vec2 at;
      ASSERT_TRUE(Camera::Main()->WorldToScreen(p, ui.ViewportWidth(), ui.ViewportHeight(), at));
      at = {at.x / ui.ReferenceScale(), at.y / ui.ReferenceScale()};
      EXPECT_TRUE(screen.Contains(at)) << at.x << ", " << at.y;
      EXPECT_FALSE(box.Contains(at)) << "under the card at " << at.x << ", " << at.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, LevelFirstView,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1280, 720},
                                           WindowSize{1920, 1080}, WindowSize{1024, 768},
                                           WindowSize{2560, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& i) {
                           // Yields names such as 800x600; GoogleTest accepts no spaces or
                           // punctuation like dashes there.
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
