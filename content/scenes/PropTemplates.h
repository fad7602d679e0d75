#pragma once
#include <memory>

#include "content/readers/TestDriveData.h"

namespace ff {

class Engine;
class GameObject;

// Templates of the test drive's props and car, built from test_drive.json's colours and tuning:
// "Props/Tree", "Props/Rock", "Props/Box" and "Props/Crate" (tagged "Obstacle") and "Vehicles/TestCar"
// (tagged "Player"). Props of one kind share one mesh and one material, so the renderer draws each kind in
// one instanced call.
class PropTemplates {
 public:
  static void RegisterAll(Engine& engine);
  // Builds the car under a fresh root named "TestCar" (the template's builder).
  static GameObject* BuildCar(const TestDriveData& data);
};

}  // namespace ff
