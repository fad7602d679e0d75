#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace ff {

class TextMeasurer;

// What draws a RenderFrame: the OpenGL window (GlRenderBackend) or nothing (no backend = headless).
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // The size the next frame is drawn at, in pixels.
  virtual void DrawableSize(int& width, int& height) const = 0;
  // Drawable pixels per window point: above 1 on a high-density screen whose window was opened for it.
  virtual float PixelRatio() const { return 1; }
  virtual void Draw(const RenderFrame& frame) = 0;
  // Draws the frame into an offscreen image (the window is left alone) and returns it as RGBA8, rows top to
  // bottom; false when that is not possible.
  virtual bool Capture(const RenderFrame& frame, int& width, int& height, std::vector<uint8_t>& rgba) = 0;
  // The GL renderer string (or a description of the backend).
  virtual std::string Description() const = 0;
  virtual void SetFullscreen(bool /*on*/) {}
  virtual bool IsFullscreen() const { return false; }
  // The window's place and size in the window system's units while it is a plain window (not fullscreen,
  // maximised or minimised); false otherwise or without a window.
  virtual bool WindowPlacement(int& /*x*/, int& /*y*/, int& /*width*/, int& /*height*/) const {
    return false;
  }
  // Asks the swap to wait for the display's refresh (or not); false when the driver refuses.
  virtual bool SetVsync(bool /*on*/) { return false; }
  // The display's refresh in frames a second, 0 when not known.
  virtual double RefreshRate() const { return 0; }
  // Real font metrics for the UI's layout, when the backend draws text.
  virtual std::shared_ptr<TextMeasurer> UiTextMeasurer() { return nullptr; }
};

}  // namespace ff
