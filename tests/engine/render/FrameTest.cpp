/*
 * Tests what the renderer gathers into a RenderFrame and how the main camera is chosen, without
 * opening a window. A fixture owns an engine with a backend-less Renderer; its helpers put cameras
 * and boxes into the scene, and Build() asks the renderer directly for the frame they give. Checks
 * then read the frame's draw lists, counts and environment values. The last test instead runs
 * whole engine frames to see what the renderer does by itself without a backend.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace ff {
namespace {

class FrameTest : public ::testing::Test {
 protected:
  // The engine takes ownership of the renderer; the fixture keeps only the raw pointer it needs
  // for direct calls.
  FrameTest() { renderer = engine.AddSystem(std::make_unique<Renderer>()); }

  Camera* MakeCamera(const char* name, Vec3 pos, Vec3 lookAt, const char* tag = "Untagged") {
    GameObject* g = GameObject::Create(name);
    g->SetTag(tag);
    g->transform().SetPosition(pos);
    g->transform().LookAt(lookAt);
    return g->Add<Camera>();
  }
  // Boxes made without a material share the one `opaque` instance, and all share one mesh, so the
  // renderer can group them by identity.
  MeshRenderer* MakeBox(const char* name, Vec3 pos, std::shared_ptr<Material> mat = nullptr) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(pos);
    return g->Add<MeshRenderer>(box, mat ? mat : opaque);
  }
  // Calls BuildFrame itself because the headless renderer gathers nothing during engine frames.
  // The draws refer to the scene's meshes and are compared by address, so the scene must outlive
  // the frame.
  RenderFrame Build() {
    RenderFrame f;
    renderer->BuildFrame(1280, 720, f);
    return f;
  }

  Engine engine;
  Renderer* renderer;
  std::shared_ptr<const Mesh> box = Mesh::Box();
  std::shared_ptr<Material> opaque = Material::Lit(Color(1, 0.5f, 0.3f));
};

TEST_F(FrameTest, MainCameraIsTaggedOrFlaggedElseFirstActive) {
  Camera* first = MakeCamera("First", {0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(Camera::Main(), first);
  Camera* tagged = MakeCamera("Tagged", {0, 5, 0}, {0, 0, 10}, "MainCamera");
  EXPECT_EQ(Camera::Main(), tagged);
  tagged->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), first);
  Camera* flagged = MakeCamera("Flagged", {0, 1, 0}, {0, 0, 1});
  flagged->isMain = true;
  // The tagged camera is still inactive here, so this shows that a flag beats creation order, not
  // which of tag and flag wins.
  EXPECT_EQ(Camera::Main(), flagged);
  first->gameObject().SetActive(false);
  // Covers both ways to switch a camera off: an inactive object and a disabled component. No
  // usable camera is left.
  flagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_FALSE(Build().hasCamera);
}

TEST_F(FrameTest, WorldToScreenFollowsTheView) {
  Camera* cam = MakeCamera("Cam", {0, 0, 0}, {0, 0, 10});
  Vec2 p;
  ASSERT_TRUE(cam->WorldToScreen({0, 0, 10}, 1280, 720, p));
  EXPECT_NEAR(p.x, 640, 0.01f);
  EXPECT_NEAR(p.y, 360, 0.01f);
  ASSERT_TRUE(cam->WorldToScreen({2, 2, 10}, 1280, 720, p));
  EXPECT_GT(p.x, 640);  // right of centre
  EXPECT_LT(p.y, 360);  // above centre (y down)
  // A point straight behind would also project to the centre by plain perspective division, so
  // only the return value tells it apart.
  EXPECT_FALSE(cam->WorldToScreen({0, 0, -10}, 1280, 720, p));
}

TEST_F(FrameTest, CullsWhatTheCameraCannotSee) {
  MakeCamera("Cam", {0, 1, -10}, {0, 1, 0}, "MainCamera");
  MakeBox("InFront", {0, 1, 0});
  MakeBox("Behind", {0, 1, -20});
  MakeBox("FarLeft", {-200, 1, 0});
  MakeBox("BeyondFar", {0, 1, 2000});
  // Centre outside the view but reaching into it: kept.
  MeshRenderer* big = MakeBox("BigEdge", {0, 1, -11});
  // The centre is one unit behind the camera at z = -10, so the box is kept only if its scaled
  // bounds are tested rather than its centre.
  big->transform().SetLocalScale({6, 6, 6});
  RenderFrame f = Build();
  EXPECT_EQ(f.considered, 5);
  // Behind, FarLeft and BeyondFar.
  EXPECT_EQ(f.culled, 3);
  EXPECT_EQ(f.opaque.size(), 2u);
}

TEST_F(FrameTest, SkipsHiddenInactiveAndIncompleteRenderers) {
  MakeCamera("Cam", {0, 1, -10}, {0, 1, 0}, "MainCamera");
  MakeBox("Shown", {0, 1, 0});
  MakeBox("Invisible", {0, 1, 0})->visible = false;
  MakeBox("Disabled", {0, 1, 0})->SetEnabled(false);
  MakeBox("Inactive", {0, 1, 0})->gameObject().SetActive(false);
  MakeBox("NoMesh", {0, 1, 0})->mesh = nullptr;
  MakeBox("NoMaterial", {0, 1, 0})->material = nullptr;
  GameObject* parent = GameObject::Create("Parent");
  // The child stays active itself; it must drop out because its parent is inactive.
  GameObject* child = GameObject::Create("Child", &parent->transform());
  child->Add<MeshRenderer>(box, opaque);
  parent->SetActive(false);
  RenderFrame f = Build();
  ASSERT_EQ(f.opaque.size(), 1u);
}

TEST_F(FrameTest, TransparentDrawsAreSortedBackToFrontAndOpaqueGrouped) {
  MakeCamera("Cam", {0, 1, -10}, {0, 1, 0}, "MainCamera");
  auto glass = Material::Lit(Color(1, 1, 1, 0.5f));
  ASSERT_TRUE(glass->transparent);
  // Created at depths 10, 30 and 20, so neither creation order nor its reverse passes for back to
  // front.
  MakeBox("Near", {0, 1, 0}, glass);
  MakeBox("Far", {0, 1, 20}, glass);
  MakeBox("Mid", {0, 1, 10}, glass);
  auto other = Material::Lit(Color(0, 1, 0));
  // The two materials alternate on purpose: left in creation order, with the ground last, the list
  // would change material three times instead of two.
  MakeBox("A1", {1, 1, 0});
  MakeBox("B1", {2, 1, 0}, other);
  MakeBox("A2", {3, 1, 0});
  GameObject* ground = GameObject::Create("Ground");
  ground->Add<MeshRenderer>(Mesh::Plane(100, 100), Material::Lit(Color(0, 0.8f, 0)));
  RenderFrame f = Build();
  ASSERT_EQ(f.transparent.size(), 3u);
  EXPECT_GT(f.transparent[0].viewDepth, f.transparent[1].viewDepth);
  EXPECT_GT(f.transparent[1].viewDepth, f.transparent[2].viewDepth);
  ASSERT_EQ(f.opaque.size(), 4u);
  // Equal pairs sit side by side so they can be drawn as one instanced call; the big ground comes last, after
  // what may cover it.
  int changes = 0;
  for (size_t i = 1; i < f.opaque.size(); ++i) changes += f.opaque[i].material != f.opaque[i - 1].material;
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f.opaque.back().mesh, ground->Get<MeshRenderer>()->mesh.get());
}

// A frame of many renderers gathered on worker threads is the frame gathered on one: the same draws in the
// same order, the same counts; and in each run of one mesh and material the nearest comes first.
TEST_F(FrameTest, ManyRenderersGatheredInPartsGiveTheSameFrame) {
  MakeCamera("Cam", {0, 30, -60}, {0, 0, 0}, "MainCamera");
  auto glass = Material::Lit(Color(1, 1, 1, 0.5f));
  auto other = Material::Lit(Color(0, 1, 0));
  GameObject* grid = GameObject::Create("Grid");
  grid->transform().SetPosition({0, 0, 5});
  grid->transform().SetLocalScale({1, 2, 1});
  const int count = int(Renderer::kParallelRenderers) * 3;
  // For example, i = 125 is column 5 of row 2: local x = 5 * 3 - 90 = -75 and z = 2 * 3 - 80 =
  // -74, which the grid's offset moves to z = -69, behind the camera at -60.
  for (int i = 0; i < count; ++i) {
    GameObject* g = GameObject::Create("Box", &grid->transform());
    // Some lie behind the camera and are culled.
    g->transform().SetLocalPosition({float(i % 60) * 3 - 90, 0, float(i / 60) * 3 - 80});
    // The first match wins, so i = 21 is glass although 3 divides it too. Mixing the materials
    // makes the sort work across the gathered parts.
    g->Add<MeshRenderer>(box, i % 7 == 0 ? glass : i % 3 == 0 ? other : opaque);
  }
  renderer->SetGatherThreads(0);
  RenderFrame alone = Build();
  renderer->SetGatherThreads(3);
  RenderFrame parts = Build();
  // With nothing culled, the comparison of culled counts would prove little.
  ASSERT_GT(alone.culled, 0);
  EXPECT_EQ(parts.considered, alone.considered);
  EXPECT_EQ(parts.culled, alone.culled);
  // Compares exactly, without a tolerance: splitting the work must change neither order nor
  // arithmetic. The size check comes first so that `b` is not read past its end.
  auto same = [](const std::vector<MeshDraw>& a, const std::vector<MeshDraw>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].mesh != b[i].mesh || a[i].material != b[i].material || a[i].viewDepth != b[i].viewDepth ||
          !std::equal(a[i].model.m, a[i].model.m + 16, b[i].model.m))
        return false;
    return true;
  };
  EXPECT_TRUE(same(parts.opaque, alone.opaque));
  EXPECT_TRUE(same(parts.transparent, alone.transparent));
  // Keeps the loop below from passing on a nearly empty list.
  ASSERT_GT(parts.opaque.size(), 100u);
  // Depth may fall back where a new run starts, so only neighbours of one material are compared;
  // the mesh is the same throughout.
  for (size_t i = 1; i < parts.opaque.size(); ++i)
    if (parts.opaque[i].material == parts.opaque[i - 1].material) {
      EXPECT_LE(parts.opaque[i - 1].viewDepth, parts.opaque[i].viewDepth) << i;
    }
}

TEST_F(FrameTest, EnvironmentComesFromTheSceneSettingsOrDefaults) {
  MakeCamera("Cam", {0, 1, -10}, {0, 1, 0}, "MainCamera");
  RenderFrame none = Build();
  EXPECT_FALSE(none.hasSky);
  EXPECT_EQ(none.ambient, RenderSettings::Defaults().ambientSkyColor);
  EXPECT_EQ(none.lightColor, Color::Black());  // no light in the scene

  GameObject* env = GameObject::Create("Env");
  auto* rs = env->Add<RenderSettings>();
  rs->skyMaterial = Material::Sky(Color(0, 0, 1), Color(0.5f, 0.5f, 1), Color(0, 0.3f, 0));
  rs->ambientSkyColor = Color(0.2f, 0.3f, 0.4f);
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetLocalEuler({90, 0, 0});  // pointing straight down
  Light* light = sun->Add<Light>();
  light->color = Color(1, 0.5f, 0.25f);
  // Intensity multiplies the colour, and the result may exceed 1: red 1 * 2 = 2, green 0.5 * 2 =
  // 1.
  light->intensity = 2;
  RenderFrame f = Build();
  EXPECT_TRUE(f.hasSky);
  EXPECT_EQ(f.skyTop, Color(0, 0, 1));
  EXPECT_EQ(f.ambient, Color(0.2f, 0.3f, 0.4f));
  EXPECT_NEAR(f.lightDirection.y, -1, 1e-4f);
  EXPECT_FLOAT_EQ(f.lightColor.r, 2);
  EXPECT_FLOAT_EQ(f.lightColor.g, 1);
  EXPECT_EQ(f.fogColor, rs->fogColor);
  // Fog now takes the sky's second colour, the horizon, in place of `fogColor`.
  rs->fogFollowsSky = true;
  EXPECT_EQ(Build().fogColor, Color(0.5f, 0.5f, 1));

  // A material that is not a sky material gives no sky.
  rs->skyMaterial = Material::Lit(Color::White());
  EXPECT_FALSE(Build().hasSky);
}

TEST_F(FrameTest, OwnMaterialCopiesOnceAndLeavesTheSharedOneAlone) {
  MeshRenderer* a = MakeBox("A", {0, 0, 0});
  MeshRenderer* b = MakeBox("B", {0, 0, 0});
  Material& own = a->OwnMaterial();
  own.color = Color(0, 0, 1);
  // A second call must return the same instance; another copy would lose the colour just set.
  EXPECT_EQ(&a->OwnMaterial(), &own);
  EXPECT_EQ(b->material->color, Color(1, 0.5f, 0.3f));
}

TEST_F(FrameTest, HeadlessRendererDrawsNothingAndRefusesScreenshots) {
  MakeCamera("Cam", {0, 1, -10}, {0, 1, 0}, "MainCamera");
  MakeBox("Box", {0, 1, 0});
  engine.RunFrames(3);
  // The scene has a camera and a box in view, so zero means that no frame was gathered, not that
  // the scene was empty.
  EXPECT_EQ(renderer->LastFrame().considered, 0);
  // Capture starts just before the screenshot attempt, whose refusal must be logged.
  LogCapture log;
  EXPECT_FALSE(renderer->SaveScreenshot(::testing::TempDir() + "/none.png"));
  EXPECT_TRUE(log.Contains("no window"));
}

}  // namespace
}  // namespace ff
