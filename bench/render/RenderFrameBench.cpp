// Frame time of a park-like scene at 1280 x 720: ground, sand roads, trees, rocks, crates, a car, smoke, a
// HUD.
//   render_frame_bench [--objects N] [--frames N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content/common/ParticlePresets.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/RenderBench.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Tags.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"

using namespace ff;

namespace {

// Drives the camera slowly along the main road so culling and the view change every frame.
class Dolly : public Component {
  FF_COMPONENT(Dolly)
 public:
  void OnFrame() override {
    // Time is summed from the frame deltas, so the path depends on elapsed time and not on the
    // number of frames. At t_ = 10 the camera is at z = 40 and looks at z = 65, always 25 units
    // ahead, while x sways between -3 and 3.
    t_ += Time::DeltaTime();
    float z = -40 + 8 * t_;
    transform().SetPosition({std::sin(t_ * 0.3f) * 3, 6, z});
    transform().LookAt({0, 1, z + 25});
  }

 private:
  float t_ = 0;
};

// Fills the active scene with objects whose count and placement follow from the argument alone, so
// runs with the same --objects value measure the same park.
void BuildPark(int objects) {
  // The fixed seed makes the layout repeatable. The props draw from this one sequence in order, so
  // one more or one fewer draw in the loop below moves each prop after it.
  Random::Seed(7);
  GameObject* env = GameObject::Create("Environment");
  RenderSettings* rs = env->Add<RenderSettings>();
  rs->skyMaterial = Material::Sky(Color::FromBytes(70, 140, 225), Color::FromBytes(200, 230, 250),
                                  Color::FromBytes(150, 190, 170));
  rs->ambientSkyColor = Color(0.45f, 0.5f, 0.55f);
  // Matches the second colour of the sky material, so distant ground fades into a colour the sky
  // also has.
  rs->fogColor = Color::FromBytes(200, 230, 250);
  rs->fogStart = 60;
  rs->fogEnd = 220;

  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag(Tags::kMainCamera);
  Camera* c = cam->Add<Camera>();
  // Lies beyond fogEnd of 220, so the far plane cuts geometry only behind the end of the fog.
  c->farClip = 300;
  cam->Add<Dolly>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetLocalEuler({50, 30, 0});
  sun->Add<Light>()->color = Color(0.75f, 0.72f, 0.66f);

  GameObject* ground = GameObject::Create("Ground");
  ground->Add<MeshRenderer>(Mesh::Plane(400, 400), Material::Lit(Color::FromBytes(120, 200, 90)));
  auto sand = Material::Lit(Color::FromBytes(230, 205, 150));
  for (int i = 0; i < 2; ++i) {
    GameObject* road = GameObject::Create("Road");
    // Raised slightly above the ground plane, since two surfaces at the same height would flicker
    // against each other in the depth test.
    road->transform().SetPosition({0, 0.02f, 0});
    road->transform().SetLocalEuler({0, i * 90.0f, 0});
    road->Add<MeshRenderer>(Mesh::Plane(8, 400), sand);
  }

  // Trunk and crown are merged into one mesh with a colour for each part, so a tree costs one
  // renderer and can use the plain white material.
  MeshBuilder tb;
  tb.Add(*Mesh::Cylinder(0.15f, 1.2f, 6), {0, 0.6f, 0}, Quat::Identity(), Vec3::One(),
         Color::FromBytes(130, 90, 60));
  tb.Add(*Mesh::Cone(0.9f, 2.2f, 7), {0, 2.2f, 0}, Quat::Identity(), Vec3::One(),
         Color::FromBytes(60, 150, 70));
  auto tree = tb.Build();
  auto white = Material::Lit(Color::White());
  auto rock = Mesh::Sphere(0.6f, 3, 6);
  auto rockMat = Material::Lit(Color::FromBytes(150, 150, 160));
  auto crate = Mesh::Box({1, 1, 1});
  auto coral = Material::Lit(Color::FromBytes(255, 127, 80));
  auto teal = Material::Lit(Color::FromBytes(0, 170, 170));
  for (int i = 0; i < objects; ++i) {
    // x is drawn before z, as the declarators are evaluated in order; swapping them would change
    // the layout.
    float x = Random::Range(-120.0f, 120.0f), z = Random::Range(-120.0f, 160.0f);
    // Shifts by 6 away from the centre line: 2 becomes 8 and -1 becomes -7. The result is at least
    // 6 from the centre, outside the road's half width of 4.
    if (std::fabs(x) < 6) x += x < 0 ? -6 : 6;  // keep the road clear
    GameObject* g = GameObject::Create("Prop");
    g->transform().SetPosition({x, 0, z});
    g->transform().SetLocalEuler({0, Random::Range(0.0f, 360.0f), 0});
    // Of every four props two are trees, one is a rock and one a crate, so 400 objects give 200,
    // 100 and 100.
    int kind = i % 4;
    if (kind <= 1) {
      g->Add<MeshRenderer>(tree, white);
    } else if (kind == 2) {
      // Only rocks take this extra random draw, so changing which indices are rocks also changes
      // the positions that follow.
      g->transform().SetLocalScale(Vec3::One() * Random::Range(0.6f, 1.6f));
      g->Add<MeshRenderer>(rock, rockMat);
    } else {
      // Lifts the unit cube by half its height so that it stands on the ground.
      g->transform().Translate({0, 0.5f, 0});
      // Crates have i = 3, 7, 11, 15 and so on; i % 8 is 3 for every second one, which alternates
      // coral and teal.
      g->Add<MeshRenderer>(crate, i % 8 == 3 ? coral : teal);
    }
  }

  // The car: a few shaded shapes under one root.
  GameObject* car = GameObject::Create("Car");
  // In view from the start: the camera begins at z = -40 aimed at z = -15, and passes above the
  // car after 2.5 seconds.
  car->transform().SetPosition({0, 0, -20});
  auto yellow = Material::Lit(Color::FromBytes(255, 205, 50));
  auto dark = Material::Lit(Color::FromBytes(40, 40, 45));
  GameObject* body = GameObject::Create("Body", &car->transform());
  body->transform().SetLocalPosition({0, 0.7f, 0});
  body->Add<MeshRenderer>(Mesh::Box({1.8f, 0.7f, 4}), yellow);
  GameObject* cabin = GameObject::Create("Cabin", &car->transform());
  cabin->transform().SetLocalPosition({0, 1.3f, -0.2f});
  cabin->Add<MeshRenderer>(Mesh::Box({1.6f, 0.6f, 2}), yellow);
  auto wheel = Mesh::Cylinder(0.4f, 0.3f, 10);
  for (int i = 0; i < 4; ++i) {
    GameObject* w = GameObject::Create("Wheel", &car->transform());
    // The lowest bit of i picks the side and i < 2 the front pair. The height equals the wheel
    // radius of 0.4, so the wheels touch the ground.
    w->transform().SetLocalPosition({i % 2 ? 0.9f : -0.9f, 0.4f, i < 2 ? 1.3f : -1.3f});
    w->transform().SetLocalEuler({0, 0, 90});
    w->Add<MeshRenderer>(wheel, dark);
  }
  GameObject* smoke = GameObject::Create("Exhaust", &car->transform());
  // Just behind the body, whose 4 unit length ends at z = -2.
  smoke->transform().SetLocalPosition({0.5f, 0.4f, -2.1f});
  auto* fx = smoke->Add<ParticleEmitter>(ParticlePresets::Named("Smoke"));
  fx->playOnStart = true;

  GameObject* canvas = GameObject::Create("HUD");
  canvas->Add<Canvas>();
  auto label = [&](const char* name, const char* text, float x, float y) {
    GameObject* g = GameObject::Create(name, &canvas->transform());
    g->Add<UIRect>()->SetAnchor({0, 0}).SetPivot({0, 0}).SetSize({600, 100}).SetPosition({x, y});
    GameObject* bg = g;
    bg->Add<Image>()->color = Color(0, 0, 0, 0.35f);
    GameObject* t = GameObject::Create("Text", &g->transform());
    t->Add<UIRect>()->Fill(20, 0, 20, 0);
    Label* l = t->Add<Label>();
    l->text = text;
    l->fontSize = 56;
    l->bold = true;
    l->alignment = TextAlign::Left;
  };
  label("Speed", "<#ffd040>42</color> km/h", 40, 40);
  label("Coins", "Coins <#ffd040>1250</color>", 1280, 40);
}

}  // namespace

int main(int argc, char** argv) {
  int objects = 400, frames = 600;
  // Arguments are read in pairs. A last flag without a value is ignored, as is a pair with an
  // unknown name, and atoi turns text that is no number into 0.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--objects")) objects = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
  }
  Engine engine;
  WindowOptions options;
  // With vsync on, the swap would wait for the display and the frame time would show its refresh
  // rate instead of the cost of drawing.
  options.vsync = false;
  std::string error;
  auto gl = GlRenderBackend::Create(options, &error);
  if (!gl) {
    std::fprintf(stderr, "render_frame_bench: %s (try SDL_VIDEODRIVER=offscreen)\n", error.c_str());
    return 1;
  }
  // The engine takes ownership of the renderer, and the renderer of the backend; the plain pointer
  // is for use while the engine lives.
  Renderer* renderer = engine.AddSystem(std::make_unique<Renderer>(std::move(gl)));
  engine.RegisterScene(0, "Park", [objects](Engine&) { BuildPark(objects); });
  engine.LoadSceneNow("Park");
  RenderBenchResult r = RenderBench::Run(engine, *renderer, frames);
  std::printf("%d props: %s\n", objects, RenderBench::Format(r).c_str());
  // Taken after the run, so that saving the picture does not count in the measured frames.
  if (const char* shot = std::getenv("FF_BENCH_SCREENSHOT")) renderer->SaveScreenshot(shot);
  return r.ok ? 0 : 1;
}
