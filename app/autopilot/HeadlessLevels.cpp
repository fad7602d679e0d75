#include "app/autopilot/HeadlessLevels.h"

#include "content/characters/PassengerBuilder.h"
#include "content/police/PoliceCarBuilder.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/SceneCatalog.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/world/ParkBuilder.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"
#include "platform/traffic/InputAxes.h"

namespace ff {

std::string HeadlessLevels::DataFolder() {
  std::string folder = SceneCatalog::DataPath("");
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

void HeadlessLevels::RegisterTemplates(Engine& engine, const std::string& dataFolder) {
  GameplayScene::RegisterTemplates(engine, dataFolder);
  PoliceCarBuilder::Register(engine, dataFolder);
  ParkBuilder::Register(engine);
  VehicleBuilder::Register(engine);
  PassengerBuilder::Register(engine);
}

HeadlessLevels::HeadlessLevels() : engine_(std::make_unique<Engine>()) {
  Time::SetScale(1);
  InputAxes::Reset();
  Engine& e = *engine_;
  e.AddSystem(std::make_unique<Input>());
  UISystem::Of(e);
  e.AddSystem(std::make_unique<Renderer>());
  PhysicsWorld::Of(e);
  std::string folder = DataFolder();
  RegisterTemplates(e, folder);
  e.RegisterScene(2, "Gameplay", [folder](Engine& en) { GameplayScene::Build(en, folder); });
}

HeadlessLevels::~HeadlessLevels() {
  engine_.reset();
  InputAxes::Reset();
}

}  // namespace ff
