#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/common/ContentData.h"
#include "content/common/ParticlePresets.h"
#include "content/readers/QualitySets.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Tags.h"
#include "tests/support/TempDir.h"

namespace ff {
namespace {

const QualitySets& Shipped() {
  static const QualitySets sets = QualitySets::Load(ContentData::Path("quality.json"));
  return sets;
}

TEST(QualitySets, ShippedLevelsAreAutoThenLowMediumHigh) {
  const QualitySets& q = Shipped();
  EXPECT_EQ(q.LevelName(0), "Auto");
  EXPECT_EQ(q.LevelName(1), "Low");
  EXPECT_EQ(q.LevelName(2), "Medium");
  EXPECT_EQ(q.LevelName(3), "High");
  // A stored level the buttons never write counts as Auto.
  EXPECT_EQ(q.LevelName(7), "Auto");
  EXPECT_EQ(q.LevelName(-1), "Auto");
}

TEST(QualitySets, AutoPicksFromTheMachine) {
  struct Case {
    const char* name;
    QualitySets::Machine machine;
    int stored;
    const char* want;
  };
  const Case cases[] = {
      {"two cores on the software rasteriser", {true, 2, 1280 * 720}, 0, "Low"},
      {"a large window on the software rasteriser", {true, 15, 2560LL * 1440}, 0, "Low"},
      {"many cores, ordinary window, software", {true, 15, 1280 * 720}, 0, "High"},
      {"a graphics card with two cores", {false, 2, 2560LL * 1440}, 0, "High"},
      {"a fixed level ignores the machine", {true, 2, 1280 * 720}, 3, "High"},
      {"a stored level beyond the sets is Auto", {true, 2, 1280 * 720}, 9, "Low"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shipped().Resolve(c.stored, c.machine).name, c.want);
  }
}

TEST(QualitySets, ProbeKnowsTheSoftwareRasteriserAndTheThreadLimit) {
  setenv("LP_NUM_THREADS", "2", 1);
  QualitySets::Machine m = QualitySets::Probe("llvmpipe (LLVM 15.0.6, 256 bits) (OpenGL 4.5)", 1280, 720);
  unsetenv("LP_NUM_THREADS");
  EXPECT_TRUE(m.softwareRasteriser);
  EXPECT_LE(m.cores, 2);
  EXPECT_EQ(m.pixels, 1280 * 720);
  EXPECT_FALSE(QualitySets::Probe("Some Graphics Card (OpenGL 4.6)", 1, 1).softwareRasteriser);
  // A browser's software renderer, by the name its debug-renderer extension gives.
  EXPECT_TRUE(
      QualitySets::Probe("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), "
                         "SwiftShader driver) (OpenGL OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium)))",
                         844, 390)
          .softwareRasteriser);
}

TEST(QualitySets, ABrokenFileKeepsTheBuiltInSets) {
  QualitySets q = QualitySets::Load("/nonexistent/quality.json");
  ASSERT_EQ(q.sets.size(), 3u);
  EXPECT_EQ(q.Resolve(0, {true, 2, 100}).name, "Low");
}

// Each set names its anti-aliasing for a graphics card and for the software rasteriser; a name the renderer
// does not know is reported and leaves the default (none).
TEST(QualitySets, AntiAliasingIsReadPerSetAndPerKindOfRasteriser) {
  testing::TempDir dir;
  testing::TempDir::Write(dir.File("quality.json"), R"({"sets": [
      {"name": "Plain"},
      {"name": "Soft", "antiAliasing": "filter", "softwareAntiAliasing": "filter"},
      {"name": "Fine", "antiAliasing": "msaa8", "softwareAntiAliasing": "msaa2"},
      {"name": "Odd", "antiAliasing": "msaa3x", "softwareAntiAliasing": "msaa64"}],
    "auto": {"cheap": "Plain", "software": "Soft", "hardware": "Fine", "cheapWindowPixels": 2073600}})");
  const QualitySets q = QualitySets::Load(dir.File("quality.json"));
  ASSERT_EQ(q.sets.size(), 4u);
  using AA = RenderQuality::AntiAliasing;
  struct Case {
    int level;
    bool software;
    AA want;
    int samples;
  };
  const Case cases[] = {
      {1, false, AA::None, 0},      {1, true, AA::None, 0},         {2, false, AA::EdgeFilter, 0},
      {2, true, AA::EdgeFilter, 0}, {3, false, AA::Multisample, 8}, {3, true, AA::Multisample, 2},
      {4, false, AA::None, 0},      {4, true, AA::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(q.LevelName(c.level) + (c.software ? " software" : " graphics card"));
    RenderQuality r = q.Resolve(c.level, {c.software, 8, 1280 * 720});
    EXPECT_EQ(r.antiAliasing, c.want);
    if (c.want == AA::Multisample) {
      EXPECT_EQ(r.multisamples, c.samples);
    }
  }
}

// Auto on a large window keeps a sharp picture: the set it picks draws without the edge filter there, and
// with it on an ordinary window. Multisampling blurs nothing and stays.
TEST(QualitySets, AutoOnALargeWindowDrawsWithoutTheEdgeFilter) {
  QualitySets q = QualitySets::BuiltIn();
  q.cheap = q.software = "Medium";
  q.hardware = "High";
  using AA = RenderQuality::AntiAliasing;
  q.sets[1].softwareAntiAliasing = AA::EdgeFilter;
  EXPECT_EQ(q.Resolve(0, {true, 8, 1280 * 720}).antiAliasing, AA::EdgeFilter);
  EXPECT_EQ(q.Resolve(0, {true, 8, 2560LL * 1440}).antiAliasing, AA::None);
  EXPECT_EQ(q.Resolve(0, {false, 8, 2560LL * 1440}).antiAliasing, AA::Multisample);
  // A set the player picked keeps what it asks for.
  EXPECT_EQ(q.Resolve(2, {true, 8, 2560LL * 1440}).antiAliasing, AA::EdgeFilter);
  // The shipped Auto on this kind of machine: a large window gets the cheap set, which has none.
  EXPECT_EQ(Shipped().Resolve(0, {true, 15, 2560LL * 1440}).antiAliasing, AA::None);
}

// What the renderer hands its backend for a small park corner: ground, a hut near the camera and one far
// away, a car with its shadow, and a burst of sparks, in fog.
struct Drawn {
  float renderScale;
  bool smoothUpscale;
  int opaque, shadows, particles;
  float fogEnd;
};

Drawn DrawAt(const RenderQuality& quality) {
  Engine engine;
  auto* renderer = engine.AddSystem(std::make_unique<Renderer>());
  renderer->SetQuality(quality);
  GameObject* env = GameObject::Create("Environment");
  env->Add<RenderSettings>()->fogEnd = 300;
  GameObject* cam = GameObject::Create("Camera");
  cam->SetTag(Tags::kMainCamera);
  cam->transform().SetPosition({0, 3, -8});
  auto* c = cam->Add<Camera>();
  c->isMain = true;
  c->farClip = 500;
  auto grass = Material::Lit(Color(0.4f, 0.7f, 0.3f));
  GameObject::Create("Ground")->Add<MeshRenderer>(Mesh::Plane(600, 600), grass);
  for (float z : {10.0f, 200.0f}) {
    GameObject* hut = GameObject::Create("Hut");
    hut->transform().SetPosition({0, 1, z});
    hut->Add<MeshRenderer>(Mesh::Box(), Material::Lit(Color(0.9f, 0.5f, 0.3f)));
  }
  GameObject* car = GameObject::Create("Car");
  car->transform().SetPosition({2, 0, 5});
  car->Add<BlobShadow>();
  GameObject* sparks = GameObject::Create("Sparks");
  sparks->transform().SetPosition({0, 1, 6});
  auto* e = sparks->Add<ParticleEmitter>(ParticlePresets::Named("Sparks"));
  e->gravity = Vec3::Zero();
  engine.RunFrames(1);
  e->Emit(60);
  RenderFrame f;
  renderer->BuildFrame(1280, 720, f);
  int shadows = 0;
  for (const MeshDraw& d : f.transparent) shadows += d.material->kind == Material::Kind::Unlit;
  return {f.renderScale, f.smoothUpscale, int(f.opaque.size()), shadows, int(f.particles.size()), f.fogEnd};
}

TEST(QualitySets, EachLevelChangesWhatIsDrawn) {
  const QualitySets& q = Shipped();
  Drawn low = DrawAt(*q.Named("Low")), medium = DrawAt(*q.Named("Medium")), high = DrawAt(*q.Named("High"));
  // High draws everything the scene holds.
  EXPECT_EQ(high.renderScale, 1);
  EXPECT_EQ(high.opaque, 3);
  EXPECT_EQ(high.shadows, 1);
  EXPECT_EQ(high.particles, 60);
  EXPECT_EQ(high.fogEnd, 300);
  // Each cheaper level draws fewer pixels, fewer particles and nearer fog; Low also leaves out the far hut
  // and the shadows.
  EXPECT_LT(medium.renderScale, high.renderScale);
  EXPECT_LT(low.renderScale, medium.renderScale);
  EXPECT_LT(medium.particles, high.particles);
  EXPECT_LT(low.particles, medium.particles);
  EXPECT_LT(medium.fogEnd, high.fogEnd);
  EXPECT_LT(low.fogEnd, medium.fogEnd);
  EXPECT_EQ(low.opaque, 2);
  EXPECT_EQ(low.shadows, 0);
  // Both smaller pictures are stretched sharply: on the software rasteriser a smooth stretch of the whole
  // window costs more than Medium's smaller picture saves, which made Medium dearer than High.
  EXPECT_FALSE(medium.smoothUpscale);
  EXPECT_FALSE(low.smoothUpscale);
}

// A window whose drawable has several pixels per point, as a phone's browser gives.
class DenseScreen : public RenderBackend {
 public:
  explicit DenseScreen(float ratio) : ratio_(ratio) {}
  void DrawableSize(int& w, int& h) const override { w = 2532, h = 1170; }
  float PixelRatio() const override { return ratio_; }
  void Draw(const RenderFrame&) override {}
  bool Capture(const RenderFrame&, int&, int&, std::vector<uint8_t>&) override { return false; }
  std::string Description() const override { return "dense"; }

 private:
  float ratio_;
};

TEST(QualitySets, ADenseScreenDrawsThe3DPictureAtEachLevelsPixelRatioAtMost) {
  struct Case {
    const char* name;
    float ratio;
    float low, medium, high;  // the render scale drawn
  };
  const Case cases[] = {
      {"one pixel per point: as set", 1, 0.5f, 0.7f, 1},
      {"within every cap but Low's", 1.5f, 0.5f / 1.5f, 0.7f, 1},
      {"a phone at 3: no level's minimum crossed", 3, RenderQuality::kMinRenderScale, 0.35f, 2.0f / 3},
      {"a ratio that is not a number changes nothing", std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.7f,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float want[] = {c.low, c.medium, c.high};
    int i = 0;
    for (const char* level : {"Low", "Medium", "High"}) {
      Engine engine;
      auto* renderer = engine.AddSystem(std::make_unique<Renderer>());
      renderer->SetBackend(std::make_unique<DenseScreen>(c.ratio));
      renderer->SetQuality(*Shipped().Named(level));
      RenderFrame f;
      renderer->BuildFrame(2532, 1170, f);
      EXPECT_NEAR(f.renderScale, want[i++], 1e-5f) << level;
    }
  }
  // A set without a cap draws at the screen's full density.
  RenderQuality uncapped;
  uncapped.renderScale = 0.8f;
  EXPECT_FLOAT_EQ(uncapped.ScaleAt(3), 0.8f);
}

TEST(QualitySets, TheRendererAppliesTheQualityWhenEachSceneStarts) {
  Engine engine;
  auto* renderer = engine.AddSystem(std::make_unique<Renderer>());
  int stored = 1;
  renderer->qualityForScene = [&] { return Shipped().Resolve(stored, {}); };
  engine.RegisterScene(0, "Scene", [](Engine&) { GameObject::Create("Thing"); });
  ASSERT_TRUE(engine.LoadSceneNow("Scene"));
  EXPECT_EQ(renderer->Quality().name, "Low");
  // A new choice is stored only; it takes effect with the next scene.
  stored = 3;
  engine.RunFrames(2);
  EXPECT_EQ(renderer->Quality().name, "Low");
  ASSERT_TRUE(engine.LoadSceneNow("Scene"));
  EXPECT_EQ(renderer->Quality().name, "High");
}

}  // namespace
}  // namespace ff
