/*
 * Brings quality settings into range, derives the final render scale and converts the
 * anti-aliasing mode to and from its text name. Clamped works on a copy, so the stored settings
 * keep their raw values.
 */
#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ff {

namespace {
// std::clamp passes NaN through, since every comparison with it is false, so non-finite values are
// replaced before clamping.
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
  q.multisamples = std::clamp(multisamples, 2, kMaxMultisamples);
  q.softwareMultisamples = std::clamp(softwareMultisamples, 2, kMaxMultisamples);
  return q;
}

float RenderQuality::ScaleAt(float pixelRatio) const {
  const RenderQuality q = Clamped();
  float s = q.renderScale;
  // With renderScale 1 and maxPixelRatio 1, a pixel ratio of 2 gives 0.5. The clamp below still
  // holds the product at kMinRenderScale or more.
  if (q.maxPixelRatio > 0 && std::isfinite(pixelRatio) && pixelRatio > q.maxPixelRatio)
    s *= q.maxPixelRatio / pixelRatio;
  return std::clamp(s, kMinRenderScale, 1.0f);
}

std::string RenderQuality::AntiAliasingName() const {
  switch (antiAliasing) {
    case AntiAliasing::None:
      return "none";
    case AntiAliasing::EdgeFilter:
      return "filter";
    case AntiAliasing::Multisample:
      return "msaa" + std::to_string(multisamples);
  }
  return "none";
}

bool RenderQuality::ParseAntiAliasing(const std::string& name, AntiAliasing& mode, int& samples) {
  if (name == "none") {
    mode = AntiAliasing::None;
    return true;
  }
  if (name == "filter") {
    mode = AntiAliasing::EdgeFilter;
    return true;
  }
  const std::string prefix = "msaa";
  // Allows one or two digits after the prefix, so n cannot overflow. On failure mode and samples
  // stay untouched; "msaa32" parses but fails the range check.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 || name.compare(0, 4, prefix) != 0)
    return false;
  int n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    n = n * 10 + (name[i] - '0');
  }
  if (n < 2 || n > kMaxMultisamples) return false;
  mode = AntiAliasing::Multisample;
  samples = n;
  return true;
}

}  // namespace ff
