#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "content/characters/PassengerBuilder.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/SceneCatalog.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/world/ParkBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "platform/traffic/InputAxes.h"

namespace ff {
namespace {

// The level scene as the game runs it headless: input, UI and a renderer without a window, the park, the
// garage vehicles, the passengers and the 18 level files of the content data folder.
class HeadlessGame {
 public:
  Engine engine;

  HeadlessGame() {
    Time::SetScale(1);
    InputAxes::Reset();
    engine.AddSystem(std::make_unique<Input>());
    UISystem::Of(engine);
    engine.AddSystem(std::make_unique<Renderer>());
    PhysicsWorld::Of(engine);
    std::string folder = SceneCatalog::DataPath("");
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    GameplayScene::RegisterTemplates(engine, folder);
    ParkBuilder::Register(engine);
    VehicleBuilder::Register(engine);
    PassengerBuilder::Register(engine);
    engine.RegisterScene(2, "Gameplay", [folder](Engine& e) { GameplayScene::Build(e, folder); });
  }
  ~HeadlessGame() { InputAxes::Reset(); }
};

TEST(AutopilotLevels, FromAnEmptyStoreCompletesLevels0To17InOrder) {
  Prefs::UseInMemory();
  Random::Seed(20261223);
  Log::SetStderr(false);
  HeadlessGame game;
  Autopilot& pilot = Autopilot::Attach(game.engine, 18);
  std::vector<int> stored;
  pilot.onRun = [&](const AutopilotRun& run) {
    stored.push_back(GlobalData::UnlockedLevels);
    std::printf("%s\n", run.Line().c_str());
  };
  ASSERT_TRUE(game.engine.LoadSceneNow("Gameplay"));
  const long long frameCap = 60LL * 60 * 40;  // 40 simulated minutes
  for (long long f = 0; f < frameCap && !pilot.Finished(); ++f) game.engine.Frame(1.0f / 60);
  Log::SetStderr(true);

  ASSERT_EQ(pilot.Results().size(), 18u) << "stopped in level " << (pilot.Results().empty() ? 0 : pilot.Results().back().level + 1)
                                         << " while " << pilot.Activity();
  std::vector<int> expectedStored;
  for (int n = 0; n < 18; ++n) {
    const AutopilotRun& run = pilot.Results()[n];
    EXPECT_EQ(run.level, n);
    EXPECT_TRUE(run.completed) << run.Line();
    expectedStored.push_back(n < 17 ? n + 1 : 6);
  }
  EXPECT_EQ(stored, expectedStored);
}

}  // namespace
}  // namespace ff
