/*
 * Builds a level scene in code and lets tests load it, step it and look inside. The option fields
 * have to be set before Load: it reads `levels` when it registers the templates, and BuildScene
 * reads the others while the scene is made, so a later change counts only for the next load. SetUp
 * registers the vehicle and the scenes, Load adds the levels, opens "Gameplay" and runs two
 * frames, and from then on Manager and Ui reach the live objects through their static instances.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIClips.h"
#include "game/core/GameTags.h"
#include "game/core/GlobalData.h"
#include "game/level/DropLocation.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/PlayerController.h"
#include "game/level/Quest.h"
#include "game/level/QuestComplete.h"
#include "game/level/QuestFail.h"
#include "game/level_ui/UIManager.h"
#include "game/services/AdsManager_new.h"
#include "game/services/GA_Analytics.h"
#include "platform/vehicle/CarController.h"

namespace ff::test {

// The hooks the analytics sink marked in the log, without the "GA_Analytics " prefix ("LevelStart 4").
inline std::vector<std::string> SinkMarks(const LogCapture& log) {
  // rfind with position 0 can only match at the start of the line, so it is a prefix test. The
  // prefix is 13 characters with its space: "GA_Analytics LevelStart 4" gives "LevelStart 4", and
  // other lines are dropped.
  std::vector<std::string> marks;
  for (const std::string& line : log.Lines())
    if (line.rfind("GA_Analytics ", 0) == 0) marks.push_back(line.substr(13));
  return marks;
}

// What one level template holds.
struct TestLevel {
  int zones = 0;
  bool trophy = false;
  bool bonus = false;
  // Handed to the quest whatever `bonus` says, so a bonus level needs both fields set.
  int bonusTotal = 0;
};

// A level scene made in code: "Menu" (1) is empty; "Gameplay" (2) holds the GameManager with one vehicle
// template, a UIManager whose panels are plain objects (the fades carry animators with the hooks) and, when
// asked, the ad manager and the analytics sink. Levels are registered from `levels` by number.
class LevelFixture : public ::testing::Test {
 protected:
  Engine engine;
  // The key becomes part of the template name, so 4 is registered as "Levels/Level4". The default
  // is a single level 0 with no zones, neither trophy nor bonus.
  std::map<int, TestLevel> levels{{0, {}}};
  bool withAds = false;
  bool withAnalytics = false;
  bool testLevel = false;
  int testId = 0;
  int gameCoins = 0, silverCoins = 0, xp = 0;
  // Length of the fade state on both end panels. A test that waits for the panel behind a fade has
  // to allow at least this long.
  float fadeSeconds = 1.0f;

  // Prefs, time scale and random seed are reached through statics and outlive a fixture, so each
  // test sets them afresh: no stored progress is read, and draws repeat from run to run.
  void SetUp() override {
    Prefs::UseInMemory();
    Time::SetScale(1);
    Random::Seed(5);
    PhysicsWorld::Of(engine);
    engine.RegisterTemplate("Vehicles/0", [](Engine&) {
      GameObject* car = GameObject::Create("TestTaxi");
      car->SetTag(GameTags::kPlayer);
      auto* body = car->Add<Rigidbody>(1200.0f);
      body->SetUseGravity(false);
      car->Add<BoxCollider>(Vec3(2, 1, 4));
      car->Add<CarController>();
      car->Add<PlayerController>();
      return car;
    });
    engine.RegisterScene(1, "Menu", [](Engine&) { GameObject::Create("MenuRoot"); });
    // Captures `this`, so the builder sees the option fields as they are when the scene loads, not
    // as they were here.
    engine.RegisterScene(2, "Gameplay", [this](Engine&) { BuildScene(); });
  }

  void TearDown() override {
    Time::SetScale(1);
    Prefs::Use(nullptr);
  }

  // Runs on each Load, so a test that loads twice registers the same name again, and the newer
  // definition has to win: one test builds level 0 first as a normal level and then as a trophy
  // level.
  void RegisterLevels() {
    for (const auto& [number, def] : levels) {
      // Copies, so the builder keeps this definition even if `levels` is reassigned before it
      // runs.
      int n = number;
      TestLevel s = def;
      engine.RegisterTemplate("Levels/Level" + std::to_string(n),
                              [s, n](Engine&) { return BuildLevel(n, s); });
    }
  }

  // Everything made here hangs below the root, so the returned object carries the whole level. The
  // Level's references must be filled here, before it starts.
  static GameObject* BuildLevel(int n, const TestLevel& s) {
    GameObject* root = GameObject::Create("Level" + std::to_string(n));
    auto* quest = root->Add<Quest>();
    quest->isBonusLevel = s.bonus;
    quest->bonusLevelTotalCoins = s.bonusTotal;
    auto* level = root->Add<Level>();
    level->trophyLevel = s.trophy;
    GameObject* start = GameObject::Create("Start", &root->transform());
    // The root stays at the origin, so this is also the world position where the vehicle is
    // expected.
    start->transform().SetLocalPosition({3, 0.5f, -4});
    level->startPosition = &start->transform();
    GameObject* zones = GameObject::Create("Zones", &root->transform());
    level->dropLocationsContainer = &zones->transform();
    for (int i = 0; i < s.zones; ++i) {
      GameObject* z = GameObject::Create("Zone" + std::to_string(i), &zones->transform());
      // Zones 0, 1 and 2 stand at x = 0, 30 and 60. Their boxes are far enough apart that a taxi
      // parked on one touches no other.
      z->transform().SetLocalPosition({i * 30.0f, 0, 40});
      auto* box = z->Add<BoxCollider>(Vec3(8, 4, 8));
      // A trigger reports the overlap without blocking, so the taxi can stand inside the zone.
      box->SetTrigger(true);
      z->Add<DropLocation>();
      GameObject::Create("Walk", &z->transform());
      GameObject::Create("Marker", &z->transform());
    }
    level->policeAIContainer = &GameObject::Create("Police", &root->transform())->transform();
    return root;
  }

  GameObject* Panel(Transform& parent, const std::string& name) {
    GameObject* o = GameObject::Create(name, &parent);
    // Panels start hidden, so one found active was shown by the code under test. Labels made by
    // Text stay active.
    o->SetActive(false);
    return o;
  }
  Ref<Label> Text(Transform& parent, const std::string& name) {
    return GameObject::Create(name, &parent)->Add<Label>();
  }
  GameObject* Fade(Transform& parent, const std::string& name, std::shared_ptr<StateHook> hook) {
    GameObject* o = Panel(parent, name);
    auto* anim = o->Add<Animator>();
    // The hook sits on this state alone. After fadeSeconds the animator moves on to "Shown", which
    // has neither hook nor transition, so it rests there.
    anim->AddState("Fade", fadeSeconds).Clip(UIClips::Fade(0, 1)).Hook(std::move(hook)).ToAtEnd("Shown");
    anim->AddState("Shown", 1);
    return o;
  }

  void BuildScene() {
    // Like the real services, these live across scene loads.
    if (withAds && !AdsManager_new::ins) {
      // Reached only while no instance exists. The object survives scene loads, so without that
      // check a second Load would add another.
      GameObject* o = GameObject::Create("Ads");
      o->Add<AdsManager_new>();
      o->KeepAcrossLoads();
    }
    if (withAnalytics && !GA_Analytics::ins) {
      GameObject* o = GameObject::Create("Analytics");
      o->Add<GA_Analytics>();
      o->KeepAcrossLoads();
    }
    GameObject* uiObj = GameObject::Create("UI");
    auto* ui = uiObj->Add<UIManager>();
    Transform& r = uiObj->transform();
    ui->instructionPanel = Panel(r, "Instructions");
    ui->bonusInstructionPanel = Panel(r, "BonusInstructions");
    ui->bonusBg = Panel(r, "BonusBg");
    ui->mainControls = GameObject::Create("Controls", &r);
    ui->questCompletePanel = Panel(r, "Complete");
    ui->questFailPanel = Panel(r, "Fail");
    ui->questPausePanel = Panel(r, "Pause");
    ui->fadeQuestCompletePanel = Fade(r, "FadeComplete", std::make_shared<QuestComplete>());
    ui->fadeQuestFailPanel = Fade(r, "FadeFail", std::make_shared<QuestFail>());
    ui->gameCoinsTxt = Text(r, "Coins");
    ui->coinTarget = &GameObject::Create("CoinTarget", &r)->transform();
    ui->healthStatTxt = Text(r, "Health");
    ui->damageStatTxt = Text(r, "Damage");
    ui->attackSpeedStatTxt = Text(r, "AttackSpeed");
    ui->rangeStatTxt = Text(r, "Range");
    GameObject* popup = Panel(r, "UpgradeFail");
    popup->Add<Animator>()->AddState("Pop", 0.3f).Clip(UIClips::Pop());
    ui->statUpgradeFailGO = popup;
    ui->statUpgradeFailMessage = Text(r, "UpgradeFailMessage");
    ui->goldenCoinsTxt = Text(r, "Golden");
    ui->silverCoinsTxt = Text(r, "Silver");
    ui->xpTxt = Text(r, "Xp");
    ui->winStreak = Panel(r, "WinStreak");
    // A child of the streak panel, so it is shown and hidden together with it.
    ui->winStreakTxt = Text(ui->winStreak->transform(), "Text");
    ui->bonusCurrentCoinsText = Text(r, "Bonus");
    auto* gm = GameObject::Create("GameManager")->Add<GameManager>();
    // The name must match the template registered in SetUp. These fields are filled while the
    // scene is being built, before Load runs the frames in which components start.
    gm->players = {Template{"Vehicles/0"}};
    gm->isTestLevel = testLevel;
    gm->testId = testId;
    gm->gameCoins = gameCoins;
    gm->silverCoins = silverCoins;
    gm->xp = xp;
  }

  // Loads the level scene and lets everything start.
  void Load() {
    // Must come before the scene load, so that the level templates are known when the manager
    // needs one.
    RegisterLevels();
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
    engine.RunFrames(2);
  }

  // Valid only once Load has built the scene; the "Menu" scene has no manager and no UI.
  GameManager& Manager() { return *GameManager::instace; }
  UIManager& Ui() { return *UIManager::instance; }
  // An empty reference counts as not active, so callers can pass panels that were never assigned.
  bool Active(const Ref<GameObject>& o) { return o && o->IsActiveSelf(); }
  // Runs frames of 1/60 s until done() holds or the seconds are up.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    // The condition is tested before each frame and once more after the last, so a condition that
    // already holds costs no frame. 3 seconds allow at most 180 frames, and 0 seconds only test it
    // once.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      engine.Frame(1.0f / 60);
    }
    return done();
  }
};

}  // namespace ff::test
