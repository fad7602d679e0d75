#pragma once
#include <string>
#include <string_view>

namespace ff {

class Engine;

// The game's scenes and templates: scene 0 "Loading", 1 "Menu", 2 "Gameplay" (the level scene), 3 "TestDrive"
// (the test drive, for benchmarks and tools), and the templates "Props/Tree", "Props/Rock", "Props/Box",
// "Vehicles/TestCar", the levels "Levels/Level0" ... and the flying coin "UI/Coin". Designer values come from
// the JSON files of the content data folder (ContentData).
class SceneCatalog {
 public:
  static constexpr int kLoading = 0;
  static constexpr int kMenu = 1;
  static constexpr int kGameplay = 2;
  static constexpr int kTestDrive = 3;
  // The scene names, by build index.
  static constexpr std::string_view kNames[] = {"Loading", "Menu", "Gameplay", "TestDrive"};

  // Whether name is one of the scenes above (the ones a loading screen may load).
  // Defined here so the data readers can check a name without linking the scene builders.
  static bool IsScene(std::string_view name) {
    for (std::string_view known : kNames)
      if (name == known) return true;
    return false;
  }

  static void RegisterAll(Engine& engine);
};

}  // namespace ff
