#pragma once
#include <string>

namespace ff {

class Engine;

// The level scene "Gameplay": the level controller with the vehicle list, the level screens and their panels,
// the overlay with the fade and the ride timer, the sound player, the camera rig with the main camera (the
// direction arrow is its first child) and the camera shake, and the park when its template exists. Designer
// values come from gameplay.json, the store-page prefix from settings.json and the vehicle count from
// vehicles.json.
class GameplayScene {
 public:
  static constexpr const char* kCoinTemplate = "UI/Coin";
  static void Build(Engine& engine, const std::string& dataFolder);
  // The flying coin and the level templates.
  static void RegisterTemplates(Engine& engine, const std::string& dataFolder);
};

}  // namespace ff
