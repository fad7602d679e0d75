/*
 * Turns the live scene into a RenderFrame and passes it to the backend, once a frame through
 * Render or on demand for a capture. BuildFrame copies environment, light and UI first, then needs
 * a camera: mesh renderers are culled into per-part lists, joined and sorted, and blob shadows and
 * particles follow. The part, run and scratch lists are members reused from frame to frame, so two
 * BuildFrame calls on one renderer must not overlap. Draws hold raw mesh and material pointers, so
 * a frame is good only while those objects live.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Quat.h"
#include "engine/core/WorkerThreads.h"
#include "engine/os/CpuCount.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

// A point p is on the inner side when a*p.x + b*p.y + c*p.z + d is at least 0. Once normalised,
// that sum is the distance in world units, which SphereVisible compares with a radius.
struct Plane4 {
  float a, b, c, d;
};

// The six clip planes of a view-projection matrix, normalised, pointing inwards.
void FrustumPlanes(const Mat4& vp, Plane4 out[6]) {
  auto row = [&](int r, float s[4]) {
    for (int c = 0; c < 4; ++c) s[c] = vp.at(r, c);
  };
  float r0[4], r1[4], r2[4], r3[4];
  row(0, r0), row(1, r1), row(2, r2), row(3, r3);
  const float* rows[3] = {r0, r1, r2};
  for (int i = 0; i < 3; ++i) {
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. The left side
    // gives w + x >= 0, which is row 3 plus row 0; the right side gives row 3 minus row 0.
    out[2 * i] = {r3[0] + rows[i][0], r3[1] + rows[i][1], r3[2] + rows[i][2], r3[3] + rows[i][3]};
    out[2 * i + 1] = {r3[0] - rows[i][0], r3[1] - rows[i][1], r3[2] - rows[i][2], r3[3] - rows[i][3]};
  }
  for (int i = 0; i < 6; ++i) {
    float l = std::sqrt(out[i].a * out[i].a + out[i].b * out[i].b + out[i].c * out[i].c);
    if (l > 0) out[i] = {out[i].a / l, out[i].b / l, out[i].c / l, out[i].d / l};
  }
}

// Rejects a sphere only when it lies wholly outside one plane, so one just beyond a corner of the
// view may still pass. That costs a needless draw but does not lose a visible object.
bool SphereVisible(const Plane4 planes[6], const Vec3& c, float r) {
  for (int i = 0; i < 6; ++i)
    if (planes[i].a * c.x + planes[i].b * c.y + planes[i].c * c.z + planes[i].d < -r) return false;
  return true;
}

Color Scaled(const Color& c, float s) {
  return {c.r * s, c.g * s, c.b * s, c.a};
}

}  // namespace

void Renderer::BuildFrame(int width, int height, RenderFrame& f) {
  f.width = width;
  f.height = height;
  f.opaque.clear();
  f.transparent.clear();
  f.particles.clear();
  f.ui = nullptr;
  // The lists and counts are reset before the early return, so a reused frame shows nothing stale
  // when there is no engine or the size is zero. The other fields keep their old values then;
  // hasCamera tells whether the camera's can be used.
  f.considered = f.culled = 0;
  Engine* engine = Engine::CurrentOrNull();
  if (!engine || width <= 0 || height <= 0) {
    f.hasCamera = false;
    return;
  }

  const RenderSettings* rs = RenderSettings::Active();
  if (!rs) rs = &RenderSettings::Defaults();
  f.ambient = rs->ambientSkyColor;
  f.fog = rs->fog;
  f.fogColor = rs->fogColor;
  f.fogStart = rs->fogStart;
  f.fogEnd = rs->fogEnd;
  f.fogDensity = rs->fogDensity;
  f.renderScale = quality_.ScaleAt(backend_ ? backend_->PixelRatio() : 1.0f);
  f.smoothUpscale = quality_.smoothUpscale;
  f.antiAliasing = quality_.antiAliasing;
  f.multisamples = quality_.multisamples;
  // With fogScale 0.5, fog from 60 to 300 metres becomes 30 to 150, and a density of 0.01 becomes
  // 0.02 below.
  f.fogStart *= quality_.fogScale;
  f.fogEnd *= quality_.fogScale;
  // Exponential fog thickens as the distances shrink.
  if (f.fogDensity > 0) f.fogDensity /= quality_.fogScale;
  f.hasSky = rs->skyMaterial && rs->skyMaterial->kind == Material::Kind::Sky;
  if (f.hasSky) {
    f.skyTop = rs->skyMaterial->skyTop;
    f.skyHorizon = rs->skyMaterial->skyHorizon;
    f.skyBottom = rs->skyMaterial->skyBottom;
    if (rs->fogFollowsSky) f.fogColor = f.skyHorizon;
  }

  if (Light* light = Light::Main()) {
    f.lightDirection = light->transform().Forward().Normalized();
    // A negative intensity counts as 0, since it would otherwise subtract light.
    f.lightColor = Scaled(light->color, std::max(0.0f, light->intensity));
  } else {
    f.lightDirection = Vec3(0, -1, 0);
    f.lightColor = Color::Black();
  }

  // The UI is gathered before the camera is looked up, so a scene without a camera still gets its
  // UI list. f.ui points into ui_, which the next BuildFrame with a UI refills, even when that
  // call fills another frame.
  if (UISystem* ui = drawUi ? UISystem::Find(*engine) : nullptr) {
    if (!ui_) ui_ = std::make_shared<std::vector<UIDrawItem>>();
    ui_->clear();
    // The viewport must match before the draw list is built, or the list would be laid out for the
    // old size.
    if (ui->ViewportWidth() != width || ui->ViewportHeight() != height) ui->SetViewport(width, height);
    ui->BuildDrawList(*ui_);
    f.ui = ui_.get();
  }

  Camera* cam = Camera::Main();
  f.hasCamera = cam != nullptr;
  f.clearColor = cam ? cam->clearColor : Color::Black();
  if (!cam) return;
  f.cameraPosition = cam->transform().Position();
  f.view = cam->ViewMatrix();
  f.projection = cam->ProjectionMatrix(float(width) / float(height));
  Plane4 planes[6];
  // Projection times view takes world positions to clip space, so the planes come out in world
  // space and centres can be tested without transforming them.
  FrustumPlanes(f.projection * f.view, planes);
  Vec3 camForward = cam->transform().Forward();
  const float far = quality_.drawDistance;
  auto beyondReach = [&](const Vec3& centre, float radius) {
    // Compares squares to save a root. With a draw distance of 200, an object of radius 10 is kept
    // until its centre is 210 away; a distance of 0 or less means no limit.
    return far > 0 && (centre - f.cameraPosition).SqrLength() > (far + radius) * (far + radius);
  };

  // Runs on several threads at once, so it may write only to the Part it is given; everything else
  // it touches is shared.
  auto gatherOne = [&](const MeshRenderer& mr, Part& out) {
    if (!mr.visible || !mr.IsActiveAndEnabled() || !mr.mesh || !mr.material || mr.mesh->indices.empty())
      return;
    ++out.considered;
    Vec3 position, scale;
    Quat rotation;
    mr.transform().WorldPose(position, rotation, scale);
    Mat4 model = Mat4::TRS(position, rotation, scale);
    const Mesh& mesh = *mr.mesh;
    Vec3 centre = model.TransformPoint((mesh.boundsMin + mesh.boundsMax) * 0.5f);
    Vec3 half = (mesh.boundsMax - mesh.boundsMin) * 0.5f;
    float maxScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    // The half diagonal times the largest scale encloses the box at any rotation. A 2 x 2 x 2 box
    // scaled by (1, 3, 1) gets 1.73 * 3 = 5.2. The absolute values keep a mirrored (negative)
    // scale from shrinking the sphere.
    float radius = half.Length() * maxScale;
    if (!SphereVisible(planes, centre, radius) || beyondReach(centre, radius)) {
      ++out.culled;
      return;
    }
    MeshDraw d{&mesh, mr.material.get(), model, Vec3::Dot(centre - f.cameraPosition, camForward), radius};
    (mr.material->transparent ? out.transparent : out.opaque).push_back(d);
  };
  // The renderers are gathered in parts, side by side on the worker threads when there are many; the parts
  // are joined in order, so the frame is the same either way.
  renderers_ = engine->FindAll<MeshRenderer>();
  const int parts = workers_ && renderers_.size() >= kParallelRenderers ? workers_->Parts() : 1;
  // Only grows, so the lists keep their memory between frames. Parts beyond the current count may
  // hold old draws, which is why the join below stops at parts.
  if (int(parts_.size()) < parts) parts_.resize(size_t(parts));
  auto gather = [&](int part) {
    Part& out = parts_[size_t(part)];
    out.opaque.clear();
    out.transparent.clear();
    out.considered = out.culled = 0;
    // Multiplying before dividing spreads the remainder and leaves no gap or overlap: 1026
    // renderers in 4 parts split at 256, 513 and 769, and each part ends where the next begins.
    const size_t begin = renderers_.size() * size_t(part) / size_t(parts),
                 end = renderers_.size() * size_t(part + 1) / size_t(parts);
    for (size_t i = begin; i < end; ++i) gatherOne(*renderers_[i], out);
  };
  if (parts > 1)
    workers_->Run(gather);
  else
    gather(0);
  for (int p = 0; p < parts; ++p) {
    Part& part = parts_[size_t(p)];
    f.opaque.insert(f.opaque.end(), part.opaque.begin(), part.opaque.end());
    f.transparent.insert(f.transparent.end(), part.transparent.begin(), part.transparent.end());
    f.considered += part.considered;
    f.culled += part.culled;
  }
  // Equal (material, mesh) pairs side by side, so the backend can draw each run as one instanced call; in a
  // run the nearest first, so the depth test rejects what they hide before it is shaded.
  std::sort(f.opaque.begin(), f.opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
    // std::less orders unrelated pointers consistently, which a plain < does not promise. The
    // order among materials follows their addresses and carries no meaning.
    if (a.material != b.material) return std::less<>()(a.material, b.material);
    if (a.mesh != b.mesh) return std::less<>()(a.mesh, b.mesh);
    return a.viewDepth < b.viewDepth;
  });
  // Runs of small things go first and big ones (ground, roads) last, so the depth test rejects the hidden
  // parts of the big surfaces before they are shaded.
  runs_.clear();
  // Each pass takes one run [i, j) of equal mesh and material, noting its largest radius and
  // smallest depth. This relies on the sort above having put equal pairs next to each other.
  for (size_t i = 0; i < f.opaque.size();) {
    size_t j = i;
    float biggest = 0, nearest = 1e30f;
    while (j < f.opaque.size() && f.opaque[j].mesh == f.opaque[i].mesh &&
           f.opaque[j].material == f.opaque[i].material) {
      biggest = std::max(biggest, f.opaque[j].radius);
      nearest = std::min(nearest, f.opaque[j].viewDepth);
      ++j;
    }
    runs_.push_back({i, j, biggest, nearest});
    i = j;
  }
  std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
    if (a.biggest != b.biggest) return a.biggest < b.biggest;
    return a.nearest < b.nearest;
  });
  if (runs_.size() > 1) {
    scratch_.clear();
    for (const Run& r : runs_)
      scratch_.insert(scratch_.end(), f.opaque.begin() + long(r.begin), f.opaque.begin() + long(r.end));
    // Swapping hands the ordered list over without another copy and leaves the old storage for the
    // next frame.
    f.opaque.swap(scratch_);
  }
  if (quality_.shadows) {
    // One disc shared by all shadows and kept for the whole run, because the draws store only its
    // raw pointer.
    static const std::shared_ptr<const Mesh> disc = Mesh::Cylinder(0.5f, 0.01f, 20);
    for (BlobShadow* s : engine->FindAll<BlobShadow>()) {
      if (!s->IsActiveAndEnabled()) continue;
      const Transform& t = s->transform();
      Vec3 fwd = t.Forward();
      // Only the heading is kept, so the shadow stays level however the object tilts: forward (1,
      // 0, 0) gives 90 degrees. Looking straight up or down leaves no heading, and yaw is 0.
      float yaw = fwd.x * fwd.x + fwd.z * fwd.z > 1e-8f ? std::atan2(fwd.x, fwd.z) * 57.2957795f : 0;
      Vec3 at = t.Position() + Vec3(0, s->lift, 0);
      float radius = 0.5f * std::max(s->size.x, s->size.z);
      ++f.considered;
      if (!SphereVisible(planes, at, radius) || beyondReach(at, radius)) {
        ++f.culled;
        continue;
      }
      // Rounds opacity to a byte, so 0.5 becomes 128, and the clamp keeps the index inside the 256
      // cached materials. Each is made on first use and then shared by shadows of equal opacity.
      int alpha = std::clamp(int(s->opacity * 255 + 0.5f), 0, 255);
      if (!shadowMaterials_[alpha]) {
        auto m = Material::Unlit(Color(0.02f, 0.03f, 0.05f, float(alpha) / 255));
        m->transparent = true;
        shadowMaterials_[alpha] = m;
      }
      Mat4 model = Mat4::TRS(at, Quat::Euler(0, yaw, 0), Vec3(s->size.x, 1, s->size.z));
      f.transparent.push_back({disc.get(), shadowMaterials_[alpha].get(), model,
                               Vec3::Dot(at - f.cameraPosition, camForward), radius});
    }
  }
  // Farthest first, so nearer surfaces blend over what lies behind them. It must come after the
  // shadows are added, since they share this list.
  std::sort(f.transparent.begin(), f.transparent.end(),
            [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });

  for (ParticleEmitter* pe : engine->FindAll<ParticleEmitter>()) {
    if (!pe->IsActiveAndEnabled()) continue;
    bool disc = pe->shape == ParticleEmitter::Shape::Disc;
    for (const Particle& p : pe->Particles()) {
      float s = pe->SizeOf(p);
      // The particle's size serves as its radius here. Particles do not enter the considered and
      // culled counts.
      if (!SphereVisible(planes, p.position, s) || beyondReach(p.position, s)) continue;
      f.particles.push_back({p.position, s, pe->ColorOf(p), disc});
    }
  }
}

void Renderer::UseFrameRate(Engine& engine, int fps) {
  FramePacer& pacer = engine.Pacer();
  pacer.SetFrameRate(fps);
  // The rate is stored even when the pacer is not in use or there is no backend; only the vsync
  // request is skipped.
  if (!pacer.InUse() || !backend_) return;
  bool waits = backend_->SetVsync(pacer.FrameRate() > 0);
  // A refresh rate of 0 tells the pacer that the swap does not wait.
  pacer.SetVsyncRefresh(waits && pacer.FrameRate() > 0 ? backend_->RefreshRate() : 0);
}

void Renderer::SetQuality(const RenderQuality& quality) {
  quality_ = quality.Clamped();
}

const RenderQuality& Renderer::Current() {
  static const RenderQuality defaults;
  Engine* e = Engine::CurrentOrNull();
  Renderer* r = e ? e->System<Renderer>() : nullptr;
  return r ? r->quality_ : defaults;
}

void Renderer::SceneLoaded() {
  if (qualityForScene) SetQuality(qualityForScene());
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) {
  SetBackend(std::move(backend));
}

Renderer::~Renderer() = default;

void Renderer::SetGatherThreads(int extraThreads) {
  workers_ = extraThreads > 0 ? std::make_unique<WorkerThreads>(extraThreads) : nullptr;
}

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = std::move(backend);
  // A window's frames are gathered on a few threads besides this one when the machine has cores to spare
  // beyond the rasteriser's: half the cores, at most four threads in all (more gains little).
  if (backend_ && !workers_) SetGatherThreads(std::min(3, UsableCores() / 2 - 1));
  // The new backend measures text with its own fonts, so the measurer must be installed again.
  measurerInstalled_ = false;
  InstallMeasurer();
}

// Does nothing once it has succeeded. Until then Render calls it each frame, which covers a
// backend set before any engine was current.
void Renderer::InstallMeasurer() {
  if (measurerInstalled_ || !backend_) return;
  if (Engine* e = Engine::CurrentOrNull())
    if (auto m = backend_->UiTextMeasurer()) {
      UISystem::Of(*e).SetTextMeasurer(m);
      measurerInstalled_ = true;
    }
}

void Renderer::Render() {
  if (!backend_) return;
  InstallMeasurer();
  int w = 0, h = 0;
  backend_->DrawableSize(w, h);
  BuildFrame(w, h, frame_);
  backend_->Draw(frame_);
}

bool Renderer::CapturePixels(int& w, int& h, std::vector<uint8_t>& rgba) {
  if (!backend_) return false;
  backend_->DrawableSize(w, h);
  // A frame of its own leaves LastFrame's counts and draw lists as they were.
  RenderFrame f;
  BuildFrame(w, h, f);
  return backend_->Capture(f, w, h, rgba);
}

bool Renderer::SaveScreenshot(const std::string& path) {
  if (!backend_) {
    Log::Warning("Screenshot not taken: no window (headless run)");
    return false;
  }
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  if (!CapturePixels(w, h, px)) {
    Log::Warning("Screenshot not taken: the frame could not be read back");
    return false;
  }
  if (!PngWriter::Write(path, w, h, px)) {
    Log::Warning("Screenshot not taken: cannot write " + path);
    return false;
  }
  Log::Info("Screenshot written: " + path);
  return true;
}

}  // namespace ff
