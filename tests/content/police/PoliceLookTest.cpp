/*
 * Renders the police car offscreen and counts strongly red and strongly blue pixels in two
 * captures, one before AIDriving's lightchange turns true and one just after. The engine is
 * stepped by hand, so the moment of each picture depends on the frame steps and not on the wall
 * clock. Without an offscreen GL backend the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/police/PoliceCarBuilder.h"
#include "content/police/PoliceCarData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tags.h"
#include "engine/ui/UISystem.h"
#include "game/level/AIDriving.h"

namespace ff {
namespace {

constexpr int kW = 640, kH = 360;

// Pixels where one colour channel clearly leads: the lit lamps of the light bar.
struct LampCount {
  int red = 0, blue = 0;
};

LampCount CountLamps(const std::vector<uint8_t>& rgba) {
  LampCount n;
  // Four bytes make one pixel. Testing i + 3 against the size leaves out an incomplete last pixel
  // and makes an empty buffer count as zero.
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
    if (r > 200 && g < 90 && b < 90) ++n.red;
    // Green may go higher here than for red: (40, 140, 255) counts as blue, but (255, 140, 40)
    // does not count as red.
    if (b > 200 && r < 90 && g < 160) ++n.blue;
  }
  return n;
}

// The police car seen from the front and above in a picture taken offscreen: the lit lamp of the light bar
// shows, and the other one shows once the bar has switched.
TEST(PoliceLookTest, LightBarShowsItsLitLampAndSwitches) {
  Engine engine;
  WindowOptions o;
  o.width = kW;
  o.height = kH;
  o.vsync = false;
  std::string error;
  auto gl = GlRenderBackend::Create(o, &error);
  if (!gl) GTEST_SKIP() << "no offscreen GL: " << error;
  // The engine owns the renderer from here on; the raw pointer is kept for the captures.
  Renderer* renderer = engine.AddSystem(std::make_unique<Renderer>(std::move(gl)));
  UISystem::Of(engine);  // the renderer draws the UI pass through it

  GameObject* env = GameObject::Create("Environment");
  RenderSettings* rs = env->Add<RenderSettings>();
  rs->skyMaterial = Material::Sky(Color::FromBytes(74, 144, 226), Color::FromBytes(190, 225, 245),
                                  Color::FromBytes(120, 160, 110));
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag(Tags::kMainCamera);
  cam->transform().SetPosition({3.5f, 3.2f, 6.5f});
  cam->transform().LookAt({0, 1.0f, 0});
  cam->Add<Camera>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetLocalEuler({50, 30, 0});
  sun->Add<Light>();
  GameObject* ground = GameObject::Create("Ground");
  ground->Add<MeshRenderer>(Mesh::Plane(80, 80), Material::Lit(Color::FromBytes(240, 210, 150)));
  GameObject* slab = GameObject::Create("Slab");
  // Centred at -0.5 with a height of 1, the slab has its top at y = 0, level with the drawn
  // ground.
  slab->transform().SetPosition({0, -0.5f, 0});
  slab->Add<BoxCollider>(Vec3{80, 1, 80});

  GameObject* car = PoliceCarBuilder::Build(PoliceCarData{});
  car->transform().SetPosition({0, 0.05f, 0});
  AIDriving* ai = car->Get<AIDriving>();

  auto capture = [&](const char* name) {
    // A step far smaller than the loop's 0.02 draws a fresh picture while barely advancing the
    // light bar.
    engine.Frame(0.001f);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(renderer->CapturePixels(w, h, rgba));
    if (const char* dir = std::getenv("FF_SCREENSHOT_DIR"))
      renderer->SaveScreenshot(std::string(dir) + "/" + name);
    return CountLamps(rgba);
  };
  LampCount first = capture("police_red.png");
  // If the bar had already switched, the loop below would not run and both pictures would show the
  // same lamp.
  ASSERT_FALSE(ai->lightchange);
  while (!ai->lightchange) engine.Frame(0.02f);
  LampCount second = capture("police_blue.png");

  EXPECT_GT(first.red, 40);
  EXPECT_GT(second.blue, 40);
  // Comparing the two pictures discounts coloured pixels present in both: with 30 red left in the
  // second, the first needs more than 60.
  EXPECT_GT(first.red, 2 * second.red);
  EXPECT_GT(second.blue, 2 * first.blue);
}

}  // namespace
}  // namespace ff
