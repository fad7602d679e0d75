#include "content/scenes/SceneCatalog.h"

#include "content/characters/PassengerBuilder.h"
#include "content/scenes/FrontEndData.h"
#include "content/scenes/FrontEndScenes.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/PropTemplates.h"
#include "content/scenes/TestDriveData.h"
#include "content/scenes/TestDriveScene.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/world/ParkBuilder.h"
#include "engine/scene/Engine.h"

namespace ff {

std::string& SceneCatalog::Folder() {
  static std::string folder = FF_CONTENT_DATA_DIR;
  return folder;
}

void SceneCatalog::SetDataFolder(std::string folder) {
  Folder() = std::move(folder);
}

std::string SceneCatalog::DataPath(std::string_view fileName) {
  return Folder() + "/" + std::string(fileName);
}

void SceneCatalog::RegisterAll(Engine& engine) {
  // Data is read when a scene is built, so an edited file shows on the next load.
  engine.RegisterScene(kLoading, "Loading", [](Engine& e) {
    FrontEndScenes::BuildLoading(e, FrontEndData::Load(DataPath("front_end.json")));
  });
  engine.RegisterScene(kMenu, "Menu", [](Engine& e) {
    FrontEndScenes::BuildMenu(e, FrontEndData::Load(DataPath("front_end.json")));
  });
  engine.RegisterScene(kGameplay, "Gameplay", [](Engine& e) { GameplayScene::Build(e, Folder()); });
  engine.RegisterScene(kTestDrive, "TestDrive", [](Engine& e) {
    TestDriveScene::Build(e, TestDriveData::Load(DataPath("test_drive.json")));
  });
  PropTemplates::RegisterAll(engine);
  GameplayScene::RegisterTemplates(engine, Folder());
  ParkBuilder::Register(engine);
  VehicleBuilder::Register(engine);
  PassengerBuilder::Register(engine);
}

}  // namespace ff
