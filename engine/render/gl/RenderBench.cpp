/*
 * Measures how long whole engine frames take and sums up what they drew. Run needs an OpenGL
 * backend: it switches on finishing each frame, runs the warm-up, times the measured frames,
 * switches finishing off and turns the samples into statistics. A quit request ends either loop
 * early, so the result carries the frames that really ran, and ok is set once at least one was
 * measured. Format turns such a result into one line of text.
 */
#include "engine/render/gl/RenderBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace ff {

RenderBenchResult RenderBench::Run(Engine& engine, Renderer& renderer, int frames, int warmup, float dt) {
  RenderBenchResult r;
  auto* gl = dynamic_cast<GlRenderBackend*>(renderer.Backend());
  if (!gl) {
    r.renderer = "no window: nothing drawn";
    return r;
  }
  gl->SetFinishEachFrame(true);
  r.renderer = gl->Description();
  r.antiAliasing = renderer.Quality().AntiAliasingName();
  gl->DrawableSize(r.width, r.height);
  for (int i = 0; i < warmup && !engine.QuitRequested(); ++i, ++r.warmupFrames) engine.Frame(dt);
  std::vector<double> ms;
  // Clamped first, as a negative count cast to size_t would ask for a huge reservation.
  ms.reserve(size_t(std::max(frames, 0)));
  using Clock = std::chrono::steady_clock;
  long long calls = 0, uiCalls = 0;
  for (int i = 0; i < frames && !engine.QuitRequested(); ++i) {
    auto t0 = Clock::now();
    engine.Frame(dt);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    calls += gl->LastDrawCalls();
    uiCalls += gl->LastUiDrawCalls();
    const RenderFrame& f = renderer.LastFrame();
    long long tris = 0;
    for (const auto* list : {&f.opaque, &f.transparent})
      for (const MeshDraw& d : *list) tris += d.mesh->TriangleCount();
    // Each particle is a quad of two triangles, so 100 particles add 200.
    r.triangles += double(tris + 2 * static_cast<long long>(f.particles.size()));
    r.drawn += f.considered - f.culled;
    r.considered += f.considered;
  }
  gl->SetFinishEachFrame(false);
  r.frames = int(ms.size());
  if (ms.empty()) return r;
  double sum = 0;
  for (double v : ms) sum += v;
  r.meanMs = sum / double(ms.size());
  r.drawCalls = double(calls) / double(ms.size());
  r.uiDrawCalls = double(uiCalls) / double(ms.size());
  // These three held sums until here; each becomes a mean per measured frame.
  for (double* v : {&r.triangles, &r.drawn, &r.considered}) *v /= double(ms.size());
  std::sort(ms.begin(), ms.end());
  r.maxMs = ms.back();
  auto pct = [&](double p) {
    // Adding 0.5 rounds to the nearest rank: with 600 samples p95 gives 0.95 * 599 + 0.5 = 569.55,
    // so index 569 of the sorted times.
    size_t i = size_t(p * double(ms.size() - 1) + 0.5);
    return ms[std::min(i, ms.size() - 1)];
  };
  r.medianMs = pct(0.5);
  r.p95Ms = pct(0.95);
  r.ok = true;
  return r;
}

std::string RenderBench::Format(const RenderBenchResult& r) {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "window %dx%d anti-aliasing %s warm-up %d frames %d median %.2f ms p95 %.2f ms mean %.2f ms "
                "max %.2f ms draw calls %.1f "
                "ui %.1f triangles %.0f drawn %.0f of %.0f renderer ",
                r.width, r.height, r.antiAliasing.c_str(), r.warmupFrames, r.frames, r.medianMs, r.p95Ms,
                r.meanMs, r.maxMs, r.drawCalls, r.uiDrawCalls, r.triangles, r.drawn, r.considered);
  // The renderer name is appended outside buf, so its length is not bound by the buffer.
  return buf + r.renderer;
}

}  // namespace ff
