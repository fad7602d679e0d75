/*
 * Tests the garage vehicles at two levels: as objects built into a running scene, and as data
 * parsed from JSON text. The scene test spawns each default vehicle on flat ground, inspects its
 * parts and lets the physics run until it should stand still. The parsing tests pass small JSON
 * texts to the readers and compare both the resulting values and the problem list, since a refused
 * value must leave a default behind and a message naming the cause. The two meet in the shipped
 * data, whose stat range is checked against the vehicles' own starting specs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleData.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "game/core/GameTags.h"
#include "game/level/PlayerController.h"
#include "platform/traffic/InputAxes.h"
#include "platform/vehicle/CarController.h"
#include "tests/support/Ground.h"

namespace ff {
namespace {

TEST(VehicleTemplates, EveryGarageVehicleIsAWiredTaxiThatSettlesOnItsWheels) {
  const auto& garage = VehicleData::Default();
  ASSERT_GE(garage.size(), 6u);
  std::set<std::string> looks;
  for (size_t i = 0; i < garage.size(); ++i) {
    // Each vehicle gets its own engine, so the tag lookup below can't find the car of an earlier
    // pass. The templates and the scene must be registered before the load, because loading runs
    // the lambda, which spawns by template name.
    SCOPED_TRACE(garage[i].name);
    Engine engine;
    PhysicsWorld::Of(engine);
    InputAxes::Reset();
    VehicleBuilder::Register(engine);
    engine.RegisterScene(0, "Flat", [i](Engine& e) {
      testing::Ground(200);
      // Spawned 0.3 above the ground so that it really drops; the resting checks after three
      // seconds depend on that fall.
      e.Spawn("Vehicles/" + std::to_string(i), Vec3(0, 0.3f, 0), Quat::Identity());
    });
    ASSERT_TRUE(engine.LoadSceneNow("Flat"));
    GameObject* car = engine.FindTagged(GameTags::kPlayer);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Name(), garage[i].name);
    auto* pc = car->Get<PlayerController>();
    ASSERT_NE(pc, nullptr);
    ASSERT_NE(car->Get<CarController>(), nullptr);
    EXPECT_EQ(pc->p_EnterPoints.size(), 2u);
    EXPECT_EQ(pc->p_SitPoints.size(), 3u);
    EXPECT_EQ(pc->camPoints.size(), 3u);
    // Door 0 and seat 0 on the left, door 1 and seat 1 on the right.
    EXPECT_LT(pc->p_EnterPoints[0]->LocalPosition().x, 0);
    EXPECT_GT(pc->p_EnterPoints[1]->LocalPosition().x, 0);
    EXPECT_LT(pc->p_SitPoints[0]->LocalPosition().x, 0);
    EXPECT_GT(pc->p_SitPoints[1]->LocalPosition().x, 0);
    // Asserted rather than expected, because the lines below dereference these pointers.
    ASSERT_TRUE(pc->trophyItems && pc->briefcaseAnim && pc->moneyParticles && pc->smokeParticles &&
                pc->hitSpark);
    EXPECT_FALSE(pc->trophyItems->IsActiveSelf());
    EXPECT_FALSE(pc->briefcaseAnim->IsEnabled());
    EXPECT_FALSE(pc->moneyParticles->IsActiveSelf());
    EXPECT_FALSE(pc->smokeParticles->IsActiveSelf());
    EXPECT_NE(pc->moneyParticles->Get<ParticleEmitter>(), nullptr);
    EXPECT_NE(pc->smokeParticles->Get<ParticleEmitter>(), nullptr);
    // Style and ornament together form the key. Two vehicles may share one of them, but a repeated
    // pair collapses in the set and makes the final size comparison fail.
    looks.insert(garage[i].look.style + "/" + garage[i].look.ornament);

    // Dropped onto flat ground it comes to rest on its wheels, reading as standing for pick-ups and zones.
    engine.RunSeconds(3);
    EXPECT_LE(car->Get<CarController>()->Speed(), 0.2f);
    EXPECT_GT(car->transform().Position().y, -0.05f);
    // An up vector with y above 0.99 allows a tilt of about 8 degrees, so a car lying on its side
    // or roof fails even if it is at rest.
    EXPECT_GT(car->transform().Up().y, 0.99f);
  }
  EXPECT_EQ(looks.size(), garage.size()) << "each vehicle looks different";
}

TEST(VehicleData, ListsProblemsAndPutsEntriesInGarageOrder) {
  std::vector<std::string> problems;
  auto list = VehicleData::FromText(R"({"vehicles": [
      {"name": "A", "playerID": 0, "tuning": {"mass": -3}},
      {"name": "B", "playerID": 7, "look": {"body": "pink"}}]})",
                                    "vehicles.json", &problems);
  ASSERT_EQ(list.size(), 2u);
  // The second entry asks for playerID 7 but sits at index 1, and the index wins. That mismatch,
  // the negative mass and the body "pink" account for the three problems expected below.
  EXPECT_EQ(list[1].playerID, 1);
  EXPECT_GT(list[0].tuning.mass, 0);
  ASSERT_EQ(problems.size(), 3u);
  for (const std::string& p : problems) EXPECT_EQ(p.rfind("vehicles.json", 0), 0u) << p;
}

TEST(VehicleData, RefusesNumbersBeyondTheirTypeWithTheFieldNamed) {
  std::vector<std::string> problems;
  // 4294967296 is 2^32, one more than 32 unsigned bits hold, and 1e39 is beyond the largest float,
  // about 3.4e38. The 1e6 would fit a float but breaks the field's own limit of 10.
  auto list = VehicleData::FromText(R"({"vehicles": [{"price_Coins": 4294967296,
      "tuning": {"mass": 1e39, "motorTorque": 1800, "centerOfMass": [0, 0.4, 1e6]}}]})",
                                    "vehicles.json", &problems);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].price_Coins, VehicleData{}.price_Coins);
  EXPECT_EQ(list[0].tuning.mass, CarTuning{}.mass);
  // The whole vector is compared with the default, not just the refused third component.
  EXPECT_EQ(list[0].tuning.centerOfMass, CarTuning{}.centerOfMass);
  // A good value between two bad ones is still read: a refusal affects its own field, not the rest
  // of the block.
  EXPECT_EQ(list[0].tuning.motorTorque, 1800);
  const std::vector<std::string> expected = {
      "vehicles.json: field \"vehicles[0].price_Coins\" must be a whole number from 0 to 1000000000",
      "vehicles.json: field \"vehicles[0].tuning.mass\" must be a number that fits a 32-bit float",
      "vehicles.json: field \"vehicles[0].tuning.centerOfMass[2]\" must be a number from -10 to 10"};
  ASSERT_EQ(problems.size(), expected.size());
  // Compared as a prefix, so a message may go on after the expected text. The order of the
  // problems matters here.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(problems[i].rfind(expected[i], 0), 0u) << problems[i];
}

// Prices below 0 would pay the player, specs off the upgrade step would never end upgrading: each keeps its
// default, with the field named.
TEST(VehicleData, PricesAndSpecsOutsideTheirRangesKeepTheirDefaults) {
  // The five numbers are the values expected after reading, with the defaults 0, 0, 300, 20 and 60
  // written out, so a changed default must be changed here too. A bad pair loses both halves: 50
  // with 40 goes back to 20 and 60. From 20 to 65 is 45, not a multiple of 10, while 70 to 110 is
  // four steps and 40 to 40 is none, which is allowed.
  struct Case {
    const char* fields;
    const char* problem;  // empty: read as written
    int price, ads, upgrade, minSpecs, maxSpecs;
  } cases[] = {
      {R"("price_Coins": -5000)", "vehicles[0].price_Coins\" must be a whole number from 0 to 1000000000", 0,
       0, 300, 20, 60},
      {R"("price_Ads": -1)", "vehicles[0].price_Ads\" must be a whole number from 0 to 1000", 0, 0, 300, 20,
       60},
      {R"("price_upgrade": -300)", "vehicles[0].price_upgrade\" must be a whole number from 0", 0, 0, 300, 20,
       60},
      {R"("minSpecs": -10)", "vehicles[0].minSpecs\" must be a whole number from 0 to 1000", 0, 0, 300, 20,
       60},
      {R"("minSpecs": 50, "maxSpecs": 40)", "vehicles[0].maxSpecs\" must be minSpecs (50) or more", 0, 0, 300,
       20, 60},
      {R"("minSpecs": 20, "maxSpecs": 65)", "by a whole number of steps of 10 (found 65)", 0, 0, 300, 20, 60},
      {R"("price_Coins": 2500, "price_Ads": 3, "price_upgrade": 0, "minSpecs": 70, "maxSpecs": 110)", "",
       2500, 3, 0, 70, 110},
      {R"("minSpecs": 40, "maxSpecs": 40)", "", 0, 0, 300, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::vector<std::string> problems;
    auto list = VehicleData::FromText(std::string(R"({"vehicles": [{)") + c.fields + "}]}", "vehicles.json",
                                      &problems);
    ASSERT_EQ(list.size(), 1u);
    if (*c.problem) {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    } else {
      // The streamed message is evaluated only when the check fails, so problems[0] isn't touched
      // while the list is empty.
      EXPECT_TRUE(problems.empty()) << problems[0];
    }
    EXPECT_EQ(list[0].price_Coins, c.price);
    EXPECT_EQ(list[0].price_Ads, c.ads);
    EXPECT_EQ(list[0].price_upgrade, c.upgrade);
    EXPECT_EQ(list[0].minSpecs, c.minSpecs);
    EXPECT_EQ(list[0].maxSpecs, c.maxSpecs);
  }
}

// A stat that made a vehicle slower or a crash costlier, or a stat range that divides by nothing, keeps the
// default with the field named.
TEST(VehicleData, StatEffectsOutsideTheirRangesKeepTheirDefaults) {
  // Expected defaults come from a fresh object, so these rows follow a change of the defaults by
  // themselves.
  const StatEffects d;
  struct Case {
    const char* fields;
    const char* problem;  // empty: read as written
    int lowest, highest;
    float topSpeedGain, crashKeep;
  } cases[] = {
      {R"("lowest": 20, "highest": 120, "topSpeedGain": 0.5, "crashKeep": 1)", "", 20, 120, 0.5f, 1},
      {R"("lowest": 100, "highest": 100)", "statEffects.highest\" must be more than lowest (100)", d.lowest,
       d.highest, d.topSpeedGain, d.crashKeep},
      {R"("topSpeedGain": -0.2)", "statEffects.topSpeedGain\" must be a number from 0 to 1", d.lowest,
       d.highest, d.topSpeedGain, d.crashKeep},
      {R"("crashKeep": 1.5)", "statEffects.crashKeep\" must be a number from 0 to 1", d.lowest, d.highest,
       d.topSpeedGain, d.crashKeep},
      {R"("lowest": -1)", "statEffects.lowest\" must be a whole number from 0 to 1000", d.lowest, d.highest,
       d.topSpeedGain, d.crashKeep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::vector<std::string> problems;
    StatEffects e = VehicleData::EffectsFromText(std::string(R"({"statEffects": {)") + c.fields + "}}",
                                                 "vehicles.json", &problems);
    if (*c.problem) {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    } else {
      EXPECT_TRUE(problems.empty()) << problems[0];
    }
    EXPECT_EQ(e.lowest, c.lowest);
    EXPECT_EQ(e.highest, c.highest);
    EXPECT_FLOAT_EQ(e.topSpeedGain, c.topSpeedGain);
    EXPECT_FLOAT_EQ(e.crashKeep, c.crashKeep);
  }
  // The shipped file's lowest is the lowest stat a vehicle starts with, so the weakest vehicle drives as its
  // tuning says; its highest is where the levels' upgrade stops.
  const StatEffects& shipped = VehicleData::DefaultEffects();
  // Starts far above the 1000 that minSpecs may reach, so the first vehicle replaces it.
  int lowestStart = 1 << 30;
  for (const VehicleData& v : VehicleData::Default()) lowestStart = std::min(lowestStart, v.minSpecs);
  EXPECT_EQ(shipped.lowest, lowestStart);
  EXPECT_EQ(shipped.highest, 150);
}

TEST(VehicleData, AFileThatLoadsNoVehicleSaysSo) {
  std::string tooMany = R"({"vehicles": [)";
  // The <= makes one entry more than the limit, 33 for a limit of 32. The comma goes before every
  // entry but the first, which keeps the JSON valid.
  for (size_t i = 0; i <= VehicleData::kMaxVehicles; ++i) tooMany += std::string(i ? "," : "") + "{}";
  tooMany += "]}";
  struct Case {
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {tooMany, "vehicles.json: field \"vehicles\" must be an array of at most 32 items"},
      {R"({"vehicles": []})", "vehicles.json: no vehicle loaded"},
      {"[]", "vehicles.json: not a JSON object"},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters because the first case's text is long.
    SCOPED_TRACE(c.text.substr(0, 40));
    std::vector<std::string> problems;
    EXPECT_TRUE(VehicleData::FromText(c.text, "vehicles.json", &problems).empty());
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
    // The specific cause comes first and the general message last; for the empty array both are
    // the same text.
    EXPECT_EQ(problems.back(), "vehicles.json: no vehicle loaded");
  }
}

}  // namespace
}  // namespace ff
