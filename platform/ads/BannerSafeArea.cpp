/*
 * Slides a screen element vertically out of the way of banners at the top or bottom edge. Starting
 * records the rest position; each late frame derives a target offset from the visible banners and
 * eases the current offset towards it.
 */
#include "platform/ads/BannerSafeArea.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "platform/ads/LocalAdService.h"

namespace ff {

void BannerSafeArea::OnStarted() {
  if (UIRect* r = gameObject().Get<UIRect>()) {
    base_ = r->Position();
    placed_ = true;
  }
}

void BannerSafeArea::OnLateFrame() {
  UIRect* r = gameObject().Get<UIRect>();
  if (!r || !placed_) return;
  Canvas* canvas = r->OwnerCanvas();
  if (!canvas) return;
  Vec2 size = canvas->Size();
  // The element's rectangle where it would be without banners.
  Rect now = r->CanvasRect();
  float left = now.x, right = now.x + now.w;
  // Taking the shift off keeps the choice of half stable while the element moves.
  float top = now.y - shift_, bottom = top + now.h;
  bool upper = (top + bottom) / 2 < size.y / 2;

  LocalAdService& service = LocalAdService::Get();
  float target = 0;
  for (const auto& b : service.VisibleBanners()) {
    auto box = service.BannerBox(*b, size.x, size.y);
    if (box.x >= right || box.x + box.w <= left) continue;
    bool atTop = box.y <= 0.5f;
    bool atBottom = box.y + box.h >= size.y - 0.5f;
    // The largest offset wins: a banner 75 high with a margin of 16 gives 91.
    if (upper && atTop) target = std::max(target, box.h + margin);
    if (!upper && atBottom) target = std::min(target, -(box.h + margin));
  }
  float step = std::min(1.0f, Time::UnscaledDeltaTime() * slideSpeed);
  // Snaps within half a pixel, as easing alone only approaches the target. At 14 per second, a
  // 1/60 s frame covers about 23% of the way.
  shift_ = std::abs(target - shift_) < 0.5f ? target : shift_ + (target - shift_) * step;
  r->SetPosition({base_.x, base_.y + shift_});
}

}  // namespace ff
