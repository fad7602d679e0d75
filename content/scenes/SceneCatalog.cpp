/*
 * Registers the scenes by build index and then the templates that scenes create objects from. A
 * scene's function runs when that scene is built, applying the stored language and then reading
 * its data afresh. Registering a template is separate from building a scene and happens once per
 * RegisterAll call.
 */
#include "content/scenes/SceneCatalog.h"

#include "content/characters/PassengerBuilder.h"
#include "content/common/ContentData.h"
#include "content/common/Languages.h"
#include "content/readers/FrontEndData.h"
#include "content/readers/TestDriveData.h"
#include "content/scenes/FrontEndScenes.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/MenuScene.h"
#include "content/scenes/PropTemplates.h"
#include "content/scenes/TestDriveScene.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/world/ParkBuilder.h"
#include "engine/scene/Engine.h"

namespace ff {

void SceneCatalog::RegisterAll(Engine& engine) {
  // Data is read when a scene is built, so an edited file shows on the next load; so is the chosen language.
  engine.RegisterScene(kLoading, std::string(kNames[kLoading]), [](Engine& e) {
    // Runs before the data is loaded and the scene built, so both see the chosen language.
    Languages::ApplyStored();
    FrontEndScenes::BuildLoading(e, FrontEndData::Load(ContentData::Folder()));
  });
  engine.RegisterScene(kMenu, std::string(kNames[kMenu]), [](Engine& e) {
    Languages::ApplyStored();
    MenuScene::Build(e, FrontEndData::Load(ContentData::Folder()));
  });
  engine.RegisterScene(kGameplay, std::string(kNames[kGameplay]), [](Engine& e) {
    Languages::ApplyStored();
    GameplayScene::Build(e, ContentData::Folder());
  });
  engine.RegisterScene(kTestDrive, std::string(kNames[kTestDrive]), [](Engine& e) {
    Languages::ApplyStored();
    TestDriveScene::Build(e, TestDriveData::Load(ContentData::Path("test_drive.json")));
  });
  // Reads test_drive.json right here for the props and the car, whereas the test drive scene above
  // reads it on each build. An edited car colour or tuning thus doesn't reach the
  // "Vehicles/TestCar" template on a scene reload.
  PropTemplates::RegisterAll(engine);
  GameplayScene::RegisterTemplates(engine, ContentData::Folder());
  ParkBuilder::Register(engine);
  VehicleBuilder::Register(engine);
  PassengerBuilder::Register(engine);
}

}  // namespace ff
