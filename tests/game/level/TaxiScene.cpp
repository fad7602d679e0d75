/*
 * Builds a small level scene in code from a LevelPlan and lets tests move a taxi through it. SetUp
 * only registers the templates and the scene; the objects appear when Load loads Gameplay, so the
 * plan must be filled in before Load, and the accessors work only after it. Teleport puts the taxi
 * in place at once, and Board and Deliver then step frames through RunUntil until the game has
 * done its part. The overlay readers at the end report the state of the countdown widget.
 */
#include "tests/game/level/TaxiScene.h"

#include "content/characters/PassengerBuilder.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/level/Quest.h"
#include "game/level_ui/Gameplay_Ui_Manager.h"
#include "platform/camera_shake/CameraShake.h"
#include "platform/traffic/InputAxes.h"

namespace ff::test {

namespace {

// The position is local to the parent; without a parent it is a world position.
GameObject* Obj(const std::string& name, Transform* parent = nullptr, const Vec3& pos = Vec3::Zero()) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(pos);
  return o;
}

}  // namespace

void TaxiScene::SetUp() {
  Prefs::UseInMemory();
  InputAxes::Reset();
  Time::SetScale(1);
  PhysicsWorld::Of(engine);
  engine.RegisterTemplate("Vehicles/0",
                          [](Engine&) { return VehicleBuilder::Build(VehicleData::Default()[0]); });
  // Captures the fixture, not a copy of the plan, so the plan is read when the level is built. A
  // test can therefore change it and call Load again.
  engine.RegisterTemplate("Levels/Level0", [this](Engine&) {
    GameObject* root = Obj("Level0");
    root->Add<Quest>();
    auto* level = root->Add<Level>();
    level->trophyLevel = plan.trophy;
    GameObject* start = Obj("Start", &root->transform(), plan.start);
    start->transform().SetLocalRotation(Quat::Euler(0, plan.startYaw, 0));
    level->startPosition = &start->transform();
    GameObject* zones = Obj("Zones", &root->transform());
    level->dropLocationsContainer = &zones->transform();
    for (size_t i = 0; i < plan.zones.size(); ++i) {
      GameObject* z = Obj("Zone" + std::to_string(i), &zones->transform(), plan.zones[i]);
      z->Add<BoxCollider>(Vec3(8, 4, 8))->SetTrigger(true);
      // Raises the 4-high box by 2, so it spans y = 0 to 4 and stands on the ground instead of
      // being half sunk in it.
      z->Get<BoxCollider>()->SetCenter(Vec3(0, 2, 0));
      z->Add<DropLocation>();
      // The zone reaches 4 from its centre, so this point lies 3 outside its edge.
      Obj("Walk", &z->transform(), Vec3(7, 0, 0));
      Obj("Marker", &z->transform());
    }
    for (size_t i = 0; i < plan.passengers.size(); ++i) {
      GameObject* p = PassengerBuilder::Build(static_cast<int>(i));
      // The parent comes first because the position set next is local to it.
      p->transform().SetParent(&root->transform(), false);
      p->transform().SetLocalPosition(plan.passengers[i]);
    }
    level->policeAIContainer = &Obj("Police", &root->transform())->transform();
    return root;
  });
  engine.RegisterScene(2, "Gameplay", [](Engine&) {
    // The box is 1 thick and centred at -0.5, which puts its top at y = 0. It reaches 300 each
    // way, so plan positions have to stay within that.
    GameObject* ground = Obj("Ground", nullptr, Vec3(0, -0.5f, 0));
    ground->Add<BoxCollider>(Vec3(600, 1, 600));
    GameObject* rig = Obj("Rig", nullptr, Vec3(0, 3, -6));
    GameObject* cam = Obj("MainCamera", &rig->transform());
    cam->Add<Camera>()->isMain = true;
    cam->Add<CameraShake>();
    Obj("Arrow", &cam->transform(), Vec3(0, -1, 4));
    GameObject* overlay = Obj("Overlay");
    auto* ui = overlay->Add<Gameplay_Ui_Manager>();
    GameObject* fade = Obj("Fade", &overlay->transform());
    ui->fadeImg = fade->Add<Image>();
    GameObject* timer = Obj("Timer", &overlay->transform());
    ui->timer_img = timer->Add<Image>();
    Obj("Seconds", &timer->transform())->Add<Label>();
    Obj("Filler", &timer->transform())->Add<Image>();
    timer->SetActive(false);
    GameObject* gm = Obj("GameManager");
    auto* manager = gm->Add<GameManager>();
    manager->isTestLevel = true;
    manager->testId = 0;
    manager->isTestPlayer = true;
    manager->testPlayer = 0;
    // The single entry matches testPlayer 0, and its name matches the vehicle template registered
    // in SetUp.
    manager->players = {Template{"Vehicles/0"}};
  });
}

void TaxiScene::TearDown() {
  InputAxes::Reset();
  Time::SetScale(1);
}

void TaxiScene::Load(uint64_t seed) {
  // Seeded before the load, so that random choices made while the scene starts are repeatable too.
  Random::Seed(seed);
  ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
  engine.RunFrames(30);
}

// This and the accessors below go through the current manager on each call and keep no pointer, so
// they stay right after another Load. They dereference it unchecked.
PlayerController& TaxiScene::Taxi() const {
  return *GameManager::instace->currentPlayer->gameObject().Get<PlayerController>();
}
CarController& TaxiScene::Car() const {
  return *GameManager::instace->currentPlayer->gameObject().Get<CarController>();
}
Rigidbody& TaxiScene::Body() const {
  return *GameManager::instace->currentPlayer->gameObject().Get<Rigidbody>();
}
std::vector<PassengerController*> TaxiScene::Passengers() const {
  auto all = engine.FindAll<PassengerController>(true);
  return all;
}
Level& TaxiScene::TheLevel() const {
  return *GameManager::instace->CurrentLevel();
}
GameManager& TaxiScene::Manager() const {
  return *GameManager::instace;
}
Transform& TaxiScene::MainCamera() const {
  return Camera::Main()->transform();
}

// Uses only x and z of the position; the height is fixed at 0.3, the same as the plan's default
// start. Both velocities are cleared, or the taxi would drift or spin away from the spot.
void TaxiScene::Teleport(const Vec3& ground, float yaw) {
  Transform& t = GameManager::instace->currentPlayer->gameObject().transform();
  t.SetPositionAndRotation(Vec3(ground.x, 0.3f, ground.z), Quat::Euler(0, yaw, 0));
  Body().SetVelocity(Vec3::Zero());
  Body().SetAngularVelocity(Vec3::Zero());
}

// Steps 1/60 s at a time, so 2 seconds are at most 120 frames. The condition is tested before each
// frame and once after the last: if it already holds, no frame runs.
bool TaxiScene::RunUntil(const std::function<bool()>& done, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    if (done()) return true;
    engine.Frame(1.0f / 60);
  }
  return done();
}

bool TaxiScene::Board(PassengerController& p, float lateral) {
  int before = Taxi().passengersInTaxi;
  Vec3 at = p.transform().Position() + Vec3(lateral, 0, 0);
  Teleport(at, 0);
  // Compares with the earlier count, so it also works with others aboard, and waits for the
  // contact to clear, since being counted does not yet mean the boarding is over.
  return RunUntil([&] { return Taxi().passengersInTaxi > before && !Taxi().PassengerContact(); }, 20);
}

bool TaxiScene::Deliver(PassengerController& p) {
  if (!p.p_DropLocation) return false;
  Teleport(p.p_DropLocation->transform().Position(), 0);
  // The end of the run counts as well, so true does not by itself prove that the exit finished.
  return RunUntil([&] { return p.ExitDone() || Manager().RunEnded(); }, 20);
}

float TaxiScene::RingFill() const {
  auto* ui = engine.FindFirst<Gameplay_Ui_Manager>();
  // -1 lies outside a fill's range of 0 to 1 and tells a ring that is not set from an empty one.
  return ui->timerFiller_img ? ui->timerFiller_img->FillAmount() : -1;
}

std::string TaxiScene::SecondsShown() const {
  auto* ui = engine.FindFirst<Gameplay_Ui_Manager>();
  // Searches inactive children too, because the timer widget starts hidden.
  Label* l = ui->timer_img->gameObject().FindInChildren<Label>(true);
  return l ? l->Text() : "";
}

bool TaxiScene::TimerShown() const {
  auto* ui = engine.FindFirst<Gameplay_Ui_Manager>();
  return ui->timer_img->gameObject().IsActiveSelf();
}

}  // namespace ff::test
