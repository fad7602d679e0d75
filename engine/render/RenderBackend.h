#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace ff {

// What draws a RenderFrame: the OpenGL window (GlRenderBackend) or nothing (no backend = headless).
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // The size the next frame is drawn at, in pixels.
  virtual void DrawableSize(int& width, int& height) const = 0;
  virtual void Draw(const RenderFrame& frame) = 0;
  // The last drawn frame as RGBA8, rows top to bottom; false when nothing has been drawn yet.
  virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
  // The GL renderer string (or a description of the backend).
  virtual std::string Description() const = 0;
  virtual void SetFullscreen(bool on) {}
  virtual bool IsFullscreen() const { return false; }
};

}  // namespace ff
