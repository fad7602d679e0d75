#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/ui/Typeface.h"

namespace ff {

struct WindowOptions {
  std::string title;  // the program names its window
  int width = 1280;
  int height = 720;
  // Where the window's top left corner goes; centred when not given or when that would leave the window on
  // no display.
  std::optional<std::pair<int, int>> position;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;
  // Wait for the GPU at the end of every frame, so wall-clock frame times include the drawing (benchmarks).
  bool finishEachFrame = false;
  // With a depth buffer a full-scale 3D picture is drawn straight into the window. Without one every 3D
  // picture is drawn in a frame buffer of its own and then put on the window, which the software rasteriser
  // does on its fast path only into a window without a depth buffer: the cheaper choice for a reduced render
  // scale, a copy's cost (about 0.35 ms at 1280x720) at full scale.
  bool depthBuffer = false;
  // Ask for a drawable at the screen's own density (several pixels per window point on a phone or a
  // high-density display); off, a window point is one pixel.
  bool highDensity = false;
  // The window's icon: iconSize x iconSize RGBA pixels, rows from the top; none when empty.
  std::vector<uint8_t> iconPixels;
  int iconSize = 0;
  // The fonts of the UI's text, and the folder of the typeface's files for a build without the system's font
  // configuration (see FontSource).
  Typeface typeface;
  std::string packedFontFolder;
};

// The SDL2 window with an OpenGL 3.3 core context. Frames go to the window; a screenshot draws the frame
// again into an offscreen buffer of the same size and reads that back.
class GlRenderBackend : public RenderBackend {
 public:
  // Opens the window and context; returns nullptr and a one-line reason in *error when there is no display or
  // no usable OpenGL 3.3. Calls SDL_InitSubSystem(SDL_INIT_VIDEO) itself.
  static std::unique_ptr<GlRenderBackend> Create(const WindowOptions& options, std::string* error = nullptr);
  ~GlRenderBackend() override;

  void DrawableSize(int& width, int& height) const override;
  float PixelRatio() const override;
  void Draw(const RenderFrame& frame) override;
  bool Capture(const RenderFrame& frame, int& width, int& height, std::vector<uint8_t>& rgba) override;
  std::string Description() const override;
  void SetFullscreen(bool on) override;
  bool IsFullscreen() const override;
  bool SetVsync(bool on) override;
  bool WindowPlacement(int& x, int& y, int& width, int& height) const override;
  double RefreshRate() const override;
  std::shared_ptr<TextMeasurer> UiTextMeasurer() override;

  void SetFinishEachFrame(bool on);
  // Text in the UI font at a pixel size: width and height in pixels (used as the UI's text measurer).
  void MeasureText(const std::string& utf8, int pixelSize, bool bold, int& width, int& height);
  // Draw calls issued for the last frame (instanced batches count once).
  int LastDrawCalls() const;
  // Of those, the calls of the UI pass.
  int LastUiDrawCalls() const;
  // The side in texels of each page of the UI's atlas.
  std::vector<int> AtlasPageSides() const;
  // Off: the UI is drawn the plain way, every picture textured over its whole quad (what its shortcuts are
  // checked against).
  void SetUiShortcuts(bool on);

  struct Impl;

 private:
  explicit GlRenderBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ff
