/*
 * Checks the benchmark scenes in three ways: which mode texts are accepted and what they turn
 * into, whether the generated cubes scene is wholly drawn and in view, and which level file is
 * picked as the heaviest trophy level. The mode test works on text alone, the cubes test loads the
 * scene into a real engine and builds a frame, and the level test writes small files to a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/BenchScenes.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

namespace ff {
namespace {

using Kind = BenchScenes::Mode::Kind;

TEST(BenchScenes, ParsesModesAndRejectsBadOnesWithTheirText) {
  struct Case {
    const char* text;
    bool ok;
    Kind kind;
    int cubes;
    const char* scene = "";
  };
  const Case cases[] = {
      {"", true, Kind::TestDrive, 0},
      {"cubes:2000", true, Kind::Cubes, 2000},
      {"cubes:1", true, Kind::Cubes, 1},
      {"trophy", true, Kind::Trophy, 0},
      {"first-frame", true, Kind::FirstFrame, 0},
      {"first-frame:Menu", true, Kind::FirstFrame, 0, "Menu"},
      {"first-frame-child:Menu", true, Kind::FirstFrameChild, 0, "Menu"},
      {"first-frame:", false, Kind::TestDrive, 0},
      {"first-framex", false, Kind::TestDrive, 0},
      {"menu", true, Kind::Menu, 0},
      {"garage", true, Kind::Garage, 0},
      {"cubes:", false, Kind::TestDrive, 0},
      {"cubes:0", false, Kind::TestDrive, 0},
      {"cubes:-5", false, Kind::TestDrive, 0},
      {"cubes:12x", false, Kind::TestDrive, 0},
      {"cubes:99999999999", false, Kind::TestDrive, 0},
      {"spheres", false, Kind::TestDrive, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto mode = BenchScenes::ParseMode(c.text, error);
    // Must stop here on a mismatch, since the next lines dereference `mode`.
    ASSERT_EQ(mode.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(mode->kind, c.kind) << c.text;
      EXPECT_EQ(mode->cubes, c.cubes) << c.text;
      EXPECT_EQ(mode->scene, c.scene) << c.text;
      EXPECT_TRUE(error.empty());
    } else {
      std::string text(c.text);
      // The message must quote the offending part: "12x" for "cubes:12x". With no colon, find
      // gives npos, and npos + 1 wraps to 0, so the whole text is looked for.
      EXPECT_NE(error.find(text.substr(text.find(':') + 1)), std::string::npos) << error;
    }
  }
}

// The scene of `--bench cubes:N`: N cubes sharing one mesh and material (so they draw as one instanced
// batch), a ground plane, one coloured light, no fog or sky, and a camera that sees every cube.
TEST(BenchScenes, CubesSceneShowsEveryCubeToItsCamera) {
  for (int count : {1, 7, 2000}) {
    Engine engine;
    auto* renderer = engine.AddSystem(std::make_unique<Renderer>());
    BenchScenes::RegisterCubes(engine, count);
    ASSERT_TRUE(engine.LoadSceneNow(BenchScenes::kCubesScene));

    auto renderers = engine.FindAll<MeshRenderer>();
    // The extra one is the ground plane.
    ASSERT_EQ(renderers.size(), size_t(count) + 1) << count;
    int cubes = 0;
    for (MeshRenderer* mr : renderers) {
      // An object named exactly "Cubes" shares the prefix and is not counted as a cube.
      if (mr->gameObject().Name().rfind("Cube", 0) != 0 || mr->gameObject().Name() == "Cubes") continue;
      ++cubes;
      // The last renderer serves as the reference, so it has to be a cube; with the ground last,
      // the cubes would be compared with the wrong mesh.
      EXPECT_EQ(mr->mesh, renderers.back()->mesh);
      EXPECT_EQ(mr->material, renderers.back()->material);
    }
    EXPECT_EQ(cubes, count);

    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f);
    ASSERT_NE(Light::Main(), nullptr);
    EXPECT_NE(Light::Main()->color.b, Light::Main()->color.r);  // coloured, not white
    ASSERT_NE(RenderSettings::Active(), nullptr);
    EXPECT_FALSE(RenderSettings::Active()->fog);
    EXPECT_EQ(RenderSettings::Active()->skyMaterial, nullptr);

    RenderFrame frame;
    renderer->BuildFrame(1280, 720, frame);
    EXPECT_EQ(frame.culled, 0) << count;
    EXPECT_EQ(frame.opaque.size(), size_t(count) + 1);
    for (MeshRenderer* mr : renderers) {
      Vec2 px;
      // Projects each object's position, so it is these points, not the full extent of the meshes,
      // that must land inside the 1280 by 720 picture.
      ASSERT_TRUE(cam->WorldToScreen(mr->transform().Position(), 1280, 720, px));
      EXPECT_TRUE(px.x >= 0 && px.x <= 1280 && px.y >= 0 && px.y <= 720) << mr->gameObject().Name();
    }
  }
}

TEST(BenchScenes, HeaviestTrophyLevelHasTheMostPoliceCars) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / ("ff-bench-levels-" + std::to_string(getpid()))).string();
  fs::create_directories(folder);
  auto write = [&](int n, const std::string& json) {
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(folder + "/Level" + std::to_string(n) + ".json") << json;
  };
  const std::string zone = R"("zones": [{"position": [0, 0, 0], "walkTarget": [0, 0, 5]}])";
  auto trophy = [&](int cars) {
    std::string list;
    for (int i = 0; i < cars; ++i) list += std::string(i ? "," : "") + R"({"position": [0, 0, 0]})";
    return R"({"trophyLevel": true, )" + zone + R"(, "police": {"cars": [)" + list + "]}}";
  };
  EXPECT_EQ(BenchScenes::HeaviestTrophyLevel(folder), -1);  // no files
  // A level without the trophy flag, which must not be picked.
  write(0, "{" + zone + R"(, "passengers": [{"position": [5, 0, 5]}]})");
  write(1, trophy(2));
  write(2, trophy(3));
  write(3, "{ not json");
  write(4, trophy(1));
  // The answer is the level's number, not its car count: Level2 has three cars, against two in
  // Level1 and one in Level4.
  EXPECT_EQ(BenchScenes::HeaviestTrophyLevel(folder), 2);
  // Its five cars would beat Level2 if this file counted.
  write(3, R"({"trophyLevel": true, "police": {"cars": [{}, {}, {}, {}, {}]}})");  // no zone: not a level
  EXPECT_EQ(BenchScenes::HeaviestTrophyLevel(folder), 2);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace ff
