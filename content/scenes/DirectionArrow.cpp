#include "content/scenes/DirectionArrow.h"

#include <array>
#include <memory>

#include "engine/data/DataReader.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ff {

namespace {

// The outline in the x/z plane (z toward the point), counter-clockwise seen from above, one arrow long.
constexpr std::array<Vec2, 7> kOutline{
    {{0.0f, 0.5f}, {-0.5f, 0.0f}, {-0.2f, 0.0f}, {-0.2f, -0.5f}, {0.2f, -0.5f}, {0.2f, 0.0f}, {0.5f, 0.0f}}};

std::shared_ptr<const Mesh> ArrowMesh(float size, const Color& top, const Color& side) {
  auto m = std::make_shared<Mesh>();
  const float h = 0.16f * size;
  auto at = [&](const Vec2& p, float y) { return Vec3(p.x * size, y, p.y * size); };
  auto tri = [&](const Vec3& a, const Vec3& b, const Vec3& c, const Color& col) {
    auto base = static_cast<uint32_t>(m->vertices.size());
    for (const Vec3& p : {a, b, c}) m->vertices.push_back({p, Vec3::Up(), {0, 0}, col});
    // Both windings: the arrow turns every way in front of the camera.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 1u}) m->indices.push_back(base + i);
  };
  // Top and bottom: the head and the shaft.
  for (float y : {h * 0.5f, -h * 0.5f}) {
    const Color& c = y > 0 ? top : side;
    tri(at(kOutline[0], y), at(kOutline[1], y), at(kOutline[6], y), c);
    tri(at(kOutline[2], y), at(kOutline[3], y), at(kOutline[4], y), c);
    tri(at(kOutline[2], y), at(kOutline[4], y), at(kOutline[5], y), c);
  }
  for (size_t i = 0; i < kOutline.size(); ++i) {
    const Vec2& a = kOutline[i];
    const Vec2& b = kOutline[(i + 1) % kOutline.size()];
    tri(at(a, h * 0.5f), at(b, h * 0.5f), at(b, -h * 0.5f), side);
    tri(at(a, h * 0.5f), at(b, -h * 0.5f), at(a, -h * 0.5f), side);
  }
  m->RecalculateBounds();
  return m;
}

}  // namespace

DirectionArrow::Look DirectionArrow::LoadLook(const std::string& path) {
  Look look;
  DataReader r = DataReader::FromFile(path);
  r.Object("arrow", [&](DataReader& a) {
    a.Read("position", look.position, FloatRange{-50, 50});
    a.Read("size", look.size, FloatRange{0.05f, 20});
    a.Read("tiltDegrees", look.tiltDegrees, FloatRange{-90, 90});
    a.Read("top", look.top);
    a.Read("side", look.side);
  });
  return look;
}

GameObject* DirectionArrow::Build(Transform& camera, const Look& look) {
  GameObject* arrow = GameObject::Create("Arrow", &camera);
  arrow->transform().SetLocalPosition(look.position);
  // The controller turns the arrow to look at the goal; the body under it keeps the point raised.
  GameObject* body = GameObject::Create("Body", &arrow->transform());
  body->transform().SetLocalEuler({-look.tiltDegrees, 0, 0});
  body->Add<MeshRenderer>(ArrowMesh(look.size, look.top, look.side), Material::Unlit(Color::White()));
  arrow->SetActive(false);
  return arrow;
}

}  // namespace ff
