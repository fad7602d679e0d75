/*
 * Each late frame collects the goals worth marking and lays out one marker for each on the canvas.
 * Project turns a goal's world position into canvas pixels or rejects it, and Show takes a marker
 * from a reused pool, measures it with Footprint and lets FreeSpot find it a place. Every placed
 * marker becomes an obstacle for the next, so earlier goals get the better spots. The pool is
 * indexed by order among the shown goals, not by goal, so a slot can serve different goals over
 * time.
 */
#include "game/level_ui/GoalMarkers.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/level/DropLocation.h"
#include "game/level/PassengerController.h"
#include "game/level/PlayerController.h"
#include "game/level/RoadNetwork.h"
#include "game/level_ui/HudCounters.h"
#include "game/level_ui/RouteGuide.h"

namespace ff {

int GoalMarkers::ShownDistance(float metres) {
  // Coarser far away: the figure changes less often while driving, and each new figure is a new text to draw.
  int step = metres < 100 ? 5 : 10;
  // Rounds to the nearest step: 97 m shows 95, 98 m shows 100, and 106 m shows 110.
  return static_cast<int>(std::lround(metres / float(step))) * step;
}

GoalMarkers::Marker* GoalMarkers::MarkerAt(size_t index, Kind kind) {
  // markers_ and kinds_ grow together, so one index is valid in both.
  while (markers_.size() <= index) {
    markers_.emplace_back();
    kinds_.push_back(kind);
  }
  Marker& m = markers_[index];
  // A slot is rebuilt when its object is gone or was made for the other kind. This happens when a
  // passenger's marker drops out and the zone's moves down into its slot.
  if (!m.root || kinds_[index] != kind) {
    if (m.root) {
      m.root->SetActive(false);  // gone from this frame's picture, before the destroy at its end
      gameObject().engine().Destroy(m.root.get());
    }
    m = makeMarker ? makeMarker(transform(), kind) : Marker{};
    kinds_[index] = kind;
  }
  // On null, Show leaves its slot count alone, so the next goal tries the same slot.
  return m.root ? &m : nullptr;
}

Vec2 GoalMarkers::FreeSpot(Vec2 wanted, const Rect& fp, const Rect& area, const std::vector<Rect>& blockers,
                           float gap) {
  // These are limits for the placed point, not for the rectangle. With the area from 16 to 1904
  // and a footprint from -30 to 30 around the point, x may run from 46 to 1874. If the footprint
  // is larger than the area, the max keeps the range valid for clamp and pins it to the left or
  // top edge.
  const float loX = area.x - fp.x, hiX = std::max(loX, area.Right() - fp.Right());
  const float loY = area.y - fp.y, hiY = std::max(loY, area.Bottom() - fp.Bottom());
  auto keepIn = [&](Vec2 p) { return Vec2{std::clamp(p.x, loX, hiX), std::clamp(p.y, loY, hiY)}; };
  auto clear = [&](Vec2 p) {
    const Rect r{p.x + fp.x, p.y + fp.y, fp.w, fp.h};
    for (const Rect& b : blockers) {
      // Widening the blocker by the gap on every side turns the distance rule into a plain overlap
      // test.
      Rect both = Rect::Intersect(r, {b.x - gap, b.y - gap, b.w + 2 * gap, b.h + 2 * gap});
      // A footprint placed exactly beside a blocker touches it; rounding must not count that as a cover.
      if (both.w > 0.01f && both.h > 0.01f) return false;
    }
    return true;
  };
  const Vec2 start = keepIn(wanted);
  if (clear(start)) return start;

  // The places that matter put the footprint beside a blocker, on one of its four sides, or at an edge.
  std::vector<float> xs{loX, hiX}, ys{loY, hiY};
  for (const Rect& b : blockers) {
    // For a blocker from x 100 to 200, a gap of 16 and a footprint from -30 to 30, the candidates
    // are 54 on its left and 246 on its right.
    xs.push_back(b.x - gap - fp.Right());
    xs.push_back(b.Right() + gap - fp.x);
    ys.push_back(b.y - gap - fp.Bottom());
    ys.push_back(b.Bottom() + gap - fp.y);
  }
  std::optional<Vec2> best;
  float bestDistance = 0;
  auto consider = [&](Vec2 p) {
    p = keepIn(p);
    float dx = p.x - start.x, dy = p.y - start.y, d = dx * dx + dy * dy;
    // Distance is compared first so that the walk over all blockers runs only for a point that
    // would win; on a tie the earlier candidate stays.
    if ((!best || d < bestDistance) && clear(p)) {
      best = p;
      bestDistance = d;
    }
  };
  // A move along one axis keeps the marker on the side of the screen its goal is on; both axes together
  // only when no such move is free.
  for (float x : xs) consider({x, start.y});
  for (float y : ys) consider({start.x, y});
  if (best) return *best;
  for (float x : xs)
    for (float y : ys) consider({x, y});
  return best.value_or(start);
}

// Measures the marker relative to its placed point, so the result holds wherever the marker is
// moved next.
Rect GoalMarkers::Footprint(const Marker& m) const {
  UIRect* root = m.root->Get<UIRect>();
  const Vec2 at = root->CanvasPosition();
  Rect box = root->CanvasRect();
  // The icon and what hangs off it (the distance tag below): one rectangle around all of them.
  std::vector<Transform*> open(m.root->transform().Children().begin(), m.root->transform().Children().end());
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    // Skipping here also leaves out everything below a hidden object, as its children are never
    // queued.
    if (!t->gameObject().IsActiveSelf()) continue;
    if (UIRect* r = t->gameObject().Get<UIRect>()) {
      Rect c = r->CanvasRect();
      float l = std::min(box.x, c.x), top = std::min(box.y, c.y);
      float right = std::max(box.Right(), c.Right()), bottom = std::max(box.Bottom(), c.Bottom());
      box = {l, top, right - l, bottom - top};
    }
    for (Transform* child : t->Children()) open.push_back(child);
  }
  return {box.x - at.x, box.y - at.y, box.w, box.h};
}

bool GoalMarkers::Project(const Vec3& goal, float metres, Vec2& at) const {
  Camera* cam = Camera::Main();
  UISystem* ui = UISystem::Find(gameObject().engine());
  UIRect* own = gameObject().Get<UIRect>();
  Canvas* canvas = own ? own->OwnerCanvas() : nullptr;
  Vec2 screen;
  if (!cam || !ui || !canvas || metres <= hideWithin ||
      !cam->WorldToScreen(goal + Vec3(0, heightAbove, 0), ui->ViewportWidth(), ui->ViewportHeight(), screen))
    return false;
  // WorldToScreen answers in viewport pixels; dividing by the scale gives canvas pixels, so 960 at
  // scale 0.5 becomes 1920.
  at = {screen.x / canvas->Scale(), screen.y / canvas->Scale()};
  return true;
}

void GoalMarkers::Show(const std::vector<Goal>& goals) {
  UIRect* own = gameObject().Get<UIRect>();
  Canvas* canvas = own ? own->OwnerCanvas() : nullptr;
  size_t used = 0;
  if (canvas) {
    const Vec2 size = canvas->Size();
    const Rect area{gap, gap, std::max(0.0f, size.x - 2 * gap), std::max(0.0f, size.y - 2 * gap)};
    std::vector<Rect> blockers;
    for (const Ref<GameObject>& w : keepClear)
      if (w && w->IsActive())
        if (UIRect* r = w->Get<UIRect>()) blockers.push_back(r->CanvasRect());
    for (const Goal& goal : goals) {
      Marker* m = MarkerAt(used, goal.kind);
      if (!m) continue;
      ++used;
      m->root->SetActive(true);
      const Rect fp = Footprint(*m);
      const Vec2 at = FreeSpot(goal.at, fp, area, blockers, gap);
      m->root->Get<UIRect>()->SetPosition(at);
      // Stored in canvas coordinates, so that later markers keep clear of this one.
      blockers.push_back({at.x + fp.x, at.y + fp.y, fp.w, fp.h});
      if (m->distance) {
        const int metres = ShownDistance(goal.metres);
        if (shown_.size() < used) shown_.resize(used);
        auto& last = shown_[used - 1];
        // The label is compared too, because a rebuilt marker brings a new label that has not been
        // given any text yet.
        if (last.label.get() != m->distance.get() || last.metres != metres || last.format != distanceFormat) {
          m->distance->SetText(HudCounters::Fill(distanceFormat, {{"distance", metres}}));
          last = {m->distance, metres, distanceFormat};
        }
      }
    }
  }
  // Without a canvas no slot was used, so this hides every marker.
  for (size_t i = used; i < markers_.size(); ++i)
    if (markers_[i].root) markers_[i].root->SetActive(false);
}

void GoalMarkers::OnLateFrame() {
  PlayerController* taxi = guide ? guide->Taxi() : nullptr;
  std::vector<Goal> goals;
  if (taxi && (!controls || controls->IsActive())) {
    const Vec3 from = taxi->transform().Position();
    auto add = [&](Kind kind, const Vec3& goal) {
      Goal g{kind, {}, RoadNetwork::GroundDistance(goal, from)};
      if (Project(goal, g.metres, g.at)) goals.push_back(g);
    };
    // Passengers go first and so claim their places before the zone's marker.
    for (PassengerController* p : guide->WaitingPassengers()) add(Kind::Passenger, p->transform().Position());
    if (DropLocation* zone = guide->ActiveZone()) add(Kind::Zone, zone->transform().Position());
  }
  // Called even with no goals, since that is what hides the markers left from the frame before.
  Show(goals);
}

}  // namespace ff
