/*
 * Shifts, and in one mode also shrinks, a UI element to keep ad banners from covering it. In each
 * late frame it takes its own shift and the current scale back out of the element's rectangle,
 * converts the banners to the element's canvas and picks a target from the two. The shift and
 * scale then ease toward that target, and the shift is added to the position stored at start.
 * Until that position is stored nothing moves.
 */
#include "platform/ads/BannerSafeArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/LocalAdService.h"

namespace ff {
namespace {

bool Meet(const Rect& a, const Rect& b) {
  Rect both = Rect::Intersect(a, b);
  // Rectangles that merely touch overlap by zero width or height and do not meet, so an element
  // may rest right against a grown banner.
  return both.w > 0 && both.h > 0;
}

Rect Grown(const Rect& r, float by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

}  // namespace

BannerSafeArea::Placement BannerSafeArea::Aside(const Rect& rect, Vec2 pivot, Vec2 canvas,
                                                const std::vector<Rect>& banners, float margin,
                                                float minScale) {
  std::vector<Rect> keepOff;
  for (const Rect& b : banners) keepOff.push_back(Grown(b, margin));
  auto clear = [&](const Rect& r) {
    if (r.x < -0.01f || r.y < -0.01f || r.Right() > canvas.x + 0.01f || r.Bottom() > canvas.y + 0.01f)
      return false;
    return std::none_of(keepOff.begin(), keepOff.end(), [&](const Rect& b) { return Meet(r, b); });
  };
  // Every scale in small steps, each with its shortest clear move; a shrink costs as much as the way its
  // corners travel, so a card shrinks a little rather than move far, and moves a little rather than shrink.
  const Vec2 at{rect.x + pivot.x * rect.w, rect.y + pivot.y * rect.h};
  float best = std::numeric_limits<float>::max();
  Placement found;
  for (float scale = 1; scale >= minScale - 1e-4f; scale -= 0.02f) {
    // A 200 by 100 card at scale 0.9 costs 0.1 * 300 / 2 = 15, so that shrink must save more than
    // 15 pixels of travel to win.
    const float shrinking = (1 - scale) * (rect.w + rect.h) / 2;
    // The shrink cost only rises from here on, so no smaller scale can beat the best one.
    if (shrinking >= best) break;
    const Rect r{at.x - pivot.x * rect.w * scale, at.y - pivot.y * rect.h * scale, rect.w * scale,
                 rect.h * scale};
    // Candidate moves are none, or one that brings an edge up to a grown banner's opposite edge.
    // With a banner over x 0 to 100 and an element over 40 to 90, dx gets 60 and -90.
    std::vector<float> dx{0}, dy{0};
    for (const Rect& b : keepOff) {
      dx.push_back(b.Right() - r.x);
      dx.push_back(b.x - r.Right());
      dy.push_back(b.Bottom() - r.y);
      dy.push_back(b.y - r.Bottom());
    }
    for (float x : dx)
      for (float y : dy) {
        float cost = shrinking + std::fabs(x) + std::fabs(y);
        if (cost >= best || !clear({r.x + x, r.y + y, r.w, r.h})) continue;
        best = cost;
        found = {{x, y}, scale};
      }
  }
  // If no candidate was clear this is still the default: no move, full scale.
  return found;
}

std::vector<Rect> BannerSafeArea::BannersOnCanvas(Vec2 canvasSize, float canvasScale) {
  LocalAdService& service = LocalAdService::Get();
  const auto shown = service.VisibleBanners();
  if (shown.empty()) return {};
  // The overlay draws the banners on its own canvas; carried over through window pixels.
  Vec2 overlaySize = canvasSize;
  // With an overlay scale of 2 and a canvas scale of 1, k is 2: a box 100 wide on the overlay is
  // 200 wide here.
  float k = 1;
  if (!overlay_)
    if (AdOverlay* overlay = gameObject().engine().FindFirst<AdOverlay>())
      overlay_ = overlay->gameObject().Get<Canvas>();
  if (Canvas* c = overlay_.get(); c && canvasScale > 0) {
    overlaySize = c->Size();
    k = c->Scale() / canvasScale;
  }
  std::vector<Rect> out;
  for (const auto& b : shown) {
    auto box = service.BannerBox(*b, overlaySize.x, overlaySize.y);
    out.push_back(Rect{box.x, box.y, box.w, box.h}.Scaled(k));
  }
  return out;
}

void BannerSafeArea::OnEnabled() {
  snap_ = true;
}

void BannerSafeArea::OnStarted() {
  if (UIRect* r = gameObject().Get<UIRect>()) {
    base_ = r->Position();
    baseScale_ = applied_ = gameObject().transform().LocalScale();
    placed_ = true;
  }
}

void BannerSafeArea::OnLateFrame() {
  UIRect* r = gameObject().Get<UIRect>();
  if (!r || !placed_) return;
  Canvas* canvas = r->OwnerCanvas();
  if (!canvas) return;
  Vec2 size = canvas->Size();
  const std::vector<Rect> banners = BannersOnCanvas(size, canvas->Scale());
  // The element's rectangle where it would be without banners, at its full size: an opening animation may
  // be scaling it as well, and it is placed for the size it grows to.
  Transform& t = gameObject().transform();
  const Vec3 cur = t.LocalScale();
  const bool scaledByUs = way == Way::Aside && cur.x == applied_.x && cur.y == applied_.y;
  if (way == Way::Aside && !scaledByUs) baseScale_ = cur;  // someone else set it since our last frame
  Rect now = r->CanvasRect();
  const Vec2 at{now.x + r->pivot.x * now.w, now.y + r->pivot.y * now.h};
  // A scale near zero, as at the start of an opening animation, is replaced by 1 to avoid dividing
  // by it.
  const float sx = std::fabs(cur.x) > 1e-4f ? std::fabs(cur.x) : 1,
              sy = std::fabs(cur.y) > 1e-4f ? std::fabs(cur.y) : 1;
  const float w = now.w / sx, h = now.h / sy;
  const Rect home{at.x - shift_.x - r->pivot.x * w, at.y - shift_.y - r->pivot.y * h, w, h};

  Vec2 target{0, 0};
  float targetScale = 1;
  if (way == Way::Aside) {
    Placement p = Aside(home, r->pivot, size, banners, margin, minScale);
    target = p.shift;
    targetScale = p.scale;
  } else {
    bool upper = home.Center().y < size.y / 2;
    for (const Rect& box : banners) {
      if (box.x >= home.Right() || box.Right() <= home.x) continue;
      bool atTop = box.y <= 0.5f;
      bool atBottom = box.Bottom() >= size.y - 0.5f;
      // The full banner depth is used, not the element's own overlap: a 50 high banner with margin
      // 16 gives 66 for each element in the column.
      if (upper && atTop) target.y = std::max(target.y, box.h + margin);
      if (!upper && atBottom) target.y = std::min(target.y, -(box.h + margin));
    }
  }
  float step = snap_ ? 1.0f : std::min(1.0f, Time::UnscaledDeltaTime() * slideSpeed);
  snap_ = false;
  auto toward = [step](float from, float to, float close) {
    // Easing by a fraction never quite arrives, so the last bit is closed in one go.
    return std::abs(to - from) < close ? to : from + (to - from) * step;
  };
  shift_ = {toward(shift_.x, target.x, 0.5f), toward(shift_.y, target.y, 0.5f)};
  scale_ = toward(scale_, targetScale, 0.002f);
  r->SetPosition({base_.x + shift_.x, base_.y + shift_.y});
  if (way != Way::Aside) return;
  // Kept so that the next frame can tell our scale from one set elsewhere.
  applied_ = {baseScale_.x * scale_, baseScale_.y * scale_, baseScale_.z};
  t.SetLocalScale(applied_);
}

}  // namespace ff
