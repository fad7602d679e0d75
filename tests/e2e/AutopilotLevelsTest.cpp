#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/HeadlessLevels.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/core/GlobalData.h"

namespace ff {
namespace {

TEST(AutopilotLevels, FromAnEmptyStoreCompletesLevels0To17InOrder) {
  Prefs::UseInMemory();
  Random::Seed(20261223);
  Log::SetStderr(false);
  HeadlessLevels game;
  Autopilot& pilot = Autopilot::Attach(game.engine(), 18);
  std::vector<int> stored;
  pilot.onRun = [&](const AutopilotRun& run) {
    stored.push_back(GlobalData::UnlockedLevels);
    std::printf("%s\n", run.Line().c_str());
  };
  ASSERT_TRUE(game.engine().LoadSceneNow("Gameplay"));
  const long long frameCap = 60LL * 60 * 40;  // 40 simulated minutes
  for (long long f = 0; f < frameCap && !pilot.Finished(); ++f) game.engine().Frame(1.0f / 60);
  Log::SetStderr(true);

  ASSERT_EQ(pilot.Results().size(), 18u)
      << "stopped in level " << (pilot.Results().empty() ? 0 : pilot.Results().back().level + 1) << " while "
      << pilot.Activity();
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
