/*
 * Chooses the taxi's next goal, plans the way to it over the road graph and turns that way into a
 * flat mesh on the ground. OnLateFrame decides when to plan; Replan then asks ChooseGoal for a
 * target, stores it, and has BuildLine make a new mesh only when the way has changed enough to
 * matter. The passenger list is gathered once in OnStarted and filtered on each query, while the
 * police list is gathered again about once a second. Path, goal and line visibility are kept
 * between frames, so most of the work is skipped while nothing changes.
 */
#include "game/level_ui/RouteGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "game/level/AIDriving.h"
#include "game/level/DropLocation.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/PassengerController.h"
#include "game/level/PlayerController.h"
#include "game/level/RoadNetwork.h"

namespace ff {

namespace {

// Adds a flat triangle lying on the ground, facing up (the side the camera sees).
void GroundTri(Mesh& m, const Vec3& a, Vec3 b, Vec3 c, const Color& col) {
  // A negative y means the corners wind so that the face looks down; swapping two of them turns it
  // up, so callers may pass either winding. For a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross
  // product is (0,-1,0), so b and c are swapped.
  if (Vec3::Cross(b - a, c - a).y < 0) std::swap(b, c);
  auto base = static_cast<uint32_t>(m.vertices.size());
  for (const Vec3& p : {a, b, c}) m.vertices.push_back({p, Vec3::Up(), {0, 0}, col});
  for (uint32_t i : {0u, 1u, 2u}) m.indices.push_back(base + i);
}

// Split along the diagonal a-c, so the corners must be given in order around the outline.
void GroundQuad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& col) {
  GroundTri(m, a, b, c, col);
  GroundTri(m, a, c, d, col);
}

// Built as a fan around the centre; with 10 segments each triangle spans 36 degrees.
void GroundDisc(Mesh& m, const Vec3& c, float r, const Color& col, int segments = 10) {
  Vec3 prev = c + Vec3(r, 0, 0);
  for (int i = 1; i <= segments; ++i) {
    float a = 2 * 3.14159265f * float(i) / float(segments);
    Vec3 p = c + Vec3(std::cos(a) * r, 0, std::sin(a) * r);
    GroundTri(m, c, prev, p, col);
    prev = p;
  }
}

Vec3 Flat(const Vec3& v) {
  return {v.x, 0, v.z};
}

}  // namespace

std::vector<Vec3> RouteGuide::Plan(const RoadNetwork& roads, const Vec3& from, const Vec3& goal) {
  return roads.Route(from, goal);
}

// Looked up afresh on each call, so a change of player is picked up at once; callers must handle
// null.
PlayerController* RouteGuide::Taxi() const {
  GameManager* gm = GameManager::instace;
  if (!gm || !gm->currentPlayer) return nullptr;
  return gm->currentPlayer->gameObject().Get<PlayerController>();
}

std::vector<PassengerController*> RouteGuide::WaitingPassengers() const {
  std::vector<PassengerController*> out;
  for (const Ref<PassengerController>& p : passengers_)
    if (p && p->IsActiveAndEnabled() && !p->PassengerTriggered()) out.push_back(p.get());
  return out;
}

// A trophy level uses its first location; otherwise the zone belongs to the passenger now being
// dropped, whose index is checked against the list before use. A zone whose object is inactive
// counts as none.
DropLocation* RouteGuide::ActiveZone() const {
  PlayerController* taxi = Taxi();
  if (!taxi || !taxi->ArrowActivated) return nullptr;
  DropLocation* zone = nullptr;
  if (Level* level = taxi->CurrentLevel(); level && level->trophyLevel) {
    zone = level->FirstLocation();
  } else if (taxi->droppingPassengerIndex >= 0 &&
             taxi->droppingPassengerIndex < static_cast<int>(taxi->currentPassengers.size())) {
    if (PassengerController* p = taxi->currentPassengers[taxi->droppingPassengerIndex])
      zone = p->p_DropLocation;
  }
  return zone && zone->gameObject().IsActive() ? zone : nullptr;
}

std::vector<Transform*> RouteGuide::PoliceCars() const {
  std::vector<Transform*> out;
  for (const Ref<AIDriving>& p : police_)
    if (p && p->gameObject().IsActive()) out.push_back(&p->transform());
  return out;
}

void RouteGuide::OnStarted() {
  for (PassengerController* p : gameObject().engine().FindAll<PassengerController>(true))
    passengers_.push_back(p);
  lineObject_ = GameObject::Create("RouteLine", &transform());
  lineMaterial_ = Material::Unlit(Color::White());
  line_ = lineObject_->Add<MeshRenderer>();
  line_->material = lineMaterial_;
  line_->visible = false;
  Replan();
}

// The order of the tests sets the priority: an active zone comes first, then a busy taxi yields no
// goal, and only then are the waiting passengers compared.
RouteGuide::Goal RouteGuide::ChooseGoal(PlayerController* taxi) {
  GameManager* gm = GameManager::instace;
  if (!taxi || !gm || gm->RunEnded()) return {};
  if (DropLocation* zone = ActiveZone()) return {GoalKind::Zone, zone->transform().Position(), zone};
  if (gm->TaxiBusy()) return {};
  std::vector<PassengerController*> waiting = WaitingPassengers();
  if (waiting.empty()) return {};
  Vec3 from = taxi->transform().Position();
  // Nearest along the roads (straight distance without roads); the current goal keeps its place unless
  // another is clearly nearer.
  Goal best;
  // A currentLength of -1 means the present goal is not among the waiting passengers, so it gets
  // no preference below.
  float bestLength = 0, currentLength = -1;
  for (PassengerController* p : waiting) {
    Vec3 at = p->transform().Position();
    float length = roads && !roads->Empty() ? RoadNetwork::PathLength(Plan(*roads, from, at))
                                            : RoadNetwork::GroundDistance(from, at);
    if (goal_.target == p) currentLength = length;
    if (best.kind == GoalKind::None || length < bestLength) {
      best = {GoalKind::Passenger, at, p};
      bestLength = length;
    }
  }
  // With a switchMargin of 12, a current goal 100 m away is kept against one at 90 m (100 <= 102)
  // but gives way to one at 85 m (100 > 97).
  if (currentLength >= 0 && currentLength <= bestLength + switchMargin) {
    for (PassengerController* p : waiting)
      if (goal_.target == p) return {GoalKind::Passenger, p->transform().Position(), p};
  }
  return best;
}

void RouteGuide::Replan() {
  // Restarts the interval that OnLateFrame measures, whatever caused this replan.
  sinceReplan_ = 0;
  PlayerController* taxi = Taxi();
  Goal goal = ChooseGoal(taxi);
  std::vector<Vec3> path;
  if (showRoute && goal.kind != GoalKind::None && roads && taxi)
    path = Plan(*roads, taxi->transform().Position(), goal.position);
  // Both pointer and kind must match; the target is only compared here and never dereferenced.
  bool sameGoal = goal.target == goal_.target && goal.kind == goal_.kind;
  // While the way stays the same, the line is left as it is until the taxi has moved on along it.
  bool sameWay = sameGoal && showRoute == lineShown_ && path.size() == path_.size() && !path.empty() &&
                 RoadNetwork::GroundDistance(path.front(), path_.front()) < 3.0f;
  // Stored even when the line is kept, so the goal's position stays current. In that case path_
  // keeps the older way, matching the mesh on screen. An empty way never counts as the same, so it
  // always reaches BuildLine, which hides the line.
  goal_ = goal;
  if (sameWay) return;
  lineShown_ = showRoute;
  path_ = std::move(path);
  BuildLine();
}

// Fewer than two points, or a null result from LineMesh, hides the line. The renderer then keeps
// its old mesh unseen, and lineBuilds_ does not count the call.
void RouteGuide::BuildLine() {
  if (!line_) return;
  std::shared_ptr<const Mesh> mesh = path_.size() >= 2 ? LineMesh(path_) : nullptr;
  line_->visible = mesh != nullptr;
  if (!mesh) return;
  line_->mesh = std::move(mesh);
  ++lineBuilds_;
}

std::shared_ptr<const Mesh> RouteGuide::LineMesh(const std::vector<Vec3>& path) const {
  // The last few metres lie beside the taxi, where the goal itself is plain to see.
  if (RoadNetwork::PathLength(path) < lineStartAhead + hideWithin) return nullptr;
  auto mesh = std::make_shared<Mesh>();
  const float half = lineWidth * 0.5f;
  float skip = lineStartAhead;
  // Measured from the start of the way, not of a segment, so the spacing carries on evenly through
  // bends: with the defaults, chevrons sit at 7, 13, 19 m and so on. The spacing must be positive
  // for the loop below to end.
  float nextChevron = lineStartAhead + chevronSpacing * 0.5f;
  float along = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    Vec3 a = Flat(path[i - 1]), b = Flat(path[i]);
    float len = RoadNetwork::GroundDistance(a, b);
    // Repeated points give no direction, and dividing by their distance would spoil the vertices.
    if (len < 1e-3f) continue;
    Vec3 dir = (b - a) / len;
    // The direction turned by 90 degrees on the ground, used to give the band its width.
    Vec3 side(dir.z, 0, -dir.x);
    float y = path[i].y + lineHeight;
    // The undrawn start may span several segments. With skip = 4 and a first segment of 3 m, from
    // is 4 and nothing is drawn; on the second segment along is 3, so the band begins 1 m in.
    float from = std::max(0.0f, skip - along);
    if (from < len) {
      Vec3 p0 = a + dir * from, p1 = b;
      p0.y = p1.y = y;
      GroundQuad(*mesh, p0 + side * half, p1 + side * half, p1 - side * half, p0 - side * half, lineColor);
      // A disc as wide as the band fills the wedge left open between two segments at a bend; the
      // last point has no following segment and gets none.
      if (i + 1 < path.size()) GroundDisc(*mesh, Vec3(b.x, y, b.z), half, lineColor);
    }
    // Chevrons pointing the way, a little above the band.
    for (; nextChevron < along + len; nextChevron += chevronSpacing) {
      Vec3 c = a + dir * (nextChevron - along);
      c.y = y + 0.02f;
      float arm = half * 0.8f, depth = 0.7f, thick = 0.45f;
      Vec3 tip = c + dir * depth;
      // The two arms mirror each other about the direction of travel and meet at the tip.
      for (float s : {-1.0f, 1.0f}) {
        Vec3 end = c - dir * depth + side * (s * arm);
        GroundQuad(*mesh, end, tip, tip - dir * thick, end - dir * thick, chevronColor);
      }
    }
    along += len;
  }
  if (mesh->indices.empty()) return nullptr;
  mesh->RecalculateBounds();
  return mesh;
}

void RouteGuide::OnLateFrame() {
  // The countdown starts at 0, so the first frame already scans.
  policeScan_ -= Time::DeltaTime();
  if (policeScan_ <= 0) {
    // Police containers may be switched on during the run.
    policeScan_ = 1;
    police_.clear();
    for (AIDriving* p : gameObject().engine().FindAll<AIDriving>()) police_.push_back(p);
  }
  PlayerController* taxi = Taxi();
  GameManager* gm = GameManager::instace;
  // A change of phase (pick-up, delivery start, drop) replans at once, otherwise every replanSeconds.
  GoalKind expected = !taxi                         ? GoalKind::None
                      : ActiveZone()                ? GoalKind::Zone
                      : gm && gm->TaxiBusy()        ? GoalKind::None
                      : WaitingPassengers().empty() ? GoalKind::None
                                                    : GoalKind::Passenger;
  // Notices that the chosen passenger has been picked up while others still wait, when the
  // expected kind can remain Passenger. A Passenger goal has a non-null target, so a match also
  // means that p can be dereferenced.
  bool goalGone =
      goal_.kind == GoalKind::Passenger &&
      std::none_of(passengers_.begin(), passengers_.end(), [&](const Ref<PassengerController>& p) {
        return p.get() == goal_.target && !p->PassengerTriggered();
      });
  sinceReplan_ += Time::DeltaTime();
  bool switched = showRoute != routeShown_;
  routeShown_ = showRoute;
  if (switched || expected != goal_.kind || goalGone || sinceReplan_ >= replanSeconds) Replan();
  // This can only hide the line, never show it; turning it on is left to BuildLine.
  if (line_) line_->visible = line_->visible && showRoute && path_.size() >= 2;
}

}  // namespace ff
