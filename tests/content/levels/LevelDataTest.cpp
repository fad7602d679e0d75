/*
 * Follows a level from JSON text to scene objects. Parsing collects problems, each naming the file
 * and field or the level and the broken layout rule, and the builder refuses a level that has
 * problems. The early tests work on parsed data alone, including the shipped files; the later ones
 * build levels in an engine, directly or through registered templates, and check the objects, log
 * lines and coin pick-ups. Fixtures that use the engine switch the preferences to memory first and
 * release them at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "content/characters/PassengerBuilder.h"
#include "content/levels/LevelBuilder.h"
#include "content/levels/LevelData.h"
#include "content/vehicles/VehicleData.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameTags.h"
#include "game/level/CoinPickup.h"
#include "game/level/DropLocation.h"
#include "game/level/Level.h"
#include "game/level/Quest.h"
#include "game/level_ui/UIManager.h"

namespace ff {
namespace {

// Matches part of a problem, so a test can give just the stable beginning of a message and leave
// out the value found.
bool HasProblem(const LevelData& d, const std::string& text) {
  for (const std::string& p : d.problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

TEST(LevelData, ReadsEveryField) {
  LevelData d = LevelData::Parse(R"({
    "start": {"position": [1, 2, 3], "yaw": 90},
    "trophyLevel": false,
    "bonus": {"isBonusLevel": true, "totalCoins": 30},
    "zones": [{"position": [10, 0, 0], "yaw": 45, "size": [6, 3, 6], "walkTarget": [7, 0, 0], "marker": "particles"}],
    "police": {"active": true, "cars": [{"position": [5, 0, 5], "yaw": 180}]},
    "passengers": [{"position": [0, 0, 9], "fare": 150, "range": 10, "exitSpeed": 3, "outfit": 2}],
    "obstacles": [{"template": "Props/Box", "position": [4, 0, 4], "yaw": 30}],
    "coins": [{"position": [0, 1, 20]}, {"position": [0, 1, 30]}]
  })",
                                 "Level4", "Level4.json");
  // The message is evaluated only when the assertion fails, so front() is not called on the empty
  // list of a good level.
  ASSERT_TRUE(d.Ok()) << d.problems.front();
  EXPECT_EQ(d.start.position, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(d.start.yaw, 90);
  EXPECT_TRUE(d.isBonusLevel);
  EXPECT_EQ(d.bonusLevelTotalCoins, 30);
  ASSERT_EQ(d.zones.size(), 1u);
  EXPECT_EQ(d.zones[0].size, Vec3(6, 3, 6));
  EXPECT_EQ(*d.zones[0].walkTarget, Vec3(7, 0, 0));
  EXPECT_EQ(d.zones[0].marker, "particles");
  EXPECT_TRUE(d.policeActive);
  ASSERT_EQ(d.police.size(), 1u);
  EXPECT_FLOAT_EQ(d.police[0].yaw, 180);
  ASSERT_EQ(d.passengers.size(), 1u);
  EXPECT_EQ(d.passengers[0].fare, 150);
  EXPECT_EQ(d.passengers[0].outfit, 2);
  EXPECT_EQ(d.obstacles[0].templatePath, "Props/Box");
  EXPECT_EQ(d.coins.size(), 2u);
}

TEST(LevelData, RejectsBrokenFilesWithTheFileAndField) {
  // Field problems begin with the file name and give the path to the value, with array indexes
  // counted from 0, as in "zones[0].marker". The text that is not JSON at all has no field to
  // name.
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {"not json", "Level9.json: not a JSON object"},
      {R"({"trophyLevel": "yes"})", "Level9.json: field \"trophyLevel\" must be true or false"},
      {R"({"start": {"position": [1, 2]}})",
       "Level9.json: field \"start.position\" must be an array of three numbers"},
      {R"({"zones": [{"walkTarget": [0, 0, 0], "marker": "smoke"}]})",
       "Level9.json: field \"zones[0].marker\""},
      {R"({"passengers": [{"fare": 1.5}]})",
       "Level9.json: field \"passengers[0].fare\" must be a whole number"},
      {R"({"coins": {"position": [0, 0, 0]}})", "Level9.json: field \"coins\" must be an array"},
  };
  for (const Case& c : cases) {
    LevelData d = LevelData::Parse(c.text, "Level9", "Level9.json");
    EXPECT_FALSE(d.Ok()) << c.text;
    EXPECT_TRUE(HasProblem(d, c.problem))
        << c.text << " -> " << (d.problems.empty() ? "" : d.problems.front());
  }
}

// A level file with `count` copies of `item` in the array `field`.
std::string Repeated(const std::string& field, const std::string& item, size_t count) {
  std::string text = "{\"" + field + "\": [";
  // A comma goes before each item but the first: two copies of {} in "coins" give {"coins":
  // [{},{}]}.
  for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + item;
  return text + "]}";
}

TEST(LevelData, RejectsValuesBeyondTheirLimitsWithTheFileAndField) {
  struct Case {
    std::string text;
    std::string problem;
  };
  const std::string zone = R"({"walkTarget": [0, 0, 0]})";
  // The numbers are chosen to go wrong if they were converted without a check. 1e39 is above the
  // largest 32-bit float, about 3.4e38, and would become infinity; 4294967296 is 2 to the 32nd and
  // 8589934592 is 2 to the 33rd, so both would wrap to 0 in 32 bits. The lists go one past their
  // limit or far beyond it, and the nested ones check that the path is given in full.
  const Case cases[] = {
      {Repeated("coins", R"({"position": [0, 1, 0]})", LevelData::kMaxCoins + 1),
       "field \"coins\" must be an array of at most 500 items (found an array of 501)"},
      {Repeated("coins", R"({"position": [0, 1, 0]})", 100000),
       "field \"coins\" must be an array of at most 500"},
      {Repeated("passengers", "{}", 1000), "field \"passengers\" must be an array of at most 32"},
      {Repeated("zones", zone, LevelData::kMaxZones + 1), "field \"zones\" must be an array of at most 32"},
      {Repeated("obstacles", "{}", LevelData::kMaxObstacles + 1), "field \"obstacles\" must be an array"},
      {R"({"police": )" + Repeated("cars", "{}", LevelData::kMaxPoliceCars + 1) + "}",
       "field \"police.cars\" must be an array of at most 16"},
      {R"({"passengers": [{}, {}, {"position": [3e9, 0, 0]}], "trophyLevel": true, "zones": [{"walkTarget": [0, 0, 0]}]})",
       "field \"passengers[2].position[0]\" must be a number from -1000 to 1000 (found 3000000000.0)"},
      {R"({"start": {"position": [0, 0, -1001]}})",
       "field \"start.position[2]\" must be a number from -1000 to 1000"},
      {R"({"zones": [{"walkTarget": [0, 0, 0], "size": [8, 4, 5000]}]})",
       "field \"zones[0].size[2]\" must be a number from 0 to 2000"},
      {R"({"start": {"yaw": 1e39}})",
       "field \"start.yaw\" must be a number that fits a 32-bit float (found 1e+39)"},
      {R"({"passengers": [{"range": -1e39}], "zones": [{"walkTarget": [0, 0, 0]}]})",
       "field \"passengers[0].range\" must be a number that fits a 32-bit float"},
      {R"({"bonus": {"isBonusLevel": true, "totalCoins": 4294967296}})",
       "field \"bonus.totalCoins\" must be a whole number from 0 to 2147483647 (found 4294967296)"},
      {R"({"passengers": [{"fare": 8589934592}], "zones": [{"walkTarget": [0, 0, 0]}]})",
       "field \"passengers[0].fare\" must be a 32-bit whole number"},
  };
  for (const Case& c : cases) {
    // The list of 100000 coins makes a text of megabytes, so the trace shows only its start.
    SCOPED_TRACE(c.text.substr(0, 120));
    LevelData d = LevelData::Parse(c.text, "Level3", "levels/Level3.json");
    EXPECT_FALSE(d.Ok());
    EXPECT_TRUE(HasProblem(d, "levels/Level3.json: " + c.problem))
        << (d.problems.empty() ? "" : d.problems.front());
  }
  // A refused number never reaches the level: no +inf, no wrapped total.
  LevelData d = LevelData::Parse(R"({"start": {"yaw": 1e39}, "bonus": {"totalCoins": 4294967296}})", "Level3",
                                 "levels/Level3.json");
  // Both fields keep their starting values, since a refused number is reported and not stored.
  EXPECT_EQ(d.start.yaw, 0);
  EXPECT_EQ(d.bonusLevelTotalCoins, 0);
  // At the limits a level loads.
  EXPECT_TRUE(LevelData::Parse(Repeated("coins", R"({"position": [1000, -1000, 0]})", LevelData::kMaxCoins),
                               "Level3", "levels/Level3.json")
                  .Ok());
}

TEST(LevelData, RejectsLevelsThatBreakTheLayoutRules) {
  // These texts are well formed, so the problems come from rules that span several fields. They
  // begin with the level's name instead of the file's. Zones are counted from 0, so "zone 1" is
  // the second, the one without a walk target.
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {R"({"zones": [{"walkTarget": [0, 0, 0]}], "passengers": [{}, {}]})",
       "Level2: 2 passengers but 1 drop-off zones"},
      {R"({"trophyLevel": true})", "Level2: a trophy level needs at least one drop-off zone"},
      {R"({"zones": [{"walkTarget": [0, 0, 0]}, {"position": [1, 0, 1]}]})",
       "Level2: zone 1 has no walk target"},
  };
  for (const Case& c : cases) {
    LevelData d = LevelData::Parse(c.text, "Level2", "Level2.json");
    EXPECT_TRUE(HasProblem(d, c.problem))
        << c.text << " -> " << (d.problems.empty() ? "" : d.problems.front());
  }
  // Passengers in a trophy level need no zones of their own; equal counts are fine.
  EXPECT_TRUE(LevelData::Parse(
                  R"({"trophyLevel": true, "zones": [{"walkTarget": [0, 0, 0]}], "passengers": [{}, {}]})",
                  "L", "L.json")
                  .Ok());
  // Outside a trophy level, two passengers need two zones; the first case above fails with one.
  EXPECT_TRUE(
      LevelData::Parse(
          R"({"zones": [{"walkTarget": [0, 0, 0]}, {"walkTarget": [0, 0, 0]}], "passengers": [{}, {}]})", "L",
          "L.json")
          .Ok());
}

TEST(LevelData, ShippedLevelsLoadAndFollowTheRules) {
  for (int n = 0; n < LevelBuilder::kLevelCount; ++n) {
    std::string name = "Level" + std::to_string(n);
    LevelData d = LevelData::Load(std::string(FF_LEVELS_DIR) + "/" + name + ".json", name);
    EXPECT_TRUE(d.Ok()) << name << ": " << (d.problems.empty() ? "" : d.problems.front());
    // A bonus total of 30, for example, needs at least three coins, or the level could not be
    // finished in full.
    if (d.isBonusLevel) {
      EXPECT_GT(d.bonusLevelTotalCoins, 0) << name;
      // Each coin counts 10 towards the total: the level must hold enough of them.
      EXPECT_GE(static_cast<int>(d.coins.size()) * 10, d.bonusLevelTotalCoins) << name;
    } else if (!d.trophyLevel) {
      // A level with no zones and no passengers breaks no layout rule, so Ok() alone would let an
      // empty ordinary level through.
      EXPECT_FALSE(d.passengers.empty()) << name;
    }
  }
}

// Gives each test its own engine with a physics world, and preferences held in memory so that
// building and playing a level does not touch stored ones. Derived fixtures must call this SetUp
// and TearDown from their own.
class LevelObjects : public ::testing::Test {
 protected:
  Engine engine;
  void SetUp() override {
    Prefs::UseInMemory();
    PhysicsWorld::Of(engine);
  }
  void TearDown() override { Prefs::Use(nullptr); }
};

// At the widest reach the range stat gives, a passenger's pick-up area still overlaps no other pick-up area
// (a second pick-up during a boarding would take it over) and no drop-off zone. Bounding circles on the
// ground, so any yaw is covered.
TEST_F(LevelObjects, PickUpAreasAtTheWidestReachOverlapNothingTheyMustNot) {
  // A real passenger is built to measure its pick-up box, so the check follows the builder when
  // the size changes. It is destroyed at once, as only the size is needed.
  GameObject* sample = PassengerBuilder::Build(0);
  const Vec3 area = sample->Get<BoxCollider>()->Size();
  engine.Destroy(sample);
  const float widest = VehicleData::DefaultEffects().ReachScale(VehicleData::DefaultEffects().highest);
  // If the highest stat did not widen the area, the distances below would not be tested at the
  // widest reach.
  ASSERT_GT(widest, 1.0f);
  // Half the diagonal of the widened box is the radius of a circle that holds it at any yaw. A 6
  // by 8 area scaled by 1.5 becomes 9 by 12, with a diagonal of 15 and so a reach of 7.5.
  const float reach = 0.5f * std::hypot(area.x * widest, area.z * widest);
  // Height is left out, so areas at different heights still count as overlapping when they meet on
  // the ground plane.
  auto flatDistance = [](const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
  for (int n = 0; n < LevelBuilder::kLevelCount; ++n) {
    std::string name = "Level" + std::to_string(n);
    LevelData d = LevelData::Load(std::string(FF_LEVELS_DIR) + "/" + name + ".json", name);
    for (size_t i = 0; i < d.passengers.size(); ++i) {
      const Vec3& p = d.passengers[i].position;
      // Starting after i takes each pair once. Both areas have the same radius, hence twice the
      // reach.
      for (size_t j = i + 1; j < d.passengers.size(); ++j)
        EXPECT_GT(flatDistance(p, d.passengers[j].position), 2 * reach)
            << name << " passengers " << i << ", " << j;
      for (size_t z = 0; z < d.zones.size(); ++z) {
        // A zone keeps the size given in its file, so its radius is not widened by the range stat.
        const float zoneReach = 0.5f * std::hypot(d.zones[z].size.x, d.zones[z].size.z);
        EXPECT_GT(flatDistance(p, d.zones[z].position), reach + zoneReach)
            << name << " passenger " << i << ", zone " << z;
      }
    }
  }
}

TEST_F(LevelObjects, BuilderMakesTheLayoutTheLevelComponentsRead) {
  // The second zone, which is the one looked at below, has a walk target that differs from the
  // first one's and names no marker. One passenger for two zones is accepted.
  LevelData d = LevelData::Parse(R"({
    "start": {"position": [1, 0, 2], "yaw": 90},
    "zones": [{"position": [10, 0, 0], "walkTarget": [7, 0, 0]}, {"position": [20, 0, 0], "walkTarget": [0, 0, 7]}],
    "police": {"active": false, "cars": [{"position": [5, 0, 5]}]},
    "passengers": [{"position": [0, 0, 9]}],
    "coins": [{"position": [0, 1, 20]}]
  })",
                                 "Level1", "Level1.json");
  GameObject* root = nullptr;
  // The capture starts before the scene is loaded, because the level is built, and its messages
  // logged, during loading.
  LogCapture log;
  engine.RegisterScene(0, "S", [&](Engine& e) { root = LevelBuilder::Build(e, d); });
  ASSERT_TRUE(engine.LoadSceneNow("S"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "Level1");
  ASSERT_NE(root->Get<Quest>(), nullptr);
  Level* level = root->Get<Level>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->startPosition->Position(), Vec3(1, 0, 2));
  ASSERT_EQ(level->dropLocationsContainer->ChildCount(), 2);
  Transform* zone = level->dropLocationsContainer->Child(1);
  EXPECT_NE(zone->gameObject().Get<DropLocation>(), nullptr);
  ASSERT_NE(zone->gameObject().Get<BoxCollider>(), nullptr);
  EXPECT_TRUE(zone->gameObject().Get<BoxCollider>()->IsTrigger());
  // The file names no marker for this zone, yet a Marker child is made after the walk target. The
  // order of the children is part of the layout checked here.
  ASSERT_EQ(zone->ChildCount(), 2);
  EXPECT_EQ(zone->Child(0)->gameObject().Name(), "WalkTarget");
  // The walk target is an offset from its zone: the zone at (20, 0, 0) plus (0, 0, 7) gives (20,
  // 0, 7) in the world.
  EXPECT_EQ(zone->Child(0)->Position(), Vec3(20, 0, 7));
  EXPECT_EQ(zone->Child(1)->gameObject().Name(), "Marker");
  // The container exists even when police are switched off in the file; it is only inactive, so
  // code that reads the pointer still finds it.
  EXPECT_FALSE(level->policeAIContainer->gameObject().IsActiveSelf());
  // Without passenger and police templates the entries are skipped, one line each.
  EXPECT_TRUE(log.Contains("Level1: no \"Characters/Passenger\" template; its passengers are skipped"));
  EXPECT_TRUE(log.Contains("Level1: no \"Vehicles/Police\" template"));
  // The coin is built although no templates are registered, unlike the passenger and the police
  // car.
  EXPECT_EQ(engine.FindAll<CoinPickup>().size(), 1u);
}

TEST_F(LevelObjects, RejectedLevelBuildsNothingAndSaysWhy) {
  LevelData d = LevelData::Parse(R"({"trophyLevel": true})", "Level5", "Level5.json");
  LogCapture log;
  // The template refers to d without copying it, so d has to outlive the spawn below.
  engine.RegisterTemplate("Levels/Level5", [&](Engine& e) { return LevelBuilder::Build(e, d); });
  EXPECT_EQ(engine.Spawn("Levels/Level5"), nullptr);
  EXPECT_TRUE(log.Contains("Level5: a trophy level needs at least one drop-off zone"));
  EXPECT_TRUE(log.Contains("Level \"Level5\" was rejected"));
}

// Level files in a temporary folder, registered as level templates.
class LevelFiles : public LevelObjects {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    LevelObjects::SetUp();
    // The test's name is part of the folder's name, so tests of this fixture do not read each
    // other's level files.
    dir = std::filesystem::temp_directory_path() /
          ("ff-levels-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // The folder goes first, then the base fixture releases the preferences.
    std::filesystem::remove_all(dir);
    LevelObjects::TearDown();
  }
  void Write(const std::string& name, const std::string& text) {
    FILE* f = std::fopen((dir / (name + ".json")).c_str(), "wb");
    // A fatal assertion in a helper leaves only the helper; the test itself carries on and fails
    // again at the level it cannot load.
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
};

TEST_F(LevelFiles, AFileBeyondItsLimitsIsRejectedWithItsFieldAndBuildsNothing) {
  Write("Level0", R"({"zones": [{"walkTarget": [0, 0, 0]}], "coins": [{"position": [0, 1, 0]}]})");
  // 600 coins are 100 over the limit, while Level0 stays well within it.
  Write("Level1", Repeated("coins", R"({"position": [0, 1, 0]})", 600));
  LogCapture log;
  // The files are written before registration and the capture is already running, so a message is
  // caught whether it comes from registering or from spawning.
  LevelBuilder::Register(engine, dir.string());
  EXPECT_EQ(engine.Spawn("Levels/Level1"), nullptr);
  // The problem names the file as "levels/Level1.json" and not by its place in the temporary
  // folder.
  EXPECT_TRUE(log.Contains("levels/Level1.json: field \"coins\" must be an array of at most 500 items"));
  EXPECT_TRUE(log.Contains("Level \"Level1\" was rejected"));
  EXPECT_TRUE(engine.FindAll<CoinPickup>().empty());
  // The other levels are untouched: the run can fall back to one of them.
  ASSERT_NE(engine.Spawn("Levels/Level0"), nullptr);
  EXPECT_EQ(engine.FindAll<CoinPickup>().size(), 1u);
}

TEST_F(LevelFiles, AnObstacleNamingItsOwnLevelIsRefusedAsACycle) {
  // The obstacle that names its own level comes first and an ordinary one second, so the test
  // shows that the builder goes on after the refusal. Without the refusal, building the level
  // would start building it again without end.
  Write("Level1", R"({"zones": [{"walkTarget": [0, 0, 0]}],
                      "obstacles": [{"template": "Levels/Level1"}, {"template": "Props/Box"}]})");
  int boxes = 0;
  engine.RegisterTemplate("Props/Box", [&](Engine&) {
    ++boxes;
    return GameObject::Create("Box");
  });
  LogCapture log;
  LevelBuilder::Register(engine, dir.string());
  GameObject* level = engine.Spawn("Levels/Level1");
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(log.Contains("template cycle refused: \"Levels/Level1\" -> \"Levels/Level1\""));
  // Exactly one box: the level was built once, and only the obstacle that closed the cycle was
  // dropped.
  EXPECT_EQ(boxes, 1);
  EXPECT_NE(level->Get<Level>(), nullptr);
}

TEST_F(LevelObjects, RegisterMakesOneTemplatePerShippedFile) {
  LevelBuilder::Register(engine, FF_LEVELS_DIR);
  for (int n = 0; n < LevelBuilder::kLevelCount; ++n)
    EXPECT_TRUE(engine.HasTemplate("Levels/Level" + std::to_string(n)));
  // Levels are numbered from 0, so together with the loop above this holds kLevelCount to at most
  // 18.
  EXPECT_FALSE(engine.HasTemplate("Levels/Level18"));
}

TEST_F(LevelObjects, CoinPickupCallsCoinCollectOnceForThePlayerAndHides) {
  int collected = 0;
  // The manager's coinPrefab names this template, so the counter goes up each time the flying coin
  // is spawned, which is how a collected coin shows itself here.
  engine.RegisterTemplate("UI/TestCoin", [&](Engine&) {
    ++collected;
    return GameObject::Create("FlyingCoin");
  });
  LevelData d = LevelData::Parse(R"({"coins": [{"position": [0, 1, 0]}]})", "Level3", "Level3.json");
  engine.RegisterScene(0, "S", [&](Engine& e) {
    GameObject* ui = GameObject::Create("UI");
    auto* manager = ui->Add<UIManager>();
    manager->mainControls = GameObject::Create("Controls", &ui->transform());
    manager->coinPrefab = {"UI/TestCoin"};
    LevelBuilder::Build(e, d);
    GameObject* other = GameObject::Create("Rock");
    // The rock's box is 1 deep around z 0.5 and so reaches the coin at z 0. Without gravity it
    // stays there, which makes the missing tag the reason that nothing is collected.
    other->transform().SetPosition({0, 1, 0.5f});
    other->Add<Rigidbody>(10.0f)->SetUseGravity(false);
    other->Add<BoxCollider>(Vec3(1, 1, 1));
  });
  ASSERT_TRUE(engine.LoadSceneNow("S"));
  engine.RunFrames(5);
  EXPECT_EQ(collected, 0) << "a body without the Player tag collected the coin";
  GameObject* taxi = GameObject::Create("Taxi");
  taxi->SetTag(GameTags::kPlayer);
  // The taxi's box is 3 deep around z -0.5, from -2 to 1, so it covers the coin from the start and
  // stays on it for all ten frames. A pick-up that fired on each frame of contact would count more
  // than once.
  taxi->transform().SetPosition({0, 1, -0.5f});
  taxi->Add<Rigidbody>(1000.0f)->SetUseGravity(false);
  taxi->Add<BoxCollider>(Vec3(2, 1, 3));
  engine.RunFrames(10);
  EXPECT_EQ(collected, 1);
  // Passing true includes inactive objects. The coin is still found, so it was hidden and not
  // destroyed.
  ASSERT_EQ(engine.FindAll<CoinPickup>(true).size(), 1u);
  EXPECT_FALSE(engine.FindAll<CoinPickup>(true)[0]->gameObject().IsActiveSelf());
}

}  // namespace
}  // namespace ff
