/*
 * Runs the shipped scenes on one engine per test and compares what they show, play and store with
 * the data files and the saved settings. Most tests follow the same path: write a GlobalData
 * value, load a scene, run at least one frame so its objects start, then read labels, sounds or
 * render settings. Those values live in the preference store, so the in-memory store has to be in
 * place before a test writes one, and installing another store in mid-test brings back the state
 * of a fresh install.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "content/art/ProceduralSounds.h"
#include "content/common/ContentData.h"
#include "content/readers/TestDriveData.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/ParkEnvironment.h"
#include "content/scenes/SceneCatalog.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/data/DataReader.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/UISystem.h"
#include "game/core/EnvSettings.h"
#include "game/core/GameTags.h"
#include "game/core/GlobalData.h"
#include "game/core/SoundManager.h"
#include "game/level/LevelMusic.h"
#include "game/level_ui/UIManager.h"
#include "game/menu/Menu_UI_Manager.h"
#include "game/menu/PlayerSelection.h"
#include "platform/traffic/InputAxes.h"
#include "tests/support/UiClick.h"

using namespace ff;

namespace {

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::UseInMemory();
    SceneCatalog::RegisterAll(engine);
  }
  void TearDown() override { Prefs::Use(nullptr); }

  void Click(const std::string& path) { ff::testing::Click(engine, path); }
  // A missing object or label comes back as text that names the path, so a failed comparison tells
  // which widget was not found.
  std::string LabelText(const std::string& path) {
    GameObject* o = engine.FindByPath(path);
    return o && o->Get<Label>() ? o->Get<Label>()->Text() : "<no label at " + path + ">";
  }

  Engine engine;
};

TEST_F(Scenes, RegisteredByBuildIndexAndName) {
  auto list = engine.SceneList();
  // More scenes may be registered, but the first four keep their order and build indices.
  ASSERT_GE(list.size(), 4u);
  EXPECT_EQ(list[0], (std::pair<int, std::string>{0, "Loading"}));
  EXPECT_EQ(list[1], (std::pair<int, std::string>{1, "Menu"}));
  EXPECT_EQ(list[2], (std::pair<int, std::string>{2, "Gameplay"}));
  EXPECT_EQ(list[3], (std::pair<int, std::string>{3, "TestDrive"}));
  for (const char* t : {"Props/Tree", "Props/Rock", "Props/Box", "Props/Crate", "Vehicles/TestCar"})
    EXPECT_TRUE(engine.HasTemplate(t)) << t;
}

TEST_F(Scenes, MenuPlaysMusicAndClicksAtTheStoredVolumes) {
  // Stored before the load, because the music starts with the scene and the backend's record of
  // that start is what gets checked.
  GlobalData::musicVolume.Set(0.8f);
  GlobalData::sfxVolume.Set(0.25f);
  ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  engine.Frame(1.0f / 60);
  NullAudioBackend* audio = AudioSystem::Of(engine).NullBackend();
  ASSERT_NE(audio, nullptr);
  const auto* music = audio->LastStart(ProceduralSounds::MenuMusic()->Name());
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->loop);
  EXPECT_FLOAT_EQ(music->volume, 0.8f);

  Click("MenuUI/MainPanel/DayNight/Day");
  const auto* click = audio->LastStart(ProceduralSounds::Click()->Name());
  ASSERT_NE(click, nullptr);
  EXPECT_TRUE(click->oneShot);
  EXPECT_FLOAT_EQ(click->volume, 0.25f * 0.8f);  // the effect volume on top of the source's
}

TEST_F(Scenes, TestDriveHasCarPropsAndHud) {
  GlobalData::Coins.Set(1234);
  ASSERT_TRUE(engine.LoadSceneNow("TestDrive"));
  engine.RunFrames(5);
  // Expected texts and counts are taken from the data file, so new wording or more props there
  // need no change here.
  TestDriveData data = TestDriveData::Load(ContentData::Path("test_drive.json"));

  GameObject* car = engine.FindTagged(GameTags::kPlayer);
  ASSERT_NE(car, nullptr);
  EXPECT_NE(engine.FindByPath("CameraRig/Main Camera"), nullptr);

  size_t expectedObstacles = 0;
  // Adds one for each box or crate. A prop of another kind that carried the obstacle tag would
  // break the equality below.
  for (auto& p : data.props) expectedObstacles += (p.kind == "box" || p.kind == "crate");
  auto obstacles = engine.FindAllTagged(GameTags::kObstacle);
  EXPECT_EQ(obstacles.size(), expectedObstacles);
  for (GameObject* o : obstacles) {
    auto* body = o->Get<Rigidbody>();
    ASSERT_NE(body, nullptr) << o->Path();
    EXPECT_TRUE(body->IsKinematic()) << o->Path();
  }

  EXPECT_EQ(LabelText("HUD/Speed/Text"), "0" + data.speedSuffix);
  EXPECT_EQ(LabelText("HUD/Coins/Text"), data.coinsPrefix + "1234");
  // Changed while the scene runs: the HUD has to pick up a new balance within one frame, not just
  // at the start.
  GlobalData::Coins.Set(1300);
  engine.Frame(1.0f / 60);
  EXPECT_EQ(LabelText("HUD/Coins/Text"), data.coinsPrefix + "1300");

  // Pause stops time and says how to resume; Home leaves unpaused.
  Click("HUD/Pause");
  EXPECT_EQ(Time::Scale(), 0.0f);
  EXPECT_EQ(LabelText("HUD/Pause/Text"), data.resumeText);
  Click("HUD/Pause");
  EXPECT_EQ(Time::Scale(), 1.0f);
  EXPECT_EQ(LabelText("HUD/Pause/Text"), data.pauseText);
  // Paused once more so that Home is pressed with the time scale at 0; otherwise the last check
  // would find a 1 that was there already.
  Click("HUD/Pause");
  Click("HUD/Home");
  EXPECT_EQ(engine.ActiveSceneName(), "Menu");
  EXPECT_EQ(Time::Scale(), 1.0f);
}

TEST_F(Scenes, HoldingTheOnScreenPedalDrivesTheCar) {
  // The game feeds the axes from the input system; the same wiring here.
  Input* input = engine.AddSystem(std::make_unique<Input>());
  // Feeds are registered outside the engine, so the returned handle is kept for taking this one
  // out again.
  int feed = InputAxes::AddFeed("Vertical", [input] { return input->Axis("Vertical"); });
  ASSERT_TRUE(engine.LoadSceneNow("TestDrive"));
  // Half a second passes before the start position is read, so that settling after the spawn is
  // not counted as driving.
  engine.RunFrames(30);
  GameObject* car = engine.FindTagged(GameTags::kPlayer);
  ASSERT_NE(car, nullptr);
  float startZ = car->transform().Position().z;

  UISystem& ui = UISystem::Of(engine);
  // The pedal's centre is only meaningful once the layout has been computed.
  ui.LayoutNow();
  Vec2 pedal = ui.CenterOf(*engine.FindByPath("HUD/Accelerate"));
  ui.PointerDown(pedal);
  // The pointer stays down for the whole two seconds, since the pedal has to be held and not just
  // tapped.
  engine.RunSeconds(2);
  ui.PointerUp(pedal);
  // Removed while the engine is alive, because the lambda holds a bare pointer to an Input that
  // the engine owns.
  InputAxes::RemoveFeed(feed);

  EXPECT_GT(car->transform().Position().z - startZ, 5.0f);  // forward is +z at the start heading
  // std::stoi stops at the first character that is not part of the number, so a caption like "45
  // km/h" gives 45.
  int kmh = std::stoi(LabelText("HUD/Speed/Text"));
  EXPECT_GT(kmh, 20);
}

TEST_F(Scenes, EveryParkSceneStartsWithTheStoredDayOrNightSet) {
  const ParkEnvironment::Sets sets = ParkEnvironment::Load(ContentData::Path("environment.json"));
  // With nothing stored the scene must look as it does for a stored 0, that is, night.
  struct Case {
    std::optional<int> stored;
    bool day;
  } cases[] = {{std::nullopt, false}, {1, true}, {0, false}};
  for (const char* scene : {"Menu", "Gameplay", "TestDrive"})
    for (auto& c : cases) {
      SCOPED_TRACE(std::string(scene) + " " + (c.stored ? std::to_string(*c.stored) : "absent"));
      // A new store for each round. Without it the 0 written in the last Menu round would still be
      // there when Gameplay is tried with the value absent.
      Prefs::UseInMemory();
      if (c.stored) GlobalData::IsDayTime.Set(*c.stored);
      ASSERT_TRUE(engine.LoadSceneNow(scene));
      engine.Frame(1.0f / 60);
      // One exactly: a second one, such as a leftover of the scene loaded before, would be counted
      // here.
      ASSERT_EQ(engine.FindAll<EnvSettings>().size(), 1u);
      const ParkEnvironment::Set& set = c.day ? sets.day : sets.night;
      auto* settings = RenderSettings::Active();
      ASSERT_TRUE(settings && settings->skyMaterial);
      EXPECT_EQ(settings->skyMaterial->skyTop, set.skyTop);
      EXPECT_EQ(settings->skyMaterial->skyHorizon, set.skyHorizon);
      EXPECT_EQ(settings->ambientSkyColor, set.ambient);
      EXPECT_TRUE(settings->fog && settings->fogFollowsSky);  // so the fog never glows in a night sky
      ASSERT_NE(Light::Main(), nullptr);  // the park is lit by a sun, not by ambient light alone
      EXPECT_EQ(Light::Main()->color, set.light);
    }
  // The two looks differ at a glance: the day sky's top is far brighter than the night's.
  EXPECT_GT(sets.day.skyTop.b + sets.day.skyTop.g, 2 * (sets.night.skyTop.b + sets.night.skyTop.g));
}

TEST_F(Scenes, LevelMusicPlaysAtTheStoredMusicVolume) {
  GlobalData::musicVolume = 0.3f;
  ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
  engine.Frame(1.0f / 60);
  auto* music = engine.FindFirst<LevelMusic>();
  ASSERT_NE(music, nullptr);
  // The driving piece plays at the stored volume; the chase and result pieces wait, silent.
  std::map<std::string, float> volumes;
  // Stopped sources are left out, so the comparison also requires the two waiting pieces to be
  // running at volume 0 rather than not started.
  for (AudioSource* s : music->gameObject().FindAllInChildren<AudioSource>())
    if (s->IsPlaying()) volumes[s->clip->Name()] = s->Volume();
  EXPECT_EQ(volumes,
            (std::map<std::string, float>{{"driving_music", 0.3f}, {"chase_music", 0}, {"result_music", 0}}));
  ASSERT_TRUE(SoundManager::ins && SoundManager::ins->Source);
  EXPECT_FALSE(SoundManager::ins->Source->clip) << "one music at a time";
}

TEST_F(Scenes, LevelSceneReadsEachDataFileOnceAndSpawnedCoinsReadNone) {
  const std::vector<std::string> files = {"gameplay.json", "settings.json", "vehicles.json",
                                          "park.json",     "police.json",   "levels/Level0.json"};
  // The read counts keep growing through the process, so each load is judged by its difference
  // from the count taken just before it. The bound is "at most one", which lets the second load
  // read a file again or do without.
  for (int load = 0; load < 2; ++load) {
    std::map<std::string, int> before;
    for (const std::string& f : files) before[f] = DataReader::TimesRead(ContentData::Path(f));
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
    engine.Frame(1.0f / 60);
    for (const std::string& f : files)
      EXPECT_LE(DataReader::TimesRead(ContentData::Path(f)) - before[f], 1) << f << " on load " << load;
  }
  // The total over all files, which 50 spawned coins must leave unchanged; whatever the template
  // needs has to be in memory after the scene load.
  long long before = DataReader::FilesRead();
  for (int i = 0; i < 50; ++i) ASSERT_NE(engine.Spawn(GameplayScene::kCoinTemplate), nullptr);
  EXPECT_EQ(DataReader::FilesRead(), before);
}

TEST_F(Scenes, UpgradeButtonShowsThePriceTheUpgradeCharges) {
  ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
  engine.Frame(1.0f / 60);
  std::vector<std::string> captions;
  // rfind with position 0 matches only at the start of the text, so this collects captions that
  // begin with "Upgrade". The comparison below then demands exactly one.
  for (Label* l : engine.FindAll<Label>(true))
    if (l->Text().rfind("Upgrade", 0) == 0) captions.push_back(l->Text());
  EXPECT_EQ(captions, (std::vector<std::string>{"Upgrade all stats +10  $" +
                                                std::to_string(UIManager::kUpgradePrice)}));
  // The caption above and the charge below are checked against the same constant, so neither can
  // change without the other.
  GlobalData::Coins = 300;
  ASSERT_TRUE(UIManager::instance);
  UIManager::instance->UpgradePlayer();
  EXPECT_EQ(GlobalData::Coins.Get(), 300 - UIManager::kUpgradePrice);
}

// Each stat card's caption, what it does and its value, in the order of the given value labels.
std::vector<std::string> StatCards(const std::vector<Label*>& values) {
  // Works from the value labels to their cards: a label's parent is its card, and the caption and
  // hint are that card's children. Each label therefore needs a parent. A missing child shows up
  // as text such as "(no Hint)", and one null value label replaces the whole list with a single
  // message.
  std::vector<std::string> out;
  for (Label* value : values) {
    if (!value) return {"a stat label is missing"};
    Transform& card = *value->transform().Parent();
    auto text = [&](const char* child) {
      Transform* t = card.ChildByName(child);
      Label* l = t ? t->gameObject().Get<Label>() : nullptr;
      return l ? l->Text() : std::string("(no ") + child + ")";
    };
    out.push_back(text("Caption") + " | " + text("Hint") + " | " + value->Text());
  }
  return out;
}

TEST_F(Scenes, TheGarageAndTheFailureScreenShowTheSameStatsOfTheSelectedVehicle) {
  auto OpenGarage = [&] {
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    auto all = engine.FindAll<PlayerSelection>(true);
    ASSERT_FALSE(all.empty());
    // An object counts as active only if its ancestors are too, so the garage is switched on all
    // the way up to the root. The two frames that follow let it start and fill its labels.
    for (Transform* t = &all[0]->transform(); t; t = t->Parent()) t->gameObject().SetActive(true);
    engine.RunFrames(2);
  };
  auto garageCards = [&] {
    // The manager and its labels are looked up at each call, because the test loads the menu again
    // for each case.
    Menu_UI_Manager* m = Menu_UI_Manager::ins;
    return StatCards({m->healthTxt, m->damageTxt, m->attackSpeedTxt, m->rangeTxt});
  };
  // GoogleTest's ASSERT macros need a function returning void, so a failed load is reported as a
  // list that the garage's cards will not match.
  auto failureCards = [&]() -> std::vector<std::string> {
    if (!engine.LoadSceneNow("Gameplay")) return {"no level scene"};
    engine.Frame(1.0f / 60);
    UIManager* ui = UIManager::instance;
    // Opens the failure screen directly, without playing a level to its loss.
    ui->OnQuestFail();
    return StatCards({ui->healthStatTxt, ui->damageStatTxt, ui->attackSpeedStatTxt, ui->rangeStatTxt});
  };
  struct Case {
    const char* name;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"a fresh install", [] {}},
      {"after an upgrade in the garage",
       [&] {
         GlobalData::Coins = 100000;
         PlayerSelection::ins->UpgradePlayer();
       }},
      {"after a purchase and a selection",
       [&] {
         GlobalData::Coins = 100000;
         // Buying and selecting take no vehicle argument, so the vehicle has to be shown first.
         PlayerSelection::ins->ShowPlayer(2);
         PlayerSelection::ins->BuyUsing_Coins();
         PlayerSelection::ins->SelectPlayer();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh install, so coins, upgrades and purchases of one case do not
    // reach the next.
    Prefs::UseInMemory();
    OpenGarage();
    c.before();
    // Read before failureCards runs, as that call loads the level scene in place of the menu. Only
    // the store carries the stats from one to the other.
    std::vector<std::string> garage = garageCards();
    EXPECT_EQ(garage, failureCards());
  }
  // After the failure screen's upgrade, the garage shows what that screen shows.
  GlobalData::Coins = 1000;
  // The last case left the level scene loaded with its failure screen open, which is why the
  // manager can be used here without another load.
  UIManager::instance->UpgradePlayer();
  UIManager* ui = UIManager::instance;
  std::vector<std::string> failure =
      StatCards({ui->healthStatTxt, ui->damageStatTxt, ui->attackSpeedStatTxt, ui->rangeStatTxt});
  // No new store this time: the upgrade just bought has to survive into the menu.
  OpenGarage();
  EXPECT_EQ(garageCards(), failure);
}

TEST_F(Scenes, MenuDayAndNightButtonsStoreAndMarkTheChoiceWhichTheNextSceneShows) {
  GlobalData::IsDayTime.Set(0);
  ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  engine.Frame(1.0f / 60);
  // Belongs to the menu scene and serves until the next load; the final check looks up the level's
  // own settings instead.
  auto* env = engine.FindFirst<EnvSettings>();
  ASSERT_NE(env, nullptr);
  auto marked = [&](const char* path) { return engine.FindByPath(path)->IsActiveSelf(); };
  EXPECT_EQ(RenderSettings::Active()->skyMaterial, env->nightSky);
  EXPECT_TRUE(marked("MenuUI/MainPanel/DayNight/NightHighlight"));
  EXPECT_FALSE(marked("MenuUI/MainPanel/DayNight/DayHighlight"));

  Click("MenuUI/MainPanel/DayNight/Day");
  EXPECT_EQ(GlobalData::IsDayTime.Get(), 1);
  EXPECT_TRUE(marked("MenuUI/MainPanel/DayNight/DayHighlight"));
  EXPECT_FALSE(marked("MenuUI/MainPanel/DayNight/NightHighlight"));
  EXPECT_EQ(RenderSettings::Active()->skyMaterial, env->nightSky);  // applied when a scene starts

  Click("MenuUI/MainPanel/DayNight/Night");
  EXPECT_EQ(GlobalData::IsDayTime.Get(), 0);
  EXPECT_TRUE(marked("MenuUI/MainPanel/DayNight/NightHighlight"));
  // Ends on Day, the opposite of what the menu was loaded with, so the level can only show the day
  // sky by reading the stored choice.
  Click("MenuUI/MainPanel/DayNight/Day");
  ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
  engine.Frame(1.0f / 60);
  EXPECT_EQ(RenderSettings::Active()->skyMaterial, engine.FindFirst<EnvSettings>()->daySky);
}

TEST_F(Scenes, MenuTaxiRestsOnTheGround) {
  ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  // Time enough for a car without ground beneath it to drop far below the limit: under ordinary
  // gravity, three seconds of free fall cover some 44 metres.
  engine.RunSeconds(3);
  GameObject* car = engine.FindByPath("TestCar");
  ASSERT_NE(car, nullptr);
  EXPECT_GT(car->transform().Position().y, -0.3f);
}

}  // namespace
