#include "game/level_ui/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIShape.h"
#include "game/level/DropLocation.h"
#include "game/level/PassengerController.h"
#include "game/level/PlayerController.h"
#include "game/level/RoadNetwork.h"
#include "game/level_ui/RouteGuide.h"

namespace ff {

namespace {

// The part of segment a-b inside the circle of radius r about the origin; false when none is.
bool ClipToCircle(Vec2& a, Vec2& b, float r) {
  Vec2 d = b - a;
  float A = d.x * d.x + d.y * d.y;
  float B = 2 * (a.x * d.x + a.y * d.y);
  float C = a.x * a.x + a.y * a.y - r * r;
  if (A < 1e-8f) return C <= 0;
  float disc = B * B - 4 * A * C;
  if (disc <= 0) return false;
  float s = std::sqrt(disc);
  float t0 = std::max(0.0f, (-B - s) / (2 * A)), t1 = std::min(1.0f, (-B + s) / (2 * A));
  if (t0 >= t1) return false;
  Vec2 a0 = a;
  a = a0 + d * t0;
  b = a0 + d * t1;
  return true;
}

// Lengthens segment a-b by `by` at both ends.
void Extend(Vec2& a, Vec2& b, float by) {
  Vec2 d = b - a;
  float len = d.Length();
  if (len < 1e-5f) return;
  d = d * (by / len);
  a = a - d;
  b = b + d;
}

Vec3 FlatForward(const Vec3& f) {
  float len = std::sqrt(f.x * f.x + f.z * f.z);
  return len > 1e-4f ? Vec3(f.x / len, 0, f.z / len) : Vec3(0, 0, 1);
}

}  // namespace

Vec2 Minimap::ToMap(const Vec3& world, const Vec3& centre, const Vec3& forward) const {
  Vec3 f = FlatForward(forward);
  float dx = world.x - centre.x, dz = world.z - centre.z;
  float k = metresAcross > 0 ? 2 * radius / metresAcross : 1;
  float right = dx * f.z - dz * f.x;
  float ahead = dx * f.x + dz * f.z;
  return {right * k, -ahead * k};
}

void Minimap::Icon(Vec2 at, float r, const Color& fill, bool clampToRim) {
  float d = at.Length(), edge = radius - r - 2;
  if (d > edge) {
    if (!clampToRim) return;
    at = at * (edge / d);
  }
  shape->AddDisc(at, r + 3, outlineColor, 10);
  shape->AddDisc(at, r, fill, 10);
}

void Minimap::OnLateFrame() {
  if (!shape) return;
  shape->RedrawWhenRead([map = Ref<Minimap>(this)] {
    if (map) map->Redraw();
  });
}

void Minimap::Redraw() {
  if (!shape) return;
  shape->Clear();
  PlayerController* taxi = guide ? guide->Taxi() : nullptr;
  if (!taxi) return;
  Draw(taxi->transform().Position(), taxi->transform().Forward(), &guide->Path());
}

void Minimap::Draw(const Vec3& centre, const Vec3& forward, const std::vector<Vec3>* route) {
  if (!shape) return;
  shape->Clear();
  float k = metresAcross > 0 ? 2 * radius / metresAcross : 1;
  // The face and the rim are triangles too: as pictures they would fill their whole square, and on a software
  // rasteriser every pixel counts. Roads reach to the rim, which covers their square ends.
  float inner = radius - rimWidth * 0.5f;
  shape->AddDisc({0, 0}, radius, backColor, 40);

  if (roads) {
    float w = roadWidth * k;
    // Each road reaches half a road's width past its nodes, so roads meeting at a node cover the joint.
    for (const RoadNetwork::Edge& e : roads->Edges()) {
      Vec2 a = ToMap(roads->Nodes()[e.a].position, centre, forward);
      Vec2 b = ToMap(roads->Nodes()[e.b].position, centre, forward);
      Extend(a, b, w * 0.5f);
      if (ClipToCircle(a, b, inner)) shape->AddBand(a, b, w, roadColor);
    }
  }

  if (route) {
    const std::vector<Vec3>& path = *route;
    float w = routeWidth * k;
    for (size_t i = 1; i < path.size(); ++i) {
      Vec2 a = ToMap(path[i - 1], centre, forward), b = ToMap(path[i], centre, forward);
      Extend(a, b, w * 0.5f);
      if (ClipToCircle(a, b, inner)) shape->AddBand(a, b, w, routeColor);
    }
  }
  if (guide) {
    for (Transform* police : guide->PoliceCars())
      Icon(ToMap(police->Position(), centre, forward), iconRadius * 0.8f, policeColor, false);
    for (PassengerController* p : guide->WaitingPassengers())
      Icon(ToMap(p->transform().Position(), centre, forward), iconRadius, passengerColor, true);
    if (DropLocation* zone = guide->ActiveZone())
      Icon(ToMap(zone->transform().Position(), centre, forward), iconRadius * 1.2f, zoneColor, true);
  }

  shape->AddRing({0, 0}, radius + rimWidth * 0.5f, rimWidth, rimColor, 40);

  // The taxi: an arrow at the centre pointing up, the way it faces.
  float s = iconRadius * 1.3f;
  shape->AddTriangle({0, -s * 1.35f}, {s, s}, {-s, s}, outlineColor);
  shape->AddTriangle({0, -s}, {s * 0.62f, s * 0.72f}, {-s * 0.62f, s * 0.72f}, taxiColor);
}

}  // namespace ff
