/*
 * Derives a canvas's scale from the viewport, then its size as viewport divided by scale. Without
 * a UI system, a 1920 x 1080 viewport is assumed.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"

namespace ff {

namespace {
long long g_canvasOrder = 0;
}

float Canvas::ScaleFor(int w, int h) const {
  // Returning 1 for unusable sizes keeps the divisions and logarithms here, and the division in
  // SizeFor, away from zero.
  if (w <= 0 || h <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return 1;
  if (keepReferenceInside) return std::min(w / referenceWidth, h / referenceHeight);
  float lw = std::log2(w / referenceWidth), lh = std::log2(h / referenceHeight);
  float m = matchWidthOrHeight < 0 ? 0 : (matchWidthOrHeight > 1 ? 1 : matchWidthOrHeight);
  // Blending logarithms makes opposite ratios cancel: at reference 1920 x 1080, a 3840 x 540
  // window gives lw = 1, lh = -1, and at m = 0.5 a scale of 1.
  return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::SizeFor(int w, int h) const {
  if (w <= 0 || h <= 0) return {referenceWidth, referenceHeight};
  float s = ScaleFor(w, h);
  return {w / s, h / s};
}

float Canvas::Scale() const {
  UISystem* sys = UISystem::Find(gameObject().engine());
  return sys ? ScaleFor(sys->ViewportWidth(), sys->ViewportHeight()) : ScaleFor(1920, 1080);
}

Vec2 Canvas::Size() const {
  UISystem* sys = UISystem::Find(gameObject().engine());
  return sys ? SizeFor(sys->ViewportWidth(), sys->ViewportHeight()) : SizeFor(1920, 1080);
}

bool Canvas::IsRoot() const {
  for (Transform* t = transform().Parent(); t; t = t->Parent())
    if (t->gameObject().Get<Canvas>()) return false;
  return true;
}

void Canvas::OnCreated() {
  // Numbers start at 1, so 0 marks a canvas not yet created.
  order_ = ++g_canvasOrder;
}

}  // namespace ff
