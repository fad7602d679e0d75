#include "game/level_ui/GoalMarkers.h"

#include <algorithm>
#include <cmath>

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
  return static_cast<int>(std::lround(metres / float(step))) * step;
}

GoalMarkers::Marker* GoalMarkers::MarkerAt(size_t index, Kind kind) {
  while (markers_.size() <= index) {
    markers_.emplace_back();
    kinds_.push_back(kind);
  }
  Marker& m = markers_[index];
  if (!m.root || kinds_[index] != kind) {
    if (m.root) gameObject().engine().Destroy(m.root.get());
    m = makeMarker ? makeMarker(transform(), kind) : Marker{};
    kinds_[index] = kind;
  }
  return m.root ? &m : nullptr;
}

void GoalMarkers::Place(Marker* m, const Vec3& goal, const Vec3& taxi) {
  if (!m) return;
  GameObject* marker = m->root.get();
  Camera* cam = Camera::Main();
  UISystem* ui = UISystem::Find(gameObject().engine());
  UIRect* rect = marker->Get<UIRect>();
  UIRect* own = gameObject().Get<UIRect>();
  Canvas* canvas = own ? own->OwnerCanvas() : nullptr;
  float distance = RoadNetwork::GroundDistance(goal, taxi);
  Vec2 screen;
  bool shown =
      cam && ui && rect && canvas && distance > hideWithin &&
      cam->WorldToScreen(goal + Vec3(0, heightAbove, 0), ui->ViewportWidth(), ui->ViewportHeight(), screen);
  marker->SetActive(shown);
  if (!shown) return;
  float scale = canvas->Scale();
  Vec2 size = canvas->Size();
  Vec2 at{screen.x / scale, screen.y / scale};
  at.x = std::clamp(at.x, edgeMargin, std::max(edgeMargin, size.x - edgeMargin));
  at.y = std::clamp(at.y, edgeMargin, std::max(edgeMargin, size.y - edgeMargin));
  // A marker that would lie under the kept-clear widget moves beside it, on the side away from the edge.
  if (keepClear && keepClear->IsActive()) {
    if (UIRect* clear = keepClear->Get<UIRect>()) {
      Rect r = clear->CanvasRect();
      const float margin = edgeMargin;
      if (at.x > r.x - margin && at.x < r.Right() + margin && at.y > r.y - margin &&
          at.y < r.Bottom() + margin)
        at.x = r.Center().x < size.x * 0.5f ? r.Right() + margin : r.x - margin;
    }
  }
  rect->SetPosition(at);
  if (m->distance)
    m->distance->SetText(HudCounters::Fill(distanceFormat, {{"distance", ShownDistance(distance)}}));
}

void GoalMarkers::OnLateFrame() {
  PlayerController* taxi = guide ? guide->Taxi() : nullptr;
  size_t used = 0;
  if (taxi && (!controls || controls->IsActive())) {
    Vec3 at = taxi->transform().Position();
    for (PassengerController* p : guide->WaitingPassengers())
      Place(MarkerAt(used++, Kind::Passenger), p->transform().Position(), at);
    if (DropLocation* zone = guide->ActiveZone())
      Place(MarkerAt(used++, Kind::Zone), zone->transform().Position(), at);
  }
  for (size_t i = used; i < markers_.size(); ++i)
    if (markers_[i].root) markers_[i].root->SetActive(false);
}

}  // namespace ff
