#include <gtest/gtest.h>

#include <string>

#include "app/DrivingBindings.h"
#include "app/autopilot/Autopilot.h"
#include "app/autopilot/HeadlessLevels.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

// A level started, driven and its result screen left through one kind of device only: the level pilot
// presses Start and Next through the key focus and drives with held keys or the pad's stick and triggers.
class ControlSchemes : public ::testing::TestWithParam<Autopilot::Controls> {};

TEST_P(ControlSchemes, ALevelIsStartedPlayedAndLeftWithOneDeviceOnly) {
  Prefs::UseInMemory();
  Random::Seed(20270103);
  Log::SetStderr(false);
  HeadlessLevels game;
  Engine& engine = game.engine();
  Input& input = *engine.System<Input>();
  BindDrivingAxes(input);
  FeedDrivingAxes(input);
  Autopilot& pilot = Autopilot::Attach(engine, 2);
  pilot.controls = GetParam();
  ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
  // The scene loads since the first level started: the result screen's Next loads the level scene again (a
  // new level manager may well take the old one's address, so the loads are counted, not compared).
  const long long loadsAtStart = engine.SceneLoadCount();
  for (long long f = 0; f < 60LL * 60 * 6 && !pilot.Finished(); ++f) engine.Frame(1.0f / 60);
  const long long scenes = engine.SceneLoadCount() - loadsAtStart;
  Log::SetStderr(true);
  for (const AutopilotRun& run : pilot.Results()) std::printf("%s\n", run.Line().c_str());

  ASSERT_EQ(pilot.Results().size(), 2u) << "stopped while " << pilot.Activity();
  EXPECT_TRUE(pilot.Results()[0].completed) << pilot.Results()[0].Line();
  EXPECT_GE(scenes, 1) << "the first result screen was never left";
  EXPECT_EQ(input.LastDevice(),
            GetParam() == Autopilot::Controls::Keys ? Input::Device::Keyboard : Input::Device::Pad);
  EXPECT_TRUE(UISystem::Of(engine).FocusRingShown());
}

INSTANTIATE_TEST_SUITE_P(KeysOrPad, ControlSchemes,
                         ::testing::Values(Autopilot::Controls::Keys, Autopilot::Controls::Pad),
                         [](const auto& param) {
                           return std::string(param.param == Autopilot::Controls::Keys ? "Keys" : "Pad");
                         });

}  // namespace
}  // namespace ff
