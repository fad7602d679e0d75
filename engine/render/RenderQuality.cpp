#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <cmath>

namespace ff {

namespace {
float Finite(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}
}  // namespace

RenderQuality RenderQuality::Clamped() const {
  RenderQuality q = *this;
  q.renderScale = std::clamp(Finite(renderScale, 1), kMinRenderScale, 1.0f);
  q.particleShare = std::clamp(Finite(particleShare, 1), 0.0f, 1.0f);
  q.drawDistance = std::max(0.0f, Finite(drawDistance, 0));
  q.fogScale = std::max(0.01f, Finite(fogScale, 1));
  q.maxPixelRatio = std::clamp(Finite(maxPixelRatio, 0), 0.0f, kMaxPixelRatio);
  return q;
}

float RenderQuality::ScaleAt(float pixelRatio) const {
  const RenderQuality q = Clamped();
  float s = q.renderScale;
  if (q.maxPixelRatio > 0 && std::isfinite(pixelRatio) && pixelRatio > q.maxPixelRatio)
    s *= q.maxPixelRatio / pixelRatio;
  return std::clamp(s, kMinRenderScale, 1.0f);
}

}  // namespace ff
