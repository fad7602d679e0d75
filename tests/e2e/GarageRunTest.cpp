/*
 * Buys a vehicle in the garage, drives off with it and checks that the level which follows uses
 * it. The test sets the coins, taps its way through the purchase, and only then attaches the
 * autopilot, which plays the one level. The purchase is checked in the store, the vehicle by the
 * name of the spawned player object.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/HeadlessLevels.h"
#include "content/vehicles/VehicleData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/level/GameManager.h"

namespace ff {
namespace {

// Common start of the garage paths below; the entries, buy button and drive button hang under it.
constexpr const char* kGarage = "PanelsUI/GaragePanel/Garage";

// A player buys a vehicle in the garage with the coins it costs, drives off with it, and the level run that
// follows places that vehicle and finishes with it.
TEST(GarageRun, APurchasedVehicleIsTheOneTheNextLevelRunDrives) {
  Prefs::UseInMemory();
  Random::Seed(20261224);
  Log::SetStderr(false);
  HeadlessLevels game;
  Engine& engine = game.engine();
  // The assertions inside return without a value, so this lambda has to return void.
  auto tap = [&](const std::string& path) {
    GameObject* o = engine.FindByPath(path);
    ASSERT_NE(o, nullptr) << path;
    UISystem& ui = UISystem::Of(engine);
    ui.LayoutNow();
    ASSERT_EQ(ui.HitTest(ui.CenterOf(*o)), o) << path << " is covered";
    ui.Tap(ui.CenterOf(*o));
    engine.Frame(1.0f / 60);
  };
  // Index 1 ties the test together: Entry1 in the list, the key Car1 and the expected PlayerID of
  // 1 all refer to it and must change with it.
  const VehicleData& bought = VehicleData::Default().at(1);
  // Exactly the price, so a balance of 0 afterwards shows that the full amount was taken.
  GlobalData::Coins = bought.price_Coins;

  ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  engine.RunFrames(2);
  tap("MenuUI/MainPanel/Garage");
  engine.RunSeconds(0.5f);
  tap(std::string(kGarage) + "/Entries/List/Entry1");
  tap(std::string(kGarage) + "/BuyButtons/BuyCoins");
  EXPECT_EQ(GlobalData::Coins.Get(), 0);
  EXPECT_EQ(Prefs::Current().GetInt("Car1"), 1);
  EXPECT_EQ(GlobalData::SoftPurchase_Any.Get(), 1);
  EXPECT_EQ(GlobalData::TotalPlayerPurchased.Get(), 1);

  Autopilot& pilot = Autopilot::Attach(engine, 1);
  tap(std::string(kGarage) + "/Drive");
  EXPECT_EQ(GlobalData::PlayerID.Get(), 1);
  // Waits at most 300 frames, five simulated seconds, for the scene change.
  for (int f = 0; f < 60 * 5 && engine.ActiveSceneName() != "Gameplay"; ++f) engine.Frame(1.0f / 60);
  ASSERT_EQ(engine.ActiveSceneName(), "Gameplay");
  engine.RunFrames(2);
  ASSERT_TRUE(GameManager::instace);
  ASSERT_TRUE(GameManager::instace->currentPlayer);
  EXPECT_EQ(GameManager::instace->currentPlayer->gameObject().Name(), bought.name);

  for (long long f = 0; f < 60LL * 60 * 10 && !pilot.Finished(); ++f) engine.Frame(1.0f / 60);
  ASSERT_TRUE(pilot.Finished()) << "stopped while " << pilot.Activity();
  EXPECT_TRUE(pilot.Results().front().completed) << pilot.Results().front().Line();
  Log::SetStderr(true);
  Prefs::Use(nullptr);
}

}  // namespace
}  // namespace ff
