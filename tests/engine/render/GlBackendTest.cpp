#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/RenderBench.h"
#include "engine/render/gl/TtfFonts.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Tags.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteMaker.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

constexpr int kW = 640, kH = 360;  // a third of the UI's reference resolution

struct Pixels {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
  Color ColorAt(int x, int y) const {
    const uint8_t* p = At(x, y);
    return Color::FromBytes(p[0], p[1], p[2]);
  }
  // Mean luminance and its variance over a window-pixel rectangle.
  void Stats(int x0, int y0, int x1, int y1, double& mean, double& var) const {
    double s = 0, s2 = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n) {
        const uint8_t* p = At(x, y);
        double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        s += l, s2 += l * l;
      }
    mean = s / n;
    var = s2 / n - mean * mean;
  }
  int CountDiffering(const Pixels& o, int x0, int y0, int x1, int y1, int threshold = 24) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t *a = At(x, y), *b = o.At(x, y);
        n += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > threshold;
      }
    return n;
  }
};

class GlTest : public ::testing::Test {
 protected:
  virtual bool WindowDepth() const { return false; }
  virtual int Width() const { return kW; }
  virtual int Height() const { return kH; }
  void SetUp() override {
    WindowOptions o;
    o.width = Width();
    o.height = Height();
    o.vsync = false;
    o.depthBuffer = WindowDepth();
    std::string error;
    auto gl = GlRenderBackend::Create(o, &error);
    ASSERT_NE(gl, nullptr) << error;
    backend = gl.get();
    renderer = engine.AddSystem(std::make_unique<Renderer>(std::move(gl)));
    ui = &UISystem::Of(engine);
  }

  // A lit little scene: ground, a few shapes, sun, camera, and a scene environment with the given sky.
  RenderSettings* BuildScene(const Color& top, const Color& horizon, const Color& ambient) {
    GameObject* env = GameObject::Create("Environment");
    RenderSettings* rs = env->Add<RenderSettings>();
    rs->skyMaterial = Material::Sky(top, horizon, Color::FromBytes(90, 140, 80));
    rs->ambientSkyColor = ambient;
    rs->fogColor = horizon;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag(Tags::kMainCamera);
    cam->transform().SetPosition({0, 3, -10});
    cam->transform().LookAt({0, 1, 0});
    cam->Add<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetLocalEuler({50, 30, 0});
    sun->Add<Light>();
    GameObject* ground = GameObject::Create("Ground");
    ground->Add<MeshRenderer>(Mesh::Plane(60, 60), Material::Lit(Color::FromBytes(110, 190, 90)));
    const Vec3 spots[] = {{-3, 0.5f, 0}, {0, 1, 2}, {3, 0.75f, -1}};
    auto coral = Material::Lit(Color::FromBytes(255, 127, 80));
    auto teal = Material::Lit(Color::FromBytes(0, 160, 160));
    GameObject* a = GameObject::Create("Box");
    a->transform().SetPosition(spots[0]);
    a->Add<MeshRenderer>(Mesh::Box(), coral);
    GameObject* b = GameObject::Create("Ball");
    b->transform().SetPosition(spots[1]);
    b->Add<MeshRenderer>(Mesh::Sphere(1), teal);
    GameObject* c = GameObject::Create("Cone");
    c->transform().SetPosition(spots[2]);
    c->Add<MeshRenderer>(Mesh::Cone(0.75f, 1.5f), coral);
    return rs;
  }

  GameObject* Canvas() {
    if (!canvas) {
      canvas = GameObject::Create("Canvas");
      canvas->Add<ff::Canvas>();
    }
    return canvas;
  }

  // A UI element by its top-left corner and size in reference pixels.
  GameObject* Element(const char* name, float x, float y, float w, float h) {
    GameObject* g = GameObject::Create(name, &Canvas()->transform());
    g->Add<UIRect>()->SetAnchor({0, 0}).SetPivot({0, 0}).SetSize({w, h}).SetPosition({x, y});
    return g;
  }

  Pixels Capture() {
    engine.RunFrames(1);
    Pixels p;
    EXPECT_TRUE(renderer->CapturePixels(p.w, p.h, p.rgba));
    EXPECT_EQ(p.w, Width());
    EXPECT_EQ(p.h, Height());
    return p;
  }

  Engine engine;
  Renderer* renderer = nullptr;
  GlRenderBackend* backend = nullptr;
  UISystem* ui = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(GlTest, LitSceneWithHudTextMakesAVariedScreenshotShowingTheText) {
  BuildScene(Color::FromBytes(60, 130, 220), Color::FromBytes(200, 230, 250), Color(0.5f, 0.55f, 0.6f));
  // HUD text: 90 reference pixels = 30 window pixels high, in the top-left corner over the sky.
  GameObject* hud = Element("Speed", 30, 30, 900, 150);
  Label* label = hud->Add<Label>();
  label->fontSize = 90;
  label->bold = true;
  label->alignment = TextAlign::Left;
  label->color = Color::FromBytes(20, 20, 30);
  label->SetText("Speed 42 km/h");

  Pixels with = Capture();
  double mean = 0, var = 0;
  with.Stats(0, 0, kW, kH, mean, var);
  EXPECT_GT(mean, 10) << "blank frame";
  EXPECT_GT(var, 100) << "uniform frame";
  // Shapes are shaded: the ground and the coral box do not share a colour.
  EXPECT_NE(with.ColorAt(kW / 2, kH - 5), with.ColorAt(kW / 2, 5));

  label->SetText("");
  Pixels without = Capture();
  // The text's rectangle (10..310 x 10..60 window pixels) changes where glyphs are drawn, and nowhere else.
  int inText = with.CountDiffering(without, 10, 10, 310, 60);
  int elsewhere = with.CountDiffering(without, 0, 80, kW, kH);
  EXPECT_GT(inText, 300);
  EXPECT_EQ(elsewhere, 0);

  label->SetText("Speed 42 km/h");
  engine.RunFrames(1);
  std::string path = ::testing::TempDir() + "/gl_scene.png";
  ASSERT_TRUE(renderer->SaveScreenshot(path));
  std::ifstream f(path, std::ios::binary);
  char sig[8] = {};
  f.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  if (!getenv("FF_KEEP_SHOTS")) std::remove(path.c_str());
}

TEST_F(GlTest, DayAndNightSkiesGiveDifferentPixels) {
  RenderSettings* rs =
      BuildScene(Color::FromBytes(60, 130, 220), Color::FromBytes(200, 230, 250), Color(0.55f, 0.6f, 0.65f));
  Pixels day = Capture();
  rs->skyMaterial =
      Material::Sky(Color::FromBytes(8, 10, 35), Color::FromBytes(40, 45, 90), Color::FromBytes(10, 20, 15));
  rs->ambientSkyColor = Color(0.15f, 0.17f, 0.3f);
  Pixels night = Capture();
  double dayMean, nightMean, v;
  day.Stats(0, 0, kW, kH / 5, dayMean, v);
  night.Stats(0, 0, kW, kH / 5, nightMean, v);
  EXPECT_GT(dayMean, nightMean + 60);
  // The ground is lit by the ambient sky colour too.
  day.Stats(0, kH * 4 / 5, kW, kH, dayMean, v);
  night.Stats(0, kH * 4 / 5, kW, kH, nightMean, v);
  EXPECT_GT(dayMean, nightMean + 10);
}

// A see-through surface with nothing but sky behind it still shows over the sky.
TEST_F(GlTest, SeeThroughSurfacesShowAgainstTheSky) {
  BuildScene(Color::FromBytes(60, 130, 220), Color::FromBytes(200, 230, 250), Color(0.5f, 0.55f, 0.6f));
  GameObject* cam = engine.FindByPath("Main Camera");
  ASSERT_NE(cam, nullptr);
  cam->transform().LookAt({0, 8, 0});  // up into the sky, above the ground and the shapes
  Pixels sky = Capture();
  auto glass = Material::Unlit(Color(1, 0, 0, 0.5f));
  glass->transparent = true;
  GameObject* pane = GameObject::Create("Pane");
  pane->transform().SetPosition(cam->transform().Position() + cam->transform().Forward() * 4);
  pane->Add<MeshRenderer>(Mesh::Box({2, 2, 2}), glass);
  Pixels through = Capture();
  Color before = sky.ColorAt(kW / 2, kH / 2), after = through.ColorAt(kW / 2, kH / 2);
  EXPECT_GT(after.r, before.r + 0.1f);
  EXPECT_LT(after.b, before.b - 0.2f);
}

TEST_F(GlTest, IdenticalMeshesAreDrawnInOneInstancedCall) {
  BuildScene(Color(0.3f, 0.5f, 0.9f), Color(0.8f, 0.9f, 1), Color(0.5f, 0.5f, 0.5f));
  auto box = Mesh::Box({0.3f, 0.3f, 0.3f});
  auto mat = Material::Lit(Color(1, 1, 0));
  for (int i = 0; i < 200; ++i) {
    GameObject* g = GameObject::Create("Crate");
    g->transform().SetPosition({float(i % 20) * 0.4f - 4, 0.15f, float(i / 20) * 0.4f});
    g->Add<MeshRenderer>(box, mat);
  }
  engine.RunFrames(1);
  // Ground, box, ball, cone, 200 crates (three instances of a box repeated 64 times, then the 8 left), sky,
  // and the picture put on the window.
  EXPECT_EQ(renderer->LastFrame().opaque.size(), 204u);
  EXPECT_EQ(backend->LastDrawCalls(), 8);
}

// Many objects of a few meshes and materials, drawn in runs from repeated copies, give the very pixels of the
// same objects drawn one at a time (each with a material of its own): every object in its own place, turn,
// size and light, the leftovers after the whole repeats included, and see-through objects blended back to
// front, their overlaps in the same order.
TEST_F(GlTest, RunsDrawnFromRepeatedCopiesMatchObjectsDrawnOneByOne) {
  BuildScene(Color(0.3f, 0.5f, 0.9f), Color(0.8f, 0.9f, 1), Color(0.5f, 0.5f, 0.5f))->fog = true;
  auto flat = Material::Lit(Color::FromBytes(255, 112, 67));
  auto smooth = Material::Lit(Color::FromBytes(120, 200, 255));
  smooth->flatShading = false;
  auto glass = Material::Unlit(Color(1, 1, 1, 0.45f));
  glass->transparent = true;
  // A box whose faces have colours of their own, so the order of two overlapping ones shows.
  auto rainbow = std::make_shared<Mesh>(*Mesh::Box({0.8f, 0.8f, 0.8f}));
  for (size_t i = 0; i < rainbow->vertices.size(); ++i)
    rainbow->vertices[i].color = Color(float(i / 4 % 2), float(i / 8 % 2), float(i / 4 % 3) * 0.5f);
  struct Kind {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;
    int count;
  };
  const Kind kinds[] = {
      {Mesh::Box({0.3f, 0.3f, 0.3f}), flat, 150}, {Mesh::Sphere(0.2f), smooth, 37}, {rainbow, glass, 30}};
  for (const Kind& k : kinds)
    for (int i = 0; i < k.count; ++i) {
      GameObject* g = GameObject::Create("Thing");
      const bool seeThrough = k.material->transparent;
      // See-through boxes in a slanted column towards the camera, each in front of the last.
      g->transform().SetPosition(seeThrough ? Vec3(float(i % 3) * 0.3f - 0.3f, 1.5f, float(i) * 0.25f - 4)
                                            : Vec3(float(i % 15) * 0.5f - 3.5f, 0.3f + float(k.count % 2),
                                                   float(i / 15) * 0.5f - 1));
      g->transform().SetLocalEuler({float(i * 7 % 40), float(i * 23 % 360), 0});
      g->transform().SetLocalScale(Vec3::One() * (0.8f + 0.05f * float(i % 7)));
      g->Add<MeshRenderer>(k.mesh, k.material);
    }
  Pixels runs = Capture();
  const int runCalls = backend->LastDrawCalls();
  int objects = 0;
  for (MeshRenderer* mr : engine.FindAll<MeshRenderer>()) {
    mr->material = std::make_shared<Material>(*mr->material);
    ++objects;
  }
  Pixels single = Capture();
  EXPECT_GT(backend->LastDrawCalls(), objects);
  EXPECT_LT(runCalls, 20);
  EXPECT_EQ(runs.CountDiffering(single, 0, 0, kW, kH, 0), 0);
  double mean = 0, var = 0;
  runs.Stats(kW / 2 - 60, 0, kW / 2 + 60, kH / 2, mean, var);
  EXPECT_GT(var, 100) << "the see-through column should show its coloured faces";
}

class GlDepthWindowTest : public GlTest {
 protected:
  bool WindowDepth() const override { return true; }
};

// Into a window with a depth buffer a full-scale picture is drawn straight, a reduced or anti-aliased one
// through its own frame buffer and one more call that puts it on the window.
TEST_F(GlDepthWindowTest, OnlyAFullScalePictureGoesStraightIntoTheWindow) {
  BuildScene(Color(0.3f, 0.5f, 0.9f), Color(0.8f, 0.9f, 1), Color(0.5f, 0.5f, 0.5f));
  engine.RunFrames(1);
  const int full = backend->LastDrawCalls();
  RenderQuality half;
  half.renderScale = 0.5f;
  renderer->SetQuality(half);
  engine.RunFrames(1);
  EXPECT_EQ(backend->LastDrawCalls(), full + 1);
  renderer->SetQuality(RenderQuality());
  engine.RunFrames(1);
  EXPECT_EQ(backend->LastDrawCalls(), full);
  // Anti-aliasing at full scale goes through the picture's own frame buffer too.
  for (auto aa : {RenderQuality::AntiAliasing::EdgeFilter, RenderQuality::AntiAliasing::Multisample}) {
    RenderQuality smoothed;
    smoothed.antiAliasing = aa;
    renderer->SetQuality(smoothed);
    engine.RunFrames(1);
    EXPECT_EQ(backend->LastDrawCalls(), full + 1);
  }
}

// A faceted copy shares the corners its triangles have in common, face normal included: a box's two
// triangles per side share two corners, while the corners of a side stay apart from those of the next
// side.
TEST_F(GlTest, FacetedCopiesShareTheCornersOfEachFace) {
  GlFunctions gl;
  std::string missing;
  ASSERT_TRUE(gl.Load(&missing)) << missing;
  TtfFonts fonts;
  GlResourceCache cache(gl, fonts);
  struct Case {
    const char* name;
    std::shared_ptr<const Mesh> mesh;
    GLsizei vertices, indices;
  };
  auto fan = std::make_shared<Mesh>();
  // A flat square of four triangles around its centre, all facing up: five corners.
  for (Vec3 p : {Vec3(0, 0, 0), Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(1, 0, 1), Vec3(-1, 0, 1)})
    fan->vertices.push_back({p, Vec3::Up(), {0, 0}, Color::White()});
  fan->indices = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4};
  fan->RecalculateBounds();
  const Case cases[] = {{"box", Mesh::Box(), 24, 36}, {"fan", fan, 5, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GlResourceCache::Mesh& g = cache.MeshFor(*c.mesh, true);
    EXPECT_EQ(g.count, c.indices);
    EXPECT_EQ(g.vertices, c.vertices);
  }
}

// A repeated copy holds as many repeats as the objects need, rounded up to a power of two and within the
// vertex budget, each repeat the plain copy's size; a mesh too big to repeat twice stays the plain copy, and
// a later, longer run grows the copy.
TEST_F(GlTest, RepeatedCopiesHoldTheRepeatsARunNeedsWithinTheirBudget) {
  GlFunctions gl;
  std::string missing;
  ASSERT_TRUE(gl.Load(&missing)) << missing;
  TtfFonts fonts;
  GlResourceCache cache(gl, fonts);
  auto box = Mesh::Box();
  auto big = Mesh::Sphere(1, 40, 40);
  ASSERT_GT(cache.MeshFor(*big).vertices * 2, GlResourceCache::kRepeatedVertices);
  struct Case {
    const char* name;
    const Mesh* mesh;
    bool faceted;
    size_t objects;
    int repeats;
  };
  const Case cases[] = {
      {"one box", box.get(), true, 1, 1},         {"three boxes", box.get(), true, 3, 4},
      {"many boxes", box.get(), true, 8000, 64},  {"back to fewer", box.get(), true, 5, 64},
      {"smooth boxes", box.get(), false, 20, 32}, {"big sphere", big.get(), false, 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GlResourceCache::Mesh& plain = cache.MeshFor(*c.mesh, c.faceted);
    const GlResourceCache::Mesh& g = cache.RepeatedFor(*c.mesh, c.faceted, c.objects);
    EXPECT_EQ(g.repeats, c.repeats);
    EXPECT_EQ(g.count, plain.count);
    EXPECT_EQ(g.vertices, plain.vertices);
    EXPECT_LE(g.vertices * g.repeats, std::max(GlResourceCache::kRepeatedVertices, plain.vertices));
  }
}

// Flat lighting follows the true face of each triangle: shared corners, their stored normals and a
// stretched, turned model must not change it. The reference is the same surface with the model's transform
// baked into its vertices, each triangle with corners of its own and its face normal.
TEST_F(GlTest, FlatShadedFacesAreLitByTheirTrueFaceNormal) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag(Tags::kMainCamera);
  cam->transform().SetPosition({0, 2.5f, -6});
  cam->transform().LookAt({0, 0, 0});
  cam->Add<Camera>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetLocalEuler({35, 60, 0});
  sun->Add<Light>();
  GameObject* env = GameObject::Create("Environment");
  env->Add<RenderSettings>()->ambientSkyColor = Color(0.3f, 0.3f, 0.35f);

  // A sphere whose corners are shared and whose stored normals all point up.
  Mesh shared = *Mesh::Sphere(1.0f, 6, 10);
  std::vector<MeshVertex> corners;
  for (uint32_t& i : shared.indices) {
    const Vec3 p = shared.vertices[i].position;
    auto same = std::find_if(corners.begin(), corners.end(),
                             [&](const MeshVertex& v) { return (v.position - p).SqrLength() < 1e-10f; });
    if (same == corners.end()) same = corners.insert(corners.end(), {p, Vec3::Up(), {}, Color::White()});
    i = uint32_t(same - corners.begin());
  }
  shared.vertices = corners;
  shared.RecalculateBounds();
  ASSERT_LT(shared.vertices.size(), shared.indices.size() / 2) << "corners are not shared";

  const Vec3 scale(1.6f, 0.5f, 1.0f);
  const Quat turn = Quat::Euler(20, 35, 10);
  Mesh baked;
  for (size_t i = 0; i + 2 < shared.indices.size(); i += 3) {
    Vec3 p[3];
    for (int k = 0; k < 3; ++k)
      p[k] = turn * Vec3::Scale(shared.vertices[shared.indices[i + k]].position, scale);
    Vec3 n = Vec3::Cross(p[1] - p[0], p[2] - p[0]).Normalized();
    for (int k = 0; k < 3; ++k) {
      baked.indices.push_back(uint32_t(baked.vertices.size()));
      baked.vertices.push_back({p[k], n, {}, Color::White()});
    }
  }
  baked.RecalculateBounds();

  auto material = Material::Lit(Color::FromBytes(230, 160, 90));
  GameObject* ball = GameObject::Create("Ball");
  ball->transform().SetLocalRotation(turn);
  ball->transform().SetLocalScale(scale);
  auto* drawn = ball->Add<MeshRenderer>(std::make_shared<const Mesh>(shared), material);
  Pixels stretched = Capture();
  drawn->mesh = std::make_shared<const Mesh>(baked);
  ball->transform().SetLocalRotation(Quat::Identity());
  ball->transform().SetLocalScale(Vec3::One());
  Pixels reference = Capture();

  double mean = 0, var = 0;
  reference.Stats(kW / 2 - 40, kH / 2 - 40, kW / 2 + 40, kH / 2 + 40, mean, var);
  ASSERT_GT(var, 20) << "the faces should differ in light";
  // Only pixels on triangle edges may land on the other side.
  EXPECT_LT(stretched.CountDiffering(reference, 0, 0, kW, kH, 12), kW * kH / 400);
}

// Ground seen from 2 m up: each row of pixels looks at ground a known distance away, which fixes how much
// fog covers it.
TEST_F(GlTest, FogCoversTheGroundByItsDistanceFromTheCamera) {
  struct Case {
    const char* name;
    float start, end, density;
    double (*share)(double distance);
  };
  const Case cases[] = {
      {"linear", 5, 30, 0, [](double d) { return std::clamp((d - 5) / 25, 0.0, 1.0); }},
      {"exponential squared", 0, 0, 0.06f, [](double d) { return 1 - std::exp(-(d * 0.06) * (d * 0.06)); }},
  };
  const Vec3 eye(0, 2, 0), target(0, 0, 10);
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag(Tags::kMainCamera);
  camObj->transform().SetPosition(eye);
  camObj->transform().LookAt(target);
  Camera* cam = camObj->Add<Camera>();
  GameObject::Create("Ground")->Add<MeshRenderer>(Mesh::Plane(800, 800), Material::Unlit(Color::White()));
  RenderSettings* rs = GameObject::Create("Environment")->Add<RenderSettings>();
  rs->fogColor = Color(1, 0, 0);

  // The view ray of a pixel row's centre, and how far along it the ground is.
  const Vec3 fwd = (target - eye).Normalized(),
             up = Vec3::Cross(fwd, Vec3::Cross(Vec3::Up(), fwd)).Normalized();
  const double tanHalf = std::tan(cam->fieldOfView * 0.5 * 3.14159265358979 / 180);
  auto groundDistance = [&](int row) {
    double ndcY = 1 - 2 * (row + 0.5) / kH;
    Vec3 dir = fwd + up * float(ndcY * tanHalf);
    return dir.y < 0 ? double(eye.y / -dir.y * dir.Length()) : 1e9;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rs->fogStart = c.start, rs->fogEnd = c.end, rs->fogDensity = c.density;
    Pixels p = Capture();
    int checked = 0;
    for (int row = kH - 1; row > 0; row -= 12) {
      double d = groundDistance(row);
      if (d > 200) break;
      // White ground turns red: green falls from 255 to 0 with the fog's share.
      EXPECT_NEAR(p.At(kW / 2, row)[1], 255 * (1 - c.share(d)), 6) << "row " << row << " at " << d << " m";
      ++checked;
    }
    EXPECT_GT(checked, 10);
  }
}

// Below full scale the 3D picture is drawn small and stretched over the whole window, the right way up,
// smoothly or in sharp blocks; the UI is drawn at the window's own size over it, exactly as at full scale.
TEST_F(GlTest, AReducedRenderScaleStretchesTheSceneOverTheWindowAndKeepsTheUiSharp) {
  BuildScene(Color::FromBytes(60, 130, 220), Color::FromBytes(200, 230, 250), Color(0.5f, 0.55f, 0.6f));
  // A dark panel with text in the top-left corner: 60..660 x 60..300 reference = 20..220 x 20..100 window.
  GameObject* panel = Element("Panel", 60, 60, 600, 240);
  panel->Add<Image>()->color = Color::FromBytes(30, 35, 50);
  GameObject* text = Element("Text", 60, 60, 600, 240);
  Label* label = text->Add<Label>();
  label->fontSize = 90;
  label->color = Color::White();
  label->SetText("Sharp 42");
  Pixels full = Capture();

  for (bool smooth : {true, false}) {
    SCOPED_TRACE(smooth ? "smooth" : "sharp");
    RenderQuality half;
    half.renderScale = 0.5f;
    half.smoothUpscale = smooth;
    renderer->SetQuality(half);
    Pixels scaled = Capture();

    EXPECT_EQ(scaled.CountDiffering(full, 20, 20, 220, 100, 0), 0) << "the UI changed with the render scale";
    // Every part of the window shows the same part of the scene as at full scale.
    const int cols = 4, rows = 4;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        int x0 = c * kW / cols, y0 = r * kH / rows, x1 = x0 + kW / cols, y1 = y0 + kH / rows;
        if (x0 < 220 && y0 < 100) continue;  // the panel
        double a, b, v;
        full.Stats(x0, y0, x1, y1, a, v);
        scaled.Stats(x0, y0, x1, y1, b, v);
        EXPECT_NEAR(a, b, 6) << "region " << c << "," << r;
      }
    // Sharp: each drawn pixel is a 2x2 block of one colour; smooth: edges blend across blocks.
    int mixedBlocks = 0;
    for (int y = 120; y + 1 < kH; y += 2)
      for (int x = 0; x + 1 < kW; x += 2)
        mixedBlocks += std::memcmp(scaled.At(x, y), scaled.At(x + 1, y), 3) ||
                       std::memcmp(scaled.At(x, y), scaled.At(x, y + 1), 3) ||
                       std::memcmp(scaled.At(x, y), scaled.At(x + 1, y + 1), 3);
    if (smooth)
      EXPECT_GT(mixedBlocks, 100);
    else
      EXPECT_EQ(mixedBlocks, 0);
  }
}

// A white square turned on a black background, unlit and without fog, with a panel of the UI over a corner.
// Without anti-aliasing its slanted edges are stair steps of the two colours; the filter and multisampling
// give the pixels along them in-between colours, in the screenshot as in the window, and leave the UI alone.
TEST_F(GlTest, AntiAliasingSmoothsSlantedEdgesAndLeavesTheUiAlone) {
  GameObject* env = GameObject::Create("Environment");
  env->Add<RenderSettings>()->fog = false;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag(Tags::kMainCamera);
  cam->transform().SetPosition({0, 0, -10});
  cam->transform().LookAt({0, 0, 0});
  cam->Add<Camera>()->clearColor = Color::Black();
  GameObject* square = GameObject::Create("Square");
  square->transform().SetLocalEuler({0, 0, 17});
  square->transform().SetLocalScale({4, 4, 0.1f});
  square->Add<MeshRenderer>(Mesh::Box(), Material::Unlit(Color::White()));
  GameObject* panel = Element("Panel", 60, 60, 300, 150);
  panel->Add<Image>()->color = Color::FromBytes(30, 90, 200);

  // Pixels of the 3D picture (outside the panel) that are neither black nor white.
  auto inBetween = [](const Pixels& p) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (x < 130 && y < 80) continue;
        int g = p.At(x, y)[1];
        n += g > 16 && g < 240;
      }
    return n;
  };
  using AA = RenderQuality::AntiAliasing;
  struct Case {
    const char* name;
    AA aa;
    float scale;
    bool smoothed;
  };
  const Case cases[] = {
      {"none", AA::None, 1, false},
      {"filter", AA::EdgeFilter, 1, true},
      {"multisampling", AA::Multisample, 1, true},
      {"filter on a picture at half scale", AA::EdgeFilter, 0.5f, true},
  };
  RenderQuality plain;
  renderer->SetQuality(plain);
  const Pixels reference = Capture();
  // The square's outline is some 900 pixels long.
  ASSERT_GT(
      reference.CountDiffering(Pixels{kW, kH, std::vector<uint8_t>(reference.rgba.size(), 0)}, 0, 0, kW, kH),
      20000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderQuality q;
    q.antiAliasing = c.aa;
    q.renderScale = c.scale;
    q.smoothUpscale = false;
    renderer->SetQuality(q);
    // The window's own frame first, then the screenshot of the same frame.
    engine.RunFrames(1);
    EXPECT_GT(backend->LastDrawCalls(), 0);
    Pixels p = Capture();
    if (c.smoothed)
      EXPECT_GT(inBetween(p), 300);
    else
      EXPECT_LT(inBetween(p), 20);
    EXPECT_EQ(p.CountDiffering(reference, 20, 20, 120, 70, 0), 0) << "the UI changed with the anti-aliasing";
    // Away from the edges the picture keeps its colours.
    EXPECT_EQ(p.CountDiffering(reference, kW / 2 - 40, kH / 2 - 40, kW / 2 + 40, kH / 2 + 40, 0), 0);
    EXPECT_EQ(p.CountDiffering(reference, kW - 60, kH - 60, kW, kH, 0), 0);
  }
}

TEST_F(GlTest, TheUiMeasuresTextWithTheRealFont) {
  // Narrow and wide letters measure differently with real glyphs; the approximate measurer gives both alike.
  const TextMeasurer& m = ui->Measurer();
  Vec2 narrow = m.Measure("iiii", 40, false), wide = m.Measure("WWWW", 40, false);
  EXPECT_LT(narrow.x * 2, wide.x);
  EXPECT_GT(m.Measure("WWWW", 40, true).x, wide.x * 0.99f);
  // Two lines are twice as high as one.
  EXPECT_NEAR(m.Measure("a\nb", 40, false).y, 2 * m.Measure("a", 40, false).y, 0.5f);
}

TEST_F(GlTest, AMeshWithBadIndicesIsSkippedWithAMessage) {
  BuildScene(Color(0.3f, 0.5f, 0.9f), Color(0.8f, 0.9f, 1), Color(0.5f, 0.5f, 0.5f));
  auto bad = std::make_shared<Mesh>(*Mesh::Box());
  bad->indices.back() = 100000;
  GameObject* g = GameObject::Create("Broken");
  g->transform().SetPosition({0, 1, -5});
  g->Add<MeshRenderer>(bad, Material::Lit(Color(1, 0, 1)));
  LogCapture log;
  Pixels p = Capture();
  engine.RunFrames(3);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Mesh not drawn"));
  // Nothing magenta on screen; the rest of the scene is there.
  int magenta = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t* px = p.At(x, y);
      magenta += px[0] > 150 && px[1] < 60 && px[2] > 150;
    }
  EXPECT_EQ(magenta, 0);
  double mean, var;
  p.Stats(0, 0, kW, kH, mean, var);
  EXPECT_GT(var, 100);
}

TEST_F(GlTest, ImageFillsShowOnlyTheirFilledPart) {
  struct Case {
    const char* name;
    FillMethod method;
    float amount;
    Vec2 filledPoint, emptyPoint;  // fractions of the image
  };
  const Case cases[] = {
      {"none", FillMethod::None, 0.3f, {0.9f, 0.9f}, {-1, -1}},
      {"horizontal half", FillMethod::Horizontal, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
      {"vertical half", FillMethod::Vertical, 0.5f, {0.5f, 0.75f}, {0.5f, 0.25f}},
      {"radial quarter", FillMethod::Radial, 0.25f, {0.75f, 0.25f}, {0.25f, 0.75f}},
      {"radial three quarters", FillMethod::Radial, 0.75f, {0.25f, 0.75f}, {0.25f, 0.25f}},
      {"empty", FillMethod::Horizontal, 0, {-1, -1}, {0.1f, 0.5f}},
  };
  // Image at 300..900 x 150..750 reference pixels = 100..300 x 50..250 window pixels.
  GameObject* g = Element("Bar", 300, 150, 600, 600);
  Image* img = g->Add<Image>();
  img->color = Color(1, 0, 0);
  auto red = [](const Pixels& p, Vec2 f) {
    const uint8_t* px = p.At(int(100 + f.x * 200), int(50 + f.y * 200));
    return px[0] > 200 && px[1] < 50 && px[2] < 50;
  };
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->SetFillAmount(c.amount);
    Pixels p = Capture();
    if (c.filledPoint.x >= 0) {
      EXPECT_TRUE(red(p, c.filledPoint)) << c.name;
    }
    if (c.emptyPoint.x >= 0) {
      EXPECT_FALSE(red(p, c.emptyPoint)) << c.name;
    }
  }
}

TEST_F(GlTest, ColourTagsColourTheirRunOnly) {
  GameObject* g = Element("Tagged", 30, 30, 1800, 200);
  Label* label = g->Add<Label>();
  label->fontSize = 120;
  label->bold = true;
  label->alignment = TextAlign::Left;
  label->color = Color::White();
  label->SetText("<#ff0000>MMMM</color>MMMM");
  Pixels p = Capture();
  int redLeft = 0, redRight = 0, whiteRight = 0;
  for (int y = 10; y < 77; ++y)
    for (int x = 10; x < 630; ++x) {
      const uint8_t* px = p.At(x, y);
      bool isRed = px[0] > 180 && px[1] < 60 && px[2] < 60;
      bool isWhite = px[0] > 200 && px[1] > 200 && px[2] > 200;
      if (x < 170) {
        redLeft += isRed;
      } else if (x > 200) {
        redRight += isRed;
        whiteRight += isWhite;
      }
    }
  EXPECT_GT(redLeft, 200);
  EXPECT_EQ(redRight, 0);
  EXPECT_GT(whiteRight, 200);
}

TEST_F(GlTest, AWrappedLabelIsMeasuredAndDrawnInTheLinesOfItsLayout) {
  GameObject* g = Element("Wrapped", 30, 30, 900, 900);
  Label* label = g->Add<Label>();
  label->fontSize = 90;
  label->bold = true;
  label->alignment = TextAlign::TopLeft;
  label->wrap = true;
  // With real glyphs narrow letters fit where wide ones break; approximate metrics would treat them alike.
  label->SetText("iiii iiii iiii iiii");
  EXPECT_EQ(label->Layout().lines.size(), 1u);
  label->SetText("WWWW WWWW WWWW WWWW");
  const size_t lines = label->Layout().lines.size();
  ASSERT_GE(lines, 2u);
  EXPECT_FLOAT_EQ(label->WrappedHeight(), float(lines) * ui->Measurer().LineHeight(90, true));
  for (const TextLine& l : label->Layout().lines) EXPECT_LE(l.width, 900.5f);

  // Bands of rows with glyphs: one per laid-out line, all inside the laid-out height (window pixels are a
  // third of reference pixels).
  Pixels p = Capture();
  int bands = 0, lastInk = -1;
  bool inBand = false;
  for (int y = 0; y < kH; ++y) {
    bool ink = false;
    for (int x = 0; x < kW && !ink; ++x) ink = p.At(x, y)[0] > 128;
    if (ink && !inBand) ++bands;
    if (ink) lastInk = y;
    inBand = ink;
  }
  EXPECT_EQ(bands, int(lines));
  EXPECT_LE(lastInk, 10 + label->WrappedHeight() / 3);
}

// Text is drawn at a whole pixel size, which is rarely the laid-out size times the window's scale: the ink of
// a label fitted to its text must still lie inside the laid-out box, centred when the label centres.
TEST_F(GlTest, TextInkStaysInsideTheWidthItWasLaidOutAt) {
  GameObject* g = Element("Fitted", 30, 30, 10, 10);
  Label* label = g->Add<Label>();
  label->bold = true;
  label->alignment = TextAlign::Center;
  label->resizeToFit = true;
  for (float size : {37.f, 40.f, 42.f, 44.f, 50.f, 55.f, 61.f}) {
    SCOPED_TRACE(size);
    label->fontSize = size;
    label->SetText("Stop next to the passenger to pick them up");
    Pixels p = Capture();
    const Rect box = ui->ReferenceRectOf(*g).Scaled(ui->ReferenceScale());
    int left = kW, right = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (p.At(x, y)[0] > 100) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, left) << "no text drawn";
    EXPECT_GE(left, std::floor(box.x) - 1);
    EXPECT_LE(right, std::ceil(box.Right()) + 1);
    EXPECT_NEAR(left - box.x, box.Right() - (right + 1), 2.5f) << "not centred";
  }
}

TEST_F(GlTest, AScreenOfSpritesAndLabelsDrawsInFewUiCallsWithEveryPictureInPlace) {
  // 30 cells of 320 x 216 reference pixels (106 x 72 window pixels): a sprite of its own on the top half
  // (red left, green right), a label of its own text on the bottom half.
  constexpr int kCols = 6, kRows = 5;
  std::vector<uint8_t> rgba(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* px = &rgba[size_t(y * 8 + x) * 4];
      px[0] = x < 4 ? 255 : 0, px[1] = x < 4 ? 0 : 255, px[2] = 0, px[3] = 255;
    }
  for (int i = 0; i < kCols * kRows; ++i) {
    float x = float(i % kCols) * 320, y = float(i / kCols) * 216;
    Element("Picture", x + 30, y + 12, 260, 90)->Add<Image>()->SetSprite(Sprite::Make("Half", 8, 8, rgba));
    Label* label = Element("Caption", x + 10, y + 114, 300, 90)->Add<Label>();
    label->fontSize = 60;
    label->bold = true;
    label->color = Color::White();
    label->SetText("Stop " + std::to_string(i + 1));
  }
  Pixels p = Capture();
  EXPECT_LE(backend->LastUiDrawCalls(), 2);
  for (int i = 0; i < kCols * kRows; ++i) {
    int x0 = (i % kCols) * 320 / 3, y0 = (i / kCols) * 216 / 3;
    const uint8_t* left = p.At(x0 + 10 + 22, y0 + 4 + 15);
    const uint8_t* right = p.At(x0 + 10 + 65, y0 + 4 + 15);
    EXPECT_TRUE(left[0] > 200 && left[1] < 50) << "cell " << i;
    EXPECT_TRUE(right[1] > 200 && right[0] < 50) << "cell " << i;
    int ink = 0;
    for (int y = y0 + 38; y < y0 + 68; ++y)
      for (int x = x0 + 3; x < x0 + 103; ++x) ink += p.At(x, y)[0] > 160 && p.At(x, y)[2] > 160;
    EXPECT_GT(ink, 40) << "cell " << i;
  }
}

// A nine-slice sprite's corners scale with the canvas the image is on, not with the window's default UI
// scale: on a canvas of half the reference size (twice the scale) the red left edge is twice as wide.
TEST_F(GlTest, NineSliceCornersScaleWithTheirOwnCanvas) {
  std::vector<uint8_t> rgba(64 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* px = &rgba[size_t(y * 64 + x) * 4];
      px[0] = x < 32 ? 255 : 0, px[1] = 0, px[2] = x < 32 ? 0 : 255, px[3] = 255;
    }
  auto sprite = Sprite::Make("Edges", 64, 8, rgba);
  sprite->sliceLeft = sprite->sliceRight = 32;
  GameObject* small = GameObject::Create("SmallCanvas");
  ff::Canvas* c = small->Add<ff::Canvas>();
  c->referenceWidth = 960;
  c->referenceHeight = 540;
  GameObject* g = GameObject::Create("Bar", &small->transform());
  g->Add<UIRect>()->SetAnchor({0, 0}).SetPivot({0, 0}).SetSize({600, 60}).SetPosition({0, 0});
  g->Add<Image>()->SetSprite(sprite);
  Pixels p = Capture();
  // 32 sprite pixels at 640 / 960 window pixels each: red to about x = 21, then the stretched middle.
  auto red = [&](int x) {
    const uint8_t* px = p.At(x, 20);
    return px[0] > 200 && px[2] < 50;
  };
  EXPECT_TRUE(red(4));
  EXPECT_TRUE(red(17)) << "the corner was drawn at the default UI scale";
  EXPECT_FALSE(red(26));
}

// A sprite drawn at its own size shows every texel as it is; the same sprite scaled up is filtered, so its
// edges between black and white texels blend.
TEST_F(GlTest, SpritesAtTheirOwnSizeKeepTheirTexelsAndScaledOnesAreFiltered) {
  std::vector<uint8_t> rgba(16 * 16 * 4);
  auto texel = [](int x, int y) -> uint8_t { return (x + y) % 2 ? 255 : 0; };
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* px = &rgba[size_t(y * 16 + x) * 4];
      px[0] = px[1] = px[2] = texel(x, y), px[3] = 255;
    }
  auto checker = Sprite::Make("Checker", 16, 16, rgba);
  // Reference pixels are a third of a window pixel here: 48 reference pixels draw 16 window pixels.
  Element("Own", 30, 30, 48, 48)->Add<Image>()->SetSprite(checker);
  Element("Scaled", 300, 30, 192, 192)->Add<Image>()->SetSprite(checker);
  Pixels p = Capture();
  int wrong = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) wrong += std::abs(int(p.At(10 + x, 10 + y)[0]) - texel(x, y)) > 2;
  EXPECT_EQ(wrong, 0) << "texels of the sprite drawn at its own size";
  int blended = 0;
  for (int y = 10; y < 74; ++y)
    for (int x = 100; x < 164; ++x) blended += p.At(x, y)[0] > 40 && p.At(x, y)[0] < 215;
  EXPECT_GT(blended, 64 * 64 / 4) << "the scaled sprite was not filtered";
}

TEST_F(GlTest, TextShownAgainAfterNewTextsRefilledTheAtlasLooksAsBefore) {
  // Between two showings of the fare, sixteen counters show new large texts for three frames: more than the
  // shared pages hold, so the page that kept the fare's text is reused while the text is still cached.
  Label* fare = Element("Fare", 30, 30, 1800, 300)->Add<Label>();
  fare->fontSize = 150;
  fare->bold = true;
  fare->color = Color::White();
  std::vector<Label*> counters;
  for (int i = 0; i < 16; ++i) {
    Label* c = Element("Counter", 0, 400, 1920, 600)->Add<Label>();
    c->fontSize = 960;
    c->color = Color::White();
    counters.push_back(c);
  }
  fare->SetText("Fare 42");
  const Pixels first = Capture();
  int next = 1000;
  for (int round = 0; round < 4; ++round) {
    fare->SetText("");
    for (int frame = 0; frame < 3; ++frame) {
      for (Label* c : counters) c->SetText(std::to_string(next++));
      engine.RunFrames(1);
    }
    for (Label* c : counters) c->SetText("");
    fare->SetText("Fare 42");
    Pixels again = Capture();
    ASSERT_EQ(first.CountDiffering(again, 0, 0, kW, kH, 0), 0) << "round " << round;
  }
}

// A sprite awaiting its pixels holds none and draws nothing, as a clear picture would; once they are put in
// it shows.
TEST_F(GlTest, ASpriteAwaitingItsPixelsDrawsNothingUntilTheyArePutIn) {
  const Pixels empty = Capture();
  auto sprite = Sprite::Make("Later", 4, 4);
  sprite->awaitingPixels = true;
  Element("Picture", 300, 300, 600, 300)->Add<Image>()->SetSprite(sprite);
  const Pixels waiting = Capture();
  EXPECT_EQ(empty.CountDiffering(waiting, 0, 0, kW, kH, 0), 0);
  sprite->pixels.assign(4 * 4 * 4, 255);
  sprite->awaitingPixels = false;
  sprite->MarkChanged();
  const Pixels shown = Capture();
  EXPECT_GT(empty.CountDiffering(shown, 100, 100, 300, 200), 190 * 90);
}

// An atlas page starts small and grows when a picture no longer fits. Pictures packed before the growth are
// drawn in that frame from the page's old texture, later from the grown one, and look the same in both.
TEST_F(GlTest, AnAtlasPageGrowsAsItFillsAndItsPicturesLookAsBefore) {
  Label* fare = Element("Fare", 30, 30, 1800, 300)->Add<Label>();
  fare->fontSize = 150;
  fare->bold = true;
  fare->color = Color::White();
  fare->SetText("Fare 42");
  const Pixels first = Capture();
  EXPECT_EQ(backend->AtlasPageSides(), std::vector<int>{512});

  // Twelve pictures of 200 x 200 texels hold more than a page of 512 x 512.
  std::vector<uint8_t> rgba(200 * 200 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4)
    rgba[i] = 40, rgba[i + 1] = 200, rgba[i + 2] = 90, rgba[i + 3] = 255;
  for (int i = 0; i < 12; ++i)
    Element("Tile", 30 + 150 * float(i), 600, 120, 120)
        ->Add<Image>()
        ->SetSprite(Sprite::Make("Tile", 200, 200, rgba));
  Pixels during;
  ASSERT_TRUE(renderer->CapturePixels(during.w, during.h, during.rgba));
  EXPECT_EQ(backend->AtlasPageSides(), std::vector<int>{1024});
  Pixels after = Capture();
  for (const Pixels* p : {&during, &after}) {
    EXPECT_EQ(first.CountDiffering(*p, 0, 0, kW, 110, 0), 0);
    for (int i = 0; i < 12; ++i) {
      const uint8_t* c = p->At((30 + 150 * i + 60) / 3, (600 + 60) / 3);
      EXPECT_TRUE(c[0] == 40 && c[1] == 200 && c[2] == 90)
          << "tile " << i << (p == &during ? " during" : " after");
    }
  }
}

TEST_F(GlTest, TextureOffsetScrollsTheTexture) {
  GameObject* cam = GameObject::Create("Cam");
  cam->transform().SetPosition({0, 10, 0});
  cam->transform().LookAt({0, 0, 0}, Vec3::Forward());
  cam->Add<Camera>();
  GameObject* plane = GameObject::Create("Water");
  auto mat = Material::Unlit(Color::White());
  mat->texture = Texture::Checker(64, 2, 0x0000FFFF, 0xFFFFFFFF);
  mat->texture->smooth = false;
  plane->Add<MeshRenderer>(Mesh::Plane(40, 40, 1), mat);
  Pixels a = Capture();
  mat->textureOffset = {0.5f, 0};
  Pixels b = Capture();
  EXPECT_GT(a.CountDiffering(b, 0, 0, kW, kH), kW * kH / 2);
}

TEST_F(GlTest, BenchReportsFramesAndTheRenderer) {
  BuildScene(Color(0.3f, 0.5f, 0.9f), Color(0.8f, 0.9f, 1), Color(0.5f, 0.5f, 0.5f));
  RenderBenchResult r = RenderBench::Run(engine, *renderer, 20, 2);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.frames, 20);
  EXPECT_LE(r.medianMs, r.p95Ms);
  EXPECT_LE(r.p95Ms, r.maxMs);
  EXPECT_NE(r.renderer.find("OpenGL"), std::string::npos);
  EXPECT_EQ(r.warmupFrames, 2);
  EXPECT_EQ(r.width, kW);
  EXPECT_EQ(r.height, kH);
  // A still scene draws the same every frame, so the averages are the last frame's own counts.
  const RenderFrame& last = renderer->LastFrame();
  int triangles = 0;
  for (const MeshDraw& d : last.opaque) triangles += d.mesh->TriangleCount();
  for (const MeshDraw& d : last.transparent) triangles += d.mesh->TriangleCount();
  EXPECT_GT(triangles, 2);
  EXPECT_DOUBLE_EQ(r.triangles, triangles + 2.0 * double(last.particles.size()));
  EXPECT_DOUBLE_EQ(r.drawn, last.considered - last.culled);
  EXPECT_DOUBLE_EQ(r.considered, last.considered);
  EXPECT_GE(r.drawCalls, 2);
  EXPECT_NE(RenderBench::Format(r).find(" triangles " + std::to_string(triangles) + " "), std::string::npos)
      << RenderBench::Format(r);
  EXPECT_EQ(RenderBench::Format(r).rfind("window " + std::to_string(kW) + "x" + std::to_string(kH) +
                                             " anti-aliasing none warm-up 2 frames 20 median ",
                                         0),
            0u)
      << RenderBench::Format(r);
}

TEST(GlNoDisplay, ReportsWhyInsteadOfCrashing) {
  struct Case {
    const char* driver;
    bool unsetDisplay;
  };
  const Case cases[] = {{"nosuchdriver", false}, {"x11", true}};
  for (const Case& c : cases) {
    std::string oldDriver = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
    const char* d = getenv("DISPLAY");
    std::string oldDisplay = d ? d : "";
    setenv("SDL_VIDEODRIVER", c.driver, 1);
    if (c.unsetDisplay) unsetenv("DISPLAY");
    std::string error;
    auto gl = GlRenderBackend::Create(WindowOptions{}, &error);
    EXPECT_EQ(gl, nullptr) << c.driver;
    EXPECT_FALSE(error.empty()) << c.driver;
    setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
    if (d) setenv("DISPLAY", oldDisplay.c_str(), 1);
  }
  // And a renderer without its window carries on headless.
  Engine engine;
  Renderer* r = engine.AddSystem(std::make_unique<Renderer>());
  engine.RunFrames(2);
  EXPECT_FALSE(r->HasBackend());
}

}  // namespace
}  // namespace ff

namespace ff {
namespace {

class GlGameWindowTest : public GlTest {
 protected:
  int Width() const override { return 1280; }
  int Height() const override { return 720; }
};

// The UI's shortcuts (flat insides of white pictures, unblended where opaque, rings as their polygons, text
// cut to its ink, batches joined past items they do not overlap) give the picture the plain drawing gives,
// every picture textured over its whole quad in the list's order, in a window of the game's size. Tolerance:
// no value more than 4 levels in 255 apart and at most 1 in 200 of the window's values differing at all (a
// filtered read interpolated over other triangles rounds apart, most where a texture is stretched several
// times over); pictures drawn at their own size on whole pixels match exactly.
TEST_F(GlGameWindowTest, TheUiDrawnWithItsShortcutsMatchesThePlainDrawing) {
  // Colours in whole levels, as the content gives them: a colour halfway between two levels may round
  // either way whichever way it is drawn.
  GameObject* back = Element("Back", 0, 0, 1920, 1080);
  back->Add<Image>()->color = Color::FromBytes(51, 128, 77);
  const auto ring = SpriteMaker::Ring("ring", 128, 14), disc = SpriteMaker::Circle("disc", 128);
  const auto panel = SpriteMaker::RoundedRect("panel", 128, 128, 36, 10);
  const Color orange = Color::FromBytes(255, 153, 26), navy = Color::FromBytes(26, 51, 102);
  Color seeThrough = orange;
  seeThrough.a = 0.8f;
  // An image, by its rectangle in reference pixels.
  auto image = [&](GameObject* parent, float x, float y, float w, float h, std::shared_ptr<Sprite> sprite,
                   const Color& color) {
    GameObject* g = GameObject::Create("Picture", &parent->transform());
    g->Add<UIRect>()->SetAnchor({0, 0}).SetPivot({0, 0}).SetSize({w, h}).SetPosition({x, y});
    Image* img = g->Add<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    return img;
  };
  auto label = [&](GameObject* parent, float x, float y, const char* text, const Color& color) {
    GameObject* g = GameObject::Create("Caption", &parent->transform());
    g->Add<UIRect>()->SetAnchor({0, 0}).SetPivot({0, 0}).SetSize({600, 110}).SetPosition({x, y});
    Label* l = g->Add<Label>();
    l->fontSize = 72;
    l->bold = true;
    l->color = color;
    l->SetText(text);
  };
  struct Case {
    const char* name;
    std::function<void(GameObject*)> build;
    bool exact;  // every picture at its own size on whole pixels
  };
  const Case cases[] = {
      {"ring", [&](GameObject* p) { image(p, 300, 90, 381, 381, ring, seeThrough); }, false},
      {"small ring", [&](GameObject* p) { image(p, 300, 90, 96, 96, ring, seeThrough); }, false},
      {"ring swept a third",
       [&](GameObject* p) {
         Image* i = image(p, 300, 90, 381, 381, ring, orange);
         i->fillMethod = FillMethod::Radial;
         i->SetFillAmount(0.33f);
       },
       false},
      {"disc at its own size", [&](GameObject* p) { image(p, 300, 90, 192, 192, disc, orange); }, true},
      // 201, 61 in the window's pixels: the flat inside keeps to the rasteriser's 4x4 blocks.
      {"disc at its own size off the block grid",
       [&](GameObject* p) { image(p, 301.5f, 91.5f, 192, 192, disc, orange); }, true},
      {"big disc", [&](GameObject* p) { image(p, 300, 90, 900, 900, disc, orange); }, false},
      {"see-through disc", [&](GameObject* p) { image(p, 310, 95, 381, 381, disc, seeThrough); }, false},
      {"disc swept three quarters",
       [&](GameObject* p) {
         Image* i = image(p, 300, 90, 381, 381, disc, orange);
         i->fillMethod = FillMethod::Radial;
         i->SetFillAmount(0.75f);
       },
       false},
      {"rounded panels",
       [&](GameObject* p) {
         image(p, 100, 100, 700, 160, panel, orange);
         image(p, 100, 400, 1500, 500, panel, seeThrough);
         image(p, 1000, 100, 400, 200, panel, navy)->fillMethod = FillMethod::Horizontal;
       },
       false},
      {"overlapping cards",
       [&](GameObject* p) {
         // Each card lies over the one before; the last also over the first card's text.
         image(p, 100, 100, 800, 500, panel, orange);
         label(p, 150, 150, "Ticket", navy);
         image(p, 400, 300, 800, 500, panel, navy);
         image(p, 700, 500, 800, 500, panel, seeThrough);
         image(p, 120, 130, 300, 120, nullptr, Color::FromBytes(230, 230, 230));
       },
       false},
      {"text over panels",
       [&](GameObject* p) {
         image(p, 100, 100, 900, 200, panel, Color::White());
         label(p, 150, 140, "Level 16", navy);
         image(p, 1100, 100, 600, 600, disc, orange);
         label(p, 1150, 350, "40 km/h", Color::White());
         label(p, 100, 800, "earned $0", Color::White());
         image(p, 300, 780, 200, 150, panel, navy);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* group = Element("Case", 0, 0, 1920, 1080);
    c.build(group);
    backend->SetUiShortcuts(true);
    const Pixels shortcut = Capture();
    backend->SetUiShortcuts(false);
    const Pixels plain = Capture();
    group->SetActive(false);
    int differing = 0, worst = 0;
    for (size_t i = 0; i < plain.rgba.size(); ++i) {
      const int d = std::abs(int(plain.rgba[i]) - int(shortcut.rgba[i]));
      differing += d > 0;
      worst = std::max(worst, d);
    }
    EXPECT_LE(worst, c.exact ? 0 : 4) << differing << " values differ";
    EXPECT_LE(differing, int(plain.rgba.size() / 200)) << "worst " << worst;
  }
  backend->SetUiShortcuts(true);
}

// The way a picture is cut is kept from frame to frame; a picture whose pixels change is cut anew, so its
// once-white inside is not left drawn as plain colour.
TEST_F(GlGameWindowTest, APictureWhosePixelsChangeIsCutAnew) {
  const auto panel = SpriteMaker::RoundedRect("panel", 128, 128, 36, 10);
  GameObject* g = Element("Panel", 100, 100, 1500, 600);
  Image* img = g->Add<Image>();
  img->sprite = panel;
  img->color = Color::FromBytes(255, 153, 26);
  Capture();
  for (size_t i = 0; i < panel->pixels.size(); i += 4) panel->pixels[i + 1] = 0;  // white becomes magenta
  panel->MarkChanged();
  const Pixels shortcut = Capture();
  backend->SetUiShortcuts(false);
  const Pixels plain = Capture();
  backend->SetUiShortcuts(true);
  int worst = 0;
  for (size_t i = 0; i < plain.rgba.size(); ++i)
    worst = std::max(worst, std::abs(int(plain.rgba[i]) - int(shortcut.rgba[i])));
  EXPECT_LE(worst, 4);
}

}  // namespace
}  // namespace ff
