/*
 * Tests how a scene object picks one vehicle and one level from its lists and places them. The
 * fixture registers small templates and a scene whose builder copies the test's switches into the
 * placer. Stored indices count from zero, while the test switches count from one and override the
 * store. Both the preferences and the switches must therefore be set before Load, which builds the
 * scene and does the placing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/level/Level.h"
#include "game/level/LevelsManager.h"

using namespace ff;

namespace {

// Places one vehicle and one level from its lists: "Cars/A", "Cars/B" and "Levels/X", "Levels/Y".
class LevelsPlacement : public ::testing::Test {
 protected:
  Engine engine;
  LevelsManager* placer = nullptr;
  bool playerTest = false, levelTest = false;
  int playerId = 1, levelId = 1;

  void SetUp() override {
    Prefs::UseInMemory();
    for (const char* car : {"A", "B"})
      engine.RegisterTemplate(std::string("Cars/") + car, [car](Engine&) {
        GameObject* o = GameObject::Create(std::string("Car") + car);
        // A and B stand at different x positions, so a placed car shows that its template's own
        // position was kept.
        o->transform().SetLocalPosition({car[0] == 'A' ? 1.0f : 2.0f, 0, 0});
        return o;
      });
    for (const char* lvl : {"X", "Y"})
      engine.RegisterTemplate(std::string("Levels/") + lvl, [lvl](Engine&) {
        GameObject* o = GameObject::Create(std::string("Level") + lvl);
        // Starts inactive so that the test can see the placer switch it on.
        o->SetActive(false);
        o->Add<Level>();
        return o;
      });
    // The builder runs at load time and reads the fixture's fields then, through this.
    engine.RegisterScene(0, "Scene", [this](Engine&) {
      GameObject* o = GameObject::Create("LevelsManager");
      placer = o->Add<LevelsManager>();
      placer->Players = {{"Cars/A"}, {"Cars/B"}};
      placer->Levels = {{"Levels/X"}, {"Levels/Y"}};
      placer->playerTest = playerTest;
      placer->playerId = playerId;
      placer->levelTest = levelTest;
      placer->levelId = levelId;
    });
  }
  void TearDown() override { Prefs::Use(nullptr); }
  void Load() { ASSERT_TRUE(engine.LoadSceneNow("Scene")); }
};

TEST_F(LevelsPlacement, StoredIndicesPickTheEntries) {
  Prefs::Current().SetInt("playerId", 1);
  Prefs::Current().SetInt("lvl", 1);
  // A different key from "playerId", set to the other entry: if it were read instead, CarA would
  // appear.
  Prefs::Current().SetInt("PlayerID", 0);
  Load();
  GameObject* car = engine.FindByPath("CarB");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->transform().Parent(), nullptr);
  EXPECT_EQ(car->transform().Position(), Vec3(2, 0, 0)) << "the template's own place";
  ASSERT_TRUE(placer->currentLevel);
  EXPECT_EQ(placer->currentLevel->gameObject().Name(), "LevelY");
  EXPECT_TRUE(placer->currentLevel->gameObject().IsActive());
  EXPECT_EQ(placer->currentLevel->transform().Parent(), &placer->transform());
}

TEST_F(LevelsPlacement, AbsentKeysPlaceTheFirstEntries) {
  Load();
  EXPECT_NE(engine.FindByPath("CarA"), nullptr);
  EXPECT_EQ(placer->currentLevel->gameObject().Name(), "LevelX");
}

TEST_F(LevelsPlacement, TestSwitchesUseTheirOneBasedNumbers) {
  // The store names the opposite entries, so the switches must win. Number 1 means index 0, CarA,
  // and number 2 means index 1, LevelY.
  Prefs::Current().SetInt("playerId", 1);
  Prefs::Current().SetInt("lvl", 0);
  playerTest = true;
  playerId = 1;
  levelTest = true;
  levelId = 2;
  Load();
  EXPECT_NE(engine.FindByPath("CarA"), nullptr);
  EXPECT_EQ(engine.FindByPath("CarB"), nullptr);
  EXPECT_EQ(placer->currentLevel->gameObject().Name(), "LevelY");
}

TEST_F(LevelsPlacement, IndicesOutsideTheListsAreReportedNotFollowed) {
  Prefs::Current().SetInt("playerId", 5);
  levelTest = true;
  // One-based 0 becomes index -1, which covers the lower edge, while the stored 5 covers the upper
  // one.
  levelId = 0;
  LogCapture log;
  Load();
  EXPECT_TRUE(log.Contains("no vehicle at index 5"));
  EXPECT_TRUE(log.Contains("no level at index -1"));
  EXPECT_FALSE(placer->currentLevel);
}

}  // namespace
