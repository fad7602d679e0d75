#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorkerThreads.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderQuality.h"
#include "engine/scene/Engine.h"

namespace ff {

class MeshRenderer;

// The render system: after each frame it gathers the main camera, light, scene environment, mesh renderers,
// particles and the UI draw list into a RenderFrame, culls what the camera cannot see, and hands the frame to
// its backend. Without a backend (headless) it does nothing and costs nothing.
//
//   auto* renderer = engine.AddSystem(std::make_unique<Renderer>());
//   if (auto gl = GlRenderBackend::Create(options, &error)) renderer->SetBackend(std::move(gl));
class Renderer : public EngineSystem {
 public:
  Renderer() = default;
  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer() override;

  // Also gives the UI the backend's real font metrics (at once when an engine is current, else on the first
  // frame), so labels that fit their text are laid out as they will be drawn.
  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend* Backend() const { return backend_.get(); }
  bool HasBackend() const { return backend_ != nullptr; }

  // Collects the scene of the current engine as the backend would see it at the given size (tests, tools).
  void BuildFrame(int width, int height, RenderFrame& out);

  // Writes the scene as it stands (the last frame, when called between frames) as PNG at the window's size.
  // Returns false with a log line when there is no window or the file cannot be written.
  bool SaveScreenshot(const std::string& path);
  // The same picture as RGBA8 pixels, rows top to bottom.
  bool CapturePixels(int& width, int& height, std::vector<uint8_t>& rgba);

  void SetFullscreen(bool on) {
    if (backend_) backend_->SetFullscreen(on);
  }
  bool IsFullscreen() const { return backend_ && backend_->IsFullscreen(); }
  void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
  // Frames a second for the engine's paced loop (0: unlimited). While the loop is paced, the window's swap
  // is asked to wait for the display's refresh at a limited rate, and the pacer learns whether it agreed.
  void UseFrameRate(Engine& engine, int fps);

  // What is drawn from now on (render scale, shadows, particles, draw distance, fog).
  void SetQuality(const RenderQuality& quality);
  const RenderQuality& Quality() const { return quality_; }
  // Threads besides the caller's that gather a frame of at least kParallelRenderers mesh renderers (0: the
  // caller alone). SetBackend picks a number from the machine's cores when none was set.
  void SetGatherThreads(int extraThreads);
  static constexpr size_t kParallelRenderers = 1024;
  // Off: frames leave the UI out (benches measure what it costs).
  bool drawUi = true;
  // Asked for the quality to apply whenever a scene has been loaded; unset keeps the current one.
  std::function<RenderQuality()> qualityForScene;
  // The quality of the current engine's renderer, or the defaults without one.
  static const RenderQuality& Current();

  void SceneLoaded() override;

  // The frame last handed to the backend (counts of culled objects etc.).
  const RenderFrame& LastFrame() const { return frame_; }

  void Render() override;

 private:
  std::unique_ptr<RenderBackend> backend_;
  RenderQuality quality_;
  RenderFrame frame_;
  bool measurerInstalled_ = false;
  void InstallMeasurer();
  struct Run {
    size_t begin, end;
    float biggest, nearest;
  };
  std::vector<Run> runs_;
  // What each part of the gathering found, joined in order.
  struct Part {
    std::vector<MeshDraw> opaque, transparent;
    int considered = 0, culled = 0;
  };
  std::vector<Part> parts_;
  std::vector<MeshRenderer*> renderers_;
  std::unique_ptr<WorkerThreads> workers_;
  std::vector<MeshDraw> scratch_;
  std::shared_ptr<Material> shadowMaterials_[256];  // by opacity byte
  std::shared_ptr<std::vector<UIDrawItem>> ui_;     // made in the .cpp, where UIDrawItem is complete
};

}  // namespace ff
