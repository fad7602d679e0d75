#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/gl/RenderBench.h"

namespace ff {

class Engine;
class Renderer;

// The measured modes of `fossilfares --bench MODE`. Each prints one line with the median and 95th percentile
// frame time and the renderer string:
//   cubes:N      N lit cubes on a grid, 2 m apart, over a ground plane, one coloured directional light, a
//   plain
//                background and an ambient colour, seen whole by a 60 degree camera
//   trophy       the heaviest level: a trophy chase with its police
//   first-frame  from starting the program to its first finished frame, over several launches;
//                first-frame:SCENE starts in SCENE instead (first-frame:Menu, the menu behind the loading
//                screen)
//   menu         the menu scene over the park; then a level started from it as a player does (Play, then the
//                map's start control), timing the switch from the load request to the level's first drawn
//                frame and the whole way from the Play control
//   garage       the menu's garage open over the park, its vehicle turning on the stand
//   (none)       the test-drive scene
// Frame modes run 60 warm-up frames, then 600 measured ones (or the --frames count).
class BenchScenes {
 public:
  struct Mode {
    enum class Kind { TestDrive, Cubes, Trophy, FirstFrame, FirstFrameChild, Menu, Garage, Guide };
    Kind kind = Kind::TestDrive;
    int cubes = 0;
    std::string scene;  // first-frame: the scene to start in; empty: build index 0
  };
  static constexpr int kWarmupFrames = RenderBench::kWarmupFrames;
  static constexpr int kFrames = 600;
  static constexpr int kMaxCubes = 200000;
  static constexpr int kFirstFrameLaunches = 20;
  static constexpr const char* kCubesScene = "BenchCubes";

  // "" is the test drive; bad text gives nothing and a message in error.
  static std::optional<Mode> ParseMode(std::string_view text, std::string& error);

  // Registers the scene kCubesScene that builds count cubes.
  static void RegisterCubes(Engine& engine, int count);
  // Builds the cubes scene into the current engine (called by the registered scene).
  static void BuildCubes(int count);

  // The trophy level with the most police cars in a folder of level files (Level0.json, Level1.json, ...), or
  // -1.
  static int HeaviestTrophyLevel(const std::string& levelsFolder);

  // Runs a mode in an engine whose scenes are registered and whose renderer has a window; returns the exit
  // code. frames overrides the measured frame count (frame modes) or the launch count (first-frame).
  static int Run(const Mode& mode, Engine& engine, Renderer& renderer, std::optional<long long> frames);

 private:
  static int RunFrames(Engine& engine, Renderer& renderer, std::string_view scene, int frames,
                       std::string_view label);
  // With guideTurns, the minimap and the route line are switched on and off in turns (GuideBench).
  static int RunTrophy(Engine& engine, Renderer& renderer, int frames, bool guideTurns = false);
  static int RunMenu(Engine& engine, Renderer& renderer, int frames);
  static int RunGarage(Engine& engine, Renderer& renderer, int frames);
  static int RunFirstFrame(int launches, const std::string& scene);
  static int RunFirstFrameChild(Engine& engine, Renderer& renderer, const std::string& scene);
};

}  // namespace ff
