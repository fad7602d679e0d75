#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace ff {

class DataReader;

// Designer values of the front end, from three files of the content data folder: the loading tips
// (tips.json), the progress map (map.json) and the menu itself (menu.json). Absent fields keep the defaults
// below; a wrong value is reported naming its file and field, and keeps the default.
struct FrontEndData {
  // One loading screen: how fast its bar fills and which scene it loads.
  struct LoadingScreen {
    float fillSpeed = 37.5f;  // 0.0075 a frame: 0.9 in 120 frames, two seconds at 60 frames a second
    std::string scene;
  };
  // One place on the progress map; position is a fraction of the map picture (0..1 each way).
  struct Location {
    std::string name;
    Vec2 position{0.5f, 0.5f};
  };
  // A dinosaur of the menu's backdrop.
  struct Dinosaur {
    std::string species = "trike";
    Color skin = Color::FromBytes(120, 170, 90);
    Vec3 position;
    float yaw = 0;
    float scale = 1;
    float roam = 3;
  };
  // A preset view of the menu camera: the point it looks at, and the panels (by id) that turn it there.
  struct View {
    Vec3 lookAt;
    std::vector<std::string> panels;
  };

  static constexpr int kMinTips = 3;
  static constexpr int kMinLocations = 5;
  static constexpr int kMaxTips = 64;
  static constexpr int kMaxLocations = 16;
  static constexpr int kMaxLevels = 100;

  // tips.json
  std::vector<std::string> tips;

  // map.json
  std::vector<Location> locations;
  Color completedColor = Color::FromBytes(120, 255, 140);
  Color markerColor = Color::White();
  Color reachedPin = Color::FromBytes(255, 193, 7);
  Color lockedPin = Color::FromBytes(176, 190, 197);
  Color pathColor = Color::White();
  int markerWidth = 84;
  unsigned mapSeed = 7;

  // menu.json
  LoadingScreen bootLoading{37.5f, "Menu"};
  Color loadingBackground = Color::Black();  // what the loading scene's camera clears to
  LoadingScreen levelLoading{37.5f, "Gameplay"};
  bool testCoins = false;
  int testCoinsAmount = 0;
  int totalLevel = 18;
  std::string linkUrl;
  Vec3 cameraPosition{0, 14, -40};
  float cameraFieldOfView = 55;
  std::vector<View> views;
  std::vector<Dinosaur> dinosaurs;
  // The taxi parked in front of the menu camera.
  Vec3 taxiPosition{-35, 0, -58};
  float taxiYaw = 25;

  // Every problem found while reading, also logged.
  std::vector<std::string> problems;

  // Reads the three files of a content data folder.
  static FrontEndData Load(const std::string& folder);
  void ReadTips(DataReader& r);
  void ReadMap(DataReader& r);
  void ReadMenu(DataReader& r);
  // The view index of a panel by its id, or 0 (the first view) when no view names it.
  int ViewOf(const std::string& panel) const;
};

}  // namespace ff
