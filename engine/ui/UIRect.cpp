/*
 * Turns anchors, pivot, sizeDelta and the transform's local offset into actual rectangles. Resolve
 * climbs the parents to a root canvas or the topmost transform, then calls Place level by level on
 * the way back down, so each object gets a frame (origin and scale on the canvas) and a rectangle
 * measured from its own pivot, which ToCanvas maps to canvas pixels. The chain is worked out
 * afresh at each call and nothing is cached, so getters see changes at once. SetActualSize and
 * SetCanvasPosition solve the same formulas backwards.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace ff {

UIRect& UIRect::SetAnchors(Vec2 min, Vec2 max) {
  anchorMin = min;
  anchorMax = max;
  return *this;
}

UIRect& UIRect::SetPivot(Vec2 p) {
  pivot = p;
  return *this;
}

UIRect& UIRect::SetSize(Vec2 s) {
  sizeDelta = s;
  return *this;
}

UIRect& UIRect::SetPosition(Vec2 offset) {
  Vec3 p = transform().LocalPosition();
  transform().SetLocalPosition({offset.x, offset.y, p.z});
  return *this;
}

// With left 10 and right 30 in a parent 200 wide, sizeDelta.x is -40 and the offset -10: the width
// is 160 and the centre sits at 90, so the element runs from 10 to 170.
UIRect& UIRect::Fill(float left, float top, float right, float bottom) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {-(left + right), -(top + bottom)};
  return SetPosition({(left - right) * 0.5f, (top - bottom) * 0.5f});
}

Vec2 UIRect::Position() const {
  Vec3 p = transform().LocalPosition();
  return {p.x, p.y};
}

void UIRect::Place(const UIRect* rect, const Transform& t, const Frame& pf, const Rect& pr, Frame& frame,
                   Rect& local) {
  // An object without a UIRect passes its parent's frame on; its own local position and scale are
  // not read.
  if (!rect) {
    frame = pf;
    local = pr;
    return;
  }
  Rect parent = pr;
  if (rect->keepInSafeArea && pf.safe.w > 0 && pf.safe.h > 0 && pf.scale.x != 0 && pf.scale.y != 0) {
    // The parent's rectangle on the canvas, cut to the safe rectangle and taken back into the parent's frame.
    Rect on = Rect::Intersect(ToCanvas(pf, pr), pf.safe);
    // Without any overlap the parent stays uncut, rather than collapsing to an empty rectangle.
    if (on.w > 0 && on.h > 0) {
      float x0 = (on.x - pf.origin.x) / pf.scale.x, x1 = (on.Right() - pf.origin.x) / pf.scale.x;
      float y0 = (on.y - pf.origin.y) / pf.scale.y, y1 = (on.Bottom() - pf.origin.y) / pf.scale.y;
      // A negative parent scale swaps the edges, hence the minimum and the absolute difference.
      parent = {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    }
  }
  const Rect& p = parent;
  float ax0 = p.x + rect->anchorMin.x * p.w, ax1 = p.x + rect->anchorMax.x * p.w;
  float ay0 = p.y + rect->anchorMin.y * p.h, ay1 = p.y + rect->anchorMax.y * p.h;
  // Anchors 0.25 and 0.5 in a parent 100 wide span 25; a sizeDelta of -30 would give -5, which is
  // held at 0.
  float w = std::max(0.0f, ax1 - ax0 + rect->sizeDelta.x);
  float h = std::max(0.0f, ay1 - ay0 + rect->sizeDelta.y);
  Vec3 lp = t.LocalPosition();
  Vec3 ls = t.LocalScale();
  // The pivot also picks the point inside the anchored span: anchors 0 and 1, parent width 200,
  // pivot 0.5 and offset 10 put it at 110.
  Vec2 pivotPos{ax0 + (ax1 - ax0) * rect->pivot.x + lp.x, ay0 + (ay1 - ay0) * rect->pivot.y + lp.y};
  frame.origin = {pf.origin.x + pf.scale.x * pivotPos.x, pf.origin.y + pf.scale.y * pivotPos.y};
  frame.scale = {pf.scale.x * ls.x, pf.scale.y * ls.y};
  frame.safe = pf.safe;
  // Measured from the pivot, so scaling the frame leaves the pivot in place: width 100 with pivot
  // 0.5 runs from -50 to 50.
  local = {-rect->pivot.x * w, -rect->pivot.y * h, w, h};
}

Rect UIRect::ToCanvas(const Frame& f, const Rect& l) {
  float x0 = f.origin.x + f.scale.x * l.x, x1 = f.origin.x + f.scale.x * l.Right();
  float y0 = f.origin.y + f.scale.y * l.y, y1 = f.origin.y + f.scale.y * l.Bottom();
  return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

void UIRect::Resolve(const Transform& t, Frame& frame, Rect& local) {
  const GameObject& g = t.gameObject();
  // The recursion ends here with an identity frame; a UIRect on the root canvas itself is not
  // placed.
  if (Canvas* c = g.Get<Canvas>(); c && c->IsRoot()) {
    Vec2 size = c->Size();
    frame = {};
    local = {0, 0, size.x, size.y};
    if (Engine* e = Engine::CurrentOrNull())
      if (UISystem* sys = UISystem::Find(*e)) frame.safe = sys->SafeCanvasRect(c->Scale(), size);
    return;
  }
  Frame pf;
  Rect pr;
  if (Transform* p = t.Parent()) {
    Resolve(*p, pf, pr);
  } else {
    // Not under a canvas: laid out against a default canvas of the viewport.
    Canvas probe;
    Engine* e = Engine::CurrentOrNull();
    UISystem* sys = e ? UISystem::Find(*e) : nullptr;
    Vec2 size = sys ? probe.SizeFor(sys->ViewportWidth(), sys->ViewportHeight()) : Vec2{1920, 1080};
    pr = {0, 0, size.x, size.y};
  }
  Place(g.Get<UIRect>(), t, pf, pr, frame, local);
}

Rect UIRect::ParentLocalRect() const {
  Frame pf;
  Rect pr{0, 0, 1920, 1080};
  if (Transform* p = transform().Parent()) Resolve(*p, pf, pr);
  return pr;
}

Rect UIRect::CanvasRect() const {
  Frame f;
  Rect l;
  Resolve(transform(), f, l);
  return ToCanvas(f, l);
}

Vec2 UIRect::Size() const {
  Frame f;
  Rect l;
  Resolve(transform(), f, l);
  return {l.w, l.h};
}

// In a parent 400 wide with anchors 0 and 1, asking for 300 stores -100.
void UIRect::SetActualSize(Vec2 size) {
  Rect pr = ParentLocalRect();
  sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * pr.w, size.y - (anchorMax.y - anchorMin.y) * pr.h};
}

Rect UIRect::ScreenRect() const {
  Canvas* c = OwnerCanvas();
  float s = c ? c->Scale() : Canvas().ScaleFor(1920, 1080);
  if (!c)
    if (Engine* e = Engine::CurrentOrNull())
      if (UISystem* sys = UISystem::Find(*e)) s = sys->ReferenceScale();
  return CanvasRect().Scaled(s);
}

Vec2 UIRect::CanvasPosition() const {
  Frame f;
  Rect l;
  Resolve(transform(), f, l);
  return f.origin;
}

// Places the element with a zero offset, then turns the remaining distance into parent units: from
// 100 to 300 under a parent scale of 2 is an offset of 100.
void UIRect::SetCanvasPosition(Vec2 canvasPos) {
  Frame pf;
  Rect pr{0, 0, 1920, 1080};
  if (Transform* p = transform().Parent()) Resolve(*p, pf, pr);
  // Where the pivot would sit with a zero offset.
  Vec3 keep = transform().LocalPosition();
  transform().SetLocalPosition({0, 0, keep.z});
  Frame f0;
  Rect l0;
  Place(this, transform(), pf, pr, f0, l0);
  // A parent scale near zero would make the division blow up, so 1 stands in for it.
  float sx = std::fabs(pf.scale.x) > 1e-9f ? pf.scale.x : 1,
        sy = std::fabs(pf.scale.y) > 1e-9f ? pf.scale.y : 1;
  transform().SetLocalPosition({(canvasPos.x - f0.origin.x) / sx, (canvasPos.y - f0.origin.y) / sy, keep.z});
}

// The place must be read before the parent changes. Only the pivot's point is kept; size and scale
// follow the new parent.
void UIRect::SetParentKeepingPlace(Transform* parent) {
  Vec2 at = CanvasPosition();
  transform().SetParent(parent, false);
  SetCanvasPosition(at);
}

// Climbs to the top without stopping, so the outermost canvas wins over nested ones.
Canvas* UIRect::OwnerCanvas() const {
  Canvas* found = nullptr;
  for (Transform* t = &transform(); t; t = t->Parent())
    if (Canvas* c = t->gameObject().Get<Canvas>()) found = c;
  return found;
}

}  // namespace ff
