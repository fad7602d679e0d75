#include "content/world/ParkBuilder.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "content/world/DinosaurMaker.h"
#include "content/world/ParkData.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"
#include "game/core/LightManager.h"
#include "game/props/Rotate.h"
#include "game/props/Rotator.h"
#include "game/props/WaterFlow.h"

namespace ff {
namespace {

Color Shade(const Color& c, float f) {
  return Color(c.r * f, c.g * f, c.b * f, c.a);
}

// Side of the square patches of ground whose small props share one mesh, metres.
constexpr float kPatch = 40.0f;
// The fence round a lake: its sides, and how far outside the water's edge it stands, metres.
constexpr int kShoreFenceSides = 24;
constexpr float kShoreMargin = 0.8f;

// Shared meshes and materials of the park's kinds, tinted per part and drawn with one white material.
struct Kit {
  std::shared_ptr<Material> white = Material::Lit(Color::White());
  std::shared_ptr<const Mesh> tree, pine, palm, bush, rock, hill, cone, crate, barrel, post;

  explicit Kit(const ParkData::Colors& c) {
    Mesh cyl = *Mesh::Cylinder(0.5f, 1.0f, 6);
    Mesh cone7 = *Mesh::Cone(0.5f, 1.0f, 7);
    Mesh ball = *Mesh::Sphere(0.5f, 4, 7);
    Mesh box = *Mesh::Box();
    tree = MeshBuilder()
               .Add(cyl, Vec3(0, 1.2f, 0), Quat::Identity(), Vec3(0.5f, 2.4f, 0.5f), c.trunk)
               .Add(ball, Vec3(0, 3.4f, 0), Quat::Identity(), Vec3(3.2f, 2.8f, 3.2f), c.leaves)
               .Add(ball, Vec3(0.6f, 4.5f, 0.3f), Quat::Identity(), Vec3(2.2f, 2.0f, 2.2f),
                    Shade(c.leaves, 1.12f))
               .Build();
    pine = MeshBuilder()
               .Add(cyl, Vec3(0, 0.8f, 0), Quat::Identity(), Vec3(0.45f, 1.6f, 0.45f), c.trunk)
               .Add(cone7, Vec3(0, 2.4f, 0), Quat::Identity(), Vec3(3.4f, 2.6f, 3.4f), c.pine)
               .Add(cone7, Vec3(0, 3.7f, 0), Quat::Identity(), Vec3(2.6f, 2.2f, 2.6f), Shade(c.pine, 1.1f))
               .Add(cone7, Vec3(0, 4.8f, 0), Quat::Identity(), Vec3(1.7f, 1.8f, 1.7f), Shade(c.pine, 1.2f))
               .Build();
    MeshBuilder pb;
    pb.Add(cyl, Vec3(0, 1.0f, 0), Quat::Euler(0, 0, 4), Vec3(0.45f, 2.0f, 0.45f), c.trunk)
        .Add(cyl, Vec3(0.15f, 2.9f, 0), Quat::Euler(0, 0, -6), Vec3(0.4f, 2.0f, 0.4f), Shade(c.trunk, 1.1f))
        .Add(cyl, Vec3(0.35f, 4.7f, 0), Quat::Euler(0, 0, -10), Vec3(0.35f, 1.8f, 0.35f), c.trunk);
    for (int i = 0; i < 6; ++i)
      pb.Add(box, Vec3(0.4f, 5.6f, 0),
             Quat::Euler(0, i * 60.0f, 0) * Quat::Euler(20, 0, 0) * Quat::Identity(), Vec3(0.9f, 0.12f, 4.2f),
             i % 2 ? c.palm : Shade(c.palm, 0.85f));
    palm = pb.Build();
    bush =
        MeshBuilder()
            .Add(ball, Vec3(0, 0.6f, 0), Quat::Identity(), Vec3(1.8f, 1.3f, 1.8f), c.bush)
            .Add(ball, Vec3(0.8f, 0.5f, 0.3f), Quat::Identity(), Vec3(1.3f, 1.0f, 1.3f), Shade(c.bush, 1.15f))
            .Add(ball, Vec3(-0.6f, 0.45f, -0.4f), Quat::Identity(), Vec3(1.2f, 0.9f, 1.2f),
                 Shade(c.bush, 0.9f))
            .Build();
    Mesh lumpy = *Mesh::Sphere(0.5f, 3, 5);
    rock = MeshBuilder()
               .Add(lumpy, Vec3(0, 0.5f, 0), Quat::Euler(0, 20, 8), Vec3(2.2f, 1.5f, 1.8f), c.rock)
               .Add(lumpy, Vec3(0.9f, 0.3f, 0.5f), Quat::Euler(10, 50, 0), Vec3(1.1f, 0.8f, 1.0f),
                    Shade(c.rock, 0.88f))
               .Build();
    hill = MeshBuilder()
               .Add(*Mesh::Sphere(0.5f, 4, 9), Vec3(0, 0, 0), Quat::Identity(), Vec3(60, 26, 50), c.hill)
               .Add(*Mesh::Sphere(0.5f, 4, 9), Vec3(22, 0, 12), Quat::Identity(), Vec3(40, 18, 36),
                    Shade(c.hill, 0.9f))
               .Build();
    this->cone =
        MeshBuilder()
            .Add(box, Vec3(0, 0.04f, 0), Quat::Identity(), Vec3(0.7f, 0.08f, 0.7f), Shade(c.cone, 0.8f))
            .Add(cone7, Vec3(0, 0.45f, 0), Quat::Identity(), Vec3(0.55f, 0.8f, 0.55f), c.cone)
            .Add(cyl, Vec3(0, 0.5f, 0), Quat::Identity(), Vec3(0.42f, 0.12f, 0.42f), Color::White())
            .Build();
    crate =
        MeshBuilder()
            .Add(box, Vec3(0, 0.5f, 0), Quat::Identity(), Vec3(1.0f, 1.0f, 1.0f), c.crate)
            .Add(box, Vec3(0, 0.5f, 0), Quat::Identity(), Vec3(1.04f, 0.16f, 1.04f), Shade(c.crate, 0.75f))
            .Add(box, Vec3(0, 0.5f, 0), Quat::Identity(), Vec3(0.16f, 1.04f, 1.04f), Shade(c.crate, 0.75f))
            .Build();
    barrel = MeshBuilder()
                 .Add(cyl, Vec3(0, 0.55f, 0), Quat::Identity(), Vec3(0.8f, 1.1f, 0.8f), c.barrel)
                 .Add(cyl, Vec3(0, 0.3f, 0), Quat::Identity(), Vec3(0.84f, 0.1f, 0.84f), Color::White())
                 .Add(cyl, Vec3(0, 0.8f, 0), Quat::Identity(), Vec3(0.84f, 0.1f, 0.84f), Color::White())
                 .Build();
    post = Mesh::Box();
  }
};

GameObject* Child(const std::string& name, Transform* parent, const Vec3& pos, float yaw, float scale = 1) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(pos);
  o->transform().SetLocalRotation(Quat::Euler(0, yaw, 0));
  o->transform().SetLocalScale(Vec3(scale, scale, scale));
  return o;
}

void BuildGround(const ParkData& d, Transform* root) {
  GameObject* g = Child("Ground", root, Vec3::Zero(), 0);
  g->SetTag(GameTags::kGround);
  // The grass reaches well beyond the park so the fog meets grass, not the sky; the solid ground is the park.
  g->Add<MeshRenderer>(Mesh::Plane(d.groundSize * 4, d.groundSize * 4, 1), Material::Lit(d.colors.grass));
  auto* col = g->Add<BoxCollider>(Vec3(d.groundSize, 1, d.groundSize));
  col->SetCenter(Vec3(0, -0.5f, 0));
}

void BuildRoads(const ParkData& d, const RoadNetwork& net, Transform* root) {
  const float w = d.roadWidth;
  // Roads and stripes are a few centimetres above the grass: only their tops can be seen, so they are built
  // of top faces alone (a box would spend ten of its twelve triangles on edges a centimetre high and a
  // bottom lying on the grass).
  Mesh top = *Mesh::Plane(1, 1, 1);
  Mesh disc = *Mesh::Disc(0.5f, 16);
  constexpr float kRoadTop = 0.04f, kStripeTop = 0.05f;
  MeshBuilder mb;
  for (const RoadNetwork::Edge& e : net.Edges()) {
    const Vec3& a = net.Nodes()[e.a].position;
    const Vec3& b = net.Nodes()[e.b].position;
    Vec3 mid = (a + b) * 0.5f;
    float yaw = std::atan2(b.x - a.x, b.z - a.z) * Mathf::Rad2Deg;
    Quat rot = Quat::Euler(0, yaw, 0);
    mb.Add(top, Vec3(mid.x, kRoadTop, mid.z), rot, Vec3(w, 1, e.length), d.colors.road);
    // Edge stripes stop short of junctions, where crossing roads meet.
    float cutA = net.Nodes()[e.a].edges.size() > 2 ? w * 0.5f : 0.0f;
    float cutB = net.Nodes()[e.b].edges.size() > 2 ? w * 0.5f : 0.0f;
    float len = e.length - cutA - cutB;
    if (len > 0.5f) {
      Vec3 dir = (b - a) / e.length;
      Vec3 side = Vec3(dir.z, 0, -dir.x);
      Vec3 c = a + dir * (cutA + len * 0.5f);
      for (float s : {-1.0f, 1.0f}) {
        Vec3 p = c + side * (s * (w * 0.5f - 0.45f));
        mb.Add(top, Vec3(p.x, kStripeTop, p.z), rot, Vec3(0.35f, 1, len), d.colors.roadEdge);
      }
    }
  }
  for (const RoadNetwork::Node& n : net.Nodes())
    mb.Add(disc, Vec3(n.position.x, kRoadTop, n.position.z), Quat::Identity(), Vec3(w, 1, w), d.colors.road);
  GameObject* roads = Child("Roads", root, Vec3::Zero(), 0);
  roads->Add<MeshRenderer>(mb.Build(), Material::Lit(Color::White()));
  // Each junction says what kind of crossroad it is: three roads meet at a T, four or more at a standard one.
  int junction = 0;
  for (const RoadNetwork::Node& n : net.Nodes()) {
    if (n.edges.size() < 3) continue;
    GameObject* j = Child("Crossroad" + std::to_string(junction++), &roads->transform(), n.position, 0);
    auto* lights = j->Add<LightManager>();
    lights->TCrossroad = n.edges.size() == 3;
    lights->standardCrossroad = n.edges.size() >= 4;
  }
}

// The park's static solids (trunks, rocks, walls, fences, pillars) as one triangle mesh: one collider for the
// physics world to keep in step instead of one per prop.
struct Solids {
  std::vector<Vec3> vertices;
  std::vector<int> indices;

  // A box of `size` centred at `center` in t's frame (t placed under the park root, which sits at the
  // origin).
  void Box(const Transform& t, const Vec3& size, const Vec3& center) {
    Box(t.Position(), t.Rotation(), t.LossyScale(), size, center);
  }
  // The same for a frame given by its pose and scale.
  void Box(const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec3& size,
           const Vec3& center) {
    int base = static_cast<int>(vertices.size());
    for (int k = 0; k < 8; ++k) {
      Vec3 corner(k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f);
      vertices.push_back(position + rotation * Vec3::Scale(center + Vec3::Scale(corner, size), scale));
    }
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces)
      for (int tri : {0, 1, 2, 0, 2, 3}) indices.push_back(base + f[tri]);
  }
};

void BuildBuilding(const ParkData::Scenery& s, Transform* parent, Solids& solids) {
  GameObject* o = Child("Building", parent, s.position, s.yaw, s.scale);
  const Vec3& z = s.size;  // width, height, depth
  Mesh box = *Mesh::Box();
  Mesh roof = *Mesh::Cone(0.5f, 1.0f, 4);
  MeshBuilder mb;
  mb.Add(box, Vec3(0, z.y * 0.5f, 0), Quat::Identity(), Vec3(z.x, z.y, z.z), s.color);
  mb.Add(box, Vec3(0, 0.15f, 0), Quat::Identity(), Vec3(z.x + 0.6f, 0.3f, z.z + 0.6f), Shade(s.color, 0.8f));
  mb.Add(roof, Vec3(0, z.y + z.y * 0.25f, 0), Quat::Euler(0, 45, 0),
         Vec3(z.x * 1.45f, z.y * 0.5f, z.z * 1.45f), s.roof);
  mb.Add(box, Vec3(0, 1.2f, z.z * 0.5f + 0.05f), Quat::Identity(), Vec3(1.6f, 2.4f, 0.1f),
         Shade(s.roof, 0.6f));
  Color glass = Color::FromBytes(128, 222, 234);
  int windows = std::max(1, static_cast<int>(z.x / 4));
  for (int i = 0; i < windows; ++i) {
    float x = -z.x * 0.5f + (i + 0.5f) * z.x / windows;
    if (std::fabs(x) < 1.4f) continue;
    mb.Add(box, Vec3(x, z.y * 0.6f, z.z * 0.5f + 0.05f), Quat::Identity(), Vec3(1.4f, 1.2f, 0.1f), glass);
  }
  o->Add<MeshRenderer>(mb.Build(), Material::Lit(Color::White()));
  solids.Box(o->transform(), Vec3(z.x, z.y, z.z), Vec3(0, z.y * 0.5f, 0));
}

void BuildGate(const ParkData& d, const ParkData::Scenery& s, Transform* parent, Solids& solids) {
  GameObject* o = Child("Gate", parent, s.position, s.yaw, s.scale);
  Mesh box = *Mesh::Box();
  Mesh ball = *Mesh::Sphere(0.5f, 4, 8);
  Mesh cone = *Mesh::Cone(0.5f, 1.0f, 6);
  MeshBuilder mb;
  for (float x : {-6.0f, 6.0f}) {
    mb.Add(box, Vec3(x, 3.5f, 0), Quat::Identity(), Vec3(1.3f, 7.0f, 1.3f), d.colors.gate);
    mb.Add(box, Vec3(x, 7.2f, 0), Quat::Identity(), Vec3(1.7f, 0.5f, 1.7f), d.colors.gateTop);
  }
  mb.Add(box, Vec3(0, 7.0f, 0), Quat::Identity(), Vec3(13.5f, 1.2f, 0.9f), d.colors.gateTop);
  mb.Add(box, Vec3(0, 7.0f, 0), Quat::Identity(), Vec3(11.0f, 0.5f, 1.0f), d.colors.gate);
  // A skull over the middle: a round head, two horns and a jaw.
  mb.Add(ball, Vec3(0, 8.6f, 0), Quat::Identity(), Vec3(2.2f, 1.9f, 1.4f), Color::FromBytes(255, 248, 225));
  mb.Add(box, Vec3(0, 7.9f, 0.2f), Quat::Identity(), Vec3(1.6f, 0.5f, 1.2f), Color::FromBytes(255, 248, 225));
  mb.Add(cone, Vec3(-0.9f, 9.7f, 0), Quat::Euler(0, 0, 25), Vec3(0.4f, 1.2f, 0.4f),
         Color::FromBytes(255, 248, 225));
  mb.Add(cone, Vec3(0.9f, 9.7f, 0), Quat::Euler(0, 0, -25), Vec3(0.4f, 1.2f, 0.4f),
         Color::FromBytes(255, 248, 225));
  mb.Add(ball, Vec3(-0.5f, 8.7f, 0.6f), Quat::Identity(), Vec3(0.45f, 0.45f, 0.3f),
         Color::FromBytes(55, 71, 79));
  mb.Add(ball, Vec3(0.5f, 8.7f, 0.6f), Quat::Identity(), Vec3(0.45f, 0.45f, 0.3f),
         Color::FromBytes(55, 71, 79));
  if (s.closed) {
    // A barred door between the posts: two rails and upright bars, solid to the top rail.
    const float inner = 12.0f - 1.3f;
    mb.Add(box, Vec3(0, 0.6f, 0), Quat::Identity(), Vec3(inner, 0.3f, 0.3f), d.colors.gate);
    mb.Add(box, Vec3(0, 2.2f, 0), Quat::Identity(), Vec3(inner, 0.3f, 0.3f), d.colors.gate);
    for (int i = 1; i < 8; ++i)
      mb.Add(box, Vec3(-inner * 0.5f + inner * i / 8, 1.4f, 0), Quat::Identity(), Vec3(0.22f, 2.4f, 0.22f),
             d.colors.gateTop);
    solids.Box(o->transform(), Vec3(inner, 2.4f, 0.4f), Vec3(0, 1.2f, 0));
  }
  o->Add<MeshRenderer>(mb.Build(), Material::Lit(Color::White()));
  for (float x : {-6.0f, 6.0f}) solids.Box(o->transform(), Vec3(1.3f, 7.0f, 1.3f), Vec3(x, 3.5f, 0));
}

// Soft light ripples on white, tinted by the water's colour; it tiles, so scrolling never shows a seam.
std::shared_ptr<Texture> RippleTexture() {
  static std::shared_ptr<Texture> tex = [] {
    auto t = std::make_shared<Texture>();
    t->name = "park-water-ripples";
    t->width = t->height = 64;
    t->pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const float a = 2 * Mathf::Pi * x / 64, b = 2 * Mathf::Pi * y / 64;
        float w = 0.5f + 0.25f * std::sin(a + 2 * std::sin(b)) + 0.25f * std::sin(2 * b + std::sin(a));
        uint8_t v = static_cast<uint8_t>(205 + 50 * std::pow(w, 3.0f));
        uint8_t* p = &t->pixels[(y * 64 + x) * 4];
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
    return t;
  }();
  return tex;
}

void BuildFence(const ParkData& d, const ParkData::Fence& f, Transform* parent,
                const std::shared_ptr<Material>& mat, Solids& solids);

// A lake ringed by a fence at the water's edge, so a car meets the fence and never the water.
void BuildWater(const ParkData& d, const ParkData::Scenery& s, Transform* parent, Solids& solids) {
  GameObject* o = Child("Lake", parent, s.position, s.yaw, 1);
  Mesh disc = *Mesh::Cylinder(0.5f, 1.0f, 20);
  MeshBuilder mb;
  mb.Add(disc, Vec3(0, 0.03f, 0), Quat::Identity(), Vec3(s.size.x + 5, 0.06f, s.size.z + 5), d.colors.road);
  o->Add<MeshRenderer>(mb.Build(), Material::Lit(Color::White()));
  // The water itself scrolls its ripples slowly across the lake.
  GameObject* water = Child("Water", &o->transform(), Vec3(0, 0.06f, 0), 0);
  water->transform().SetLocalScale(Vec3(s.size.x, 0.06f, s.size.z));
  auto mat = Material::Lit(d.colors.water);
  mat->texture = RippleTexture();
  mat->textureScale = Vec2(4, 4);
  water->Add<MeshRenderer>(Mesh::Cylinder(0.5f, 1.0f, 20), mat);
  auto* flow = water->Add<WaterFlow>();
  flow->xSpeed = s.flowSpeed.y;
  flow->ySpeed = s.flowSpeed.x;

  // Chords of an ellipse just outside the water: each lies outside the water along its whole length.
  // Under the scenery's root, which sits at the origin: the fence pieces are placed in park coordinates.
  GameObject* shore = Child("ShoreFence", parent, Vec3::Zero(), 0);
  auto fenceMat = Material::Lit(Color::White());
  const int sides = kShoreFenceSides;
  const float grow = 1.0f / std::cos(Mathf::Pi / sides);
  const float rx = (s.size.x * 0.5f + kShoreMargin) * grow, rz = (s.size.z * 0.5f + kShoreMargin) * grow;
  const Quat yaw = Quat::Euler(0, s.yaw, 0);
  auto corner = [&](int i) {
    const float a = 2 * Mathf::Pi * i / sides;
    return s.position + yaw * Vec3(rx * std::cos(a), 0, rz * std::sin(a));
  };
  for (int i = 0; i < sides; ++i) {
    ParkData::Fence f;
    f.from = corner(i);
    f.to = corner(i + 1);
    BuildFence(d, f, &shore->transform(), fenceMat, solids);
  }
}

// A board on a pole that turns about the vertical, like the signs over the park's shops.
void BuildSign(const ParkData::Scenery& s, Transform* parent) {
  GameObject* o = Child("Sign", parent, s.position, s.yaw, s.scale);
  auto white = Material::Lit(Color::White());
  Mesh box = *Mesh::Box();
  Mesh cyl = *Mesh::Cylinder(0.5f, 1.0f, 8);
  o->Add<MeshRenderer>(MeshBuilder()
                           .Add(cyl, Vec3(0, 1.0f, 0), Quat::Identity(), Vec3(0.25f, 2.0f, 0.25f),
                                Color::FromBytes(96, 125, 139))
                           .Build(),
                       white);
  GameObject* board = Child("Board", &o->transform(), Vec3(0, 2.9f, 0), 0);
  board->Add<MeshRenderer>(
      MeshBuilder()
          .Add(box, Vec3::Zero(), Quat::Identity(), Vec3(3.2f, 1.6f, 0.2f), s.roof)
          .Add(box, Vec3::Zero(), Quat::Identity(), Vec3(2.7f, 1.15f, 0.26f), s.color)
          .Add(*Mesh::Sphere(0.5f, 3, 6), Vec3(0, 0, 0), Quat::Identity(), Vec3(0.7f, 0.7f, 0.32f), s.roof)
          .Build(),
      white);
  board->Add<Rotate>();
}

// A roof fan: a housing with three blades that turn about the housing's axis.
void BuildFan(const ParkData::Scenery& s, Transform* parent) {
  GameObject* o = Child("Fan", parent, s.position, s.yaw, s.scale);
  auto white = Material::Lit(Color::White());
  Mesh box = *Mesh::Box();
  Mesh cyl = *Mesh::Cylinder(0.5f, 1.0f, 12);
  o->Add<MeshRenderer>(
      MeshBuilder()
          .Add(box, Vec3(0, 0.6f, 0), Quat::Identity(), Vec3(0.3f, 1.2f, 0.3f), s.roof)
          .Add(cyl, Vec3(0, 1.6f, -0.2f), Quat::Euler(90, 0, 0), Vec3(0.6f, 0.5f, 0.6f), s.roof)
          .Build(),
      white);
  GameObject* blades = Child("Blades", &o->transform(), Vec3(0, 1.6f, 0.1f), 0);
  MeshBuilder mb;
  mb.Add(*Mesh::Sphere(0.5f, 3, 6), Vec3::Zero(), Quat::Identity(), Vec3(0.35f, 0.35f, 0.3f), s.roof);
  for (int i = 0; i < 3; ++i)
    mb.Add(box, Quat::Euler(0, 0, i * 120.0f) * Vec3(0, 0.8f, 0),
           Quat::Euler(0, 0, i * 120.0f) * Quat::Euler(0, 25, 0), Vec3(0.45f, 1.4f, 0.06f), s.color);
  blades->Add<MeshRenderer>(mb.Build(), white);
  blades->Add<Rotator>();
}

void BuildFence(const ParkData& d, const ParkData::Fence& f, Transform* parent,
                const std::shared_ptr<Material>& mat, Solids& solids) {
  Vec3 a = f.from, b = f.to;
  float len = RoadNetwork::GroundDistance(a, b);
  if (len < 0.1f) return;
  float yaw = std::atan2(b.x - a.x, b.z - a.z) * Mathf::Rad2Deg;
  GameObject* o = Child("Fence", parent, (a + b) * 0.5f, yaw);
  Mesh box = *Mesh::Box();
  MeshBuilder mb;
  int posts = std::max(2, static_cast<int>(len / 3.0f) + 1);
  for (int i = 0; i < posts; ++i) {
    float z = -len * 0.5f + len * i / (posts - 1);
    mb.Add(box, Vec3(0, 0.9f, z), Quat::Identity(), Vec3(0.3f, 1.8f, 0.3f), Shade(d.colors.fence, 0.85f));
  }
  mb.Add(box, Vec3(0, 1.4f, 0), Quat::Identity(), Vec3(0.14f, 0.22f, len), d.colors.fence);
  mb.Add(box, Vec3(0, 0.7f, 0), Quat::Identity(), Vec3(0.14f, 0.22f, len), d.colors.fence);
  o->Add<MeshRenderer>(mb.Build(), mat);
  solids.Box(o->transform(), Vec3(0.4f, 1.8f, len), Vec3(0, 0.9f, 0));
}

void BuildObstacle(const Kit& kit, const ParkData::Obstacle& ob, Transform* parent) {
  GameObject* o = Child("Obstacle_" + ob.kind, parent, ob.position, ob.yaw);
  o->SetTag(GameTags::kObstacle);
  float mass = 15;
  Vec3 size(0.7f, 0.9f, 0.7f);
  std::shared_ptr<const Mesh> mesh = kit.cone;
  if (ob.kind == "crate") {
    mesh = kit.crate;
    size = Vec3(1.0f, 1.0f, 1.0f);
    mass = 40;
  } else if (ob.kind == "barrel") {
    mesh = kit.barrel;
    size = Vec3(0.8f, 1.1f, 0.8f);
    mass = 30;
  }
  o->Add<MeshRenderer>(mesh, kit.white);
  auto* body = o->Add<Rigidbody>(mass);
  body->SetKinematic(true);
  o->Add<BoxCollider>(size)->SetCenter(Vec3(0, size.y * 0.5f, 0));
}

}  // namespace

GameObject* ParkBuilder::Build(const ParkData& d) {
  static std::unique_ptr<Kit> kit;
  static const ParkData* kitFor = nullptr;
  if (!kit || kitFor != &d) {
    kit = std::make_unique<Kit>(d.colors);
    kitFor = &d;
  }
  GameObject* root = GameObject::Create("Park");
  Transform* r = &root->transform();
  Solids solids;
  BuildGround(d, r);
  RoadNetwork net = d.Network();
  BuildRoads(d, net, r);

  GameObject* scenery = Child("Scenery", r, Vec3::Zero(), 0);
  std::map<std::pair<int, int>, MeshBuilder> patches;
  for (const ParkData::Scenery& s : d.scenery) {
    Transform* p = &scenery->transform();
    if (s.kind == "building") {
      BuildBuilding(s, p, solids);
    } else if (s.kind == "gate") {
      BuildGate(d, s, p, solids);
    } else if (s.kind == "water") {
      BuildWater(d, s, p, solids);
    } else if (s.kind == "sign") {
      BuildSign(s, p);
    } else if (s.kind == "fan") {
      BuildFan(s, p);
    } else {
      std::shared_ptr<const Mesh> mesh;
      Vec3 solid;
      if (s.kind == "tree") {
        mesh = kit->tree;
        solid = Vec3(0.7f, 3, 0.7f);
      } else if (s.kind == "pine") {
        mesh = kit->pine;
        solid = Vec3(0.7f, 3, 0.7f);
      } else if (s.kind == "palm") {
        mesh = kit->palm;
        solid = Vec3(0.6f, 3, 0.6f);
      } else if (s.kind == "bush") {
        mesh = kit->bush;
      } else if (s.kind == "rock") {
        mesh = kit->rock;
        solid = Vec3(2.0f, 1.4f, 1.7f);
      } else if (s.kind == "hill") {
        mesh = kit->hill;
      } else {
        continue;
      }
      // Small props are merged into one mesh per patch of ground: few objects to keep, and patches out of
      // view are still left out of drawing.
      Quat rot = Quat::Euler(0, s.yaw, 0);
      Vec3 scale(s.scale, s.scale, s.scale);
      std::pair<int, int> patch{static_cast<int>(std::floor(s.position.x / kPatch)),
                                static_cast<int>(std::floor(s.position.z / kPatch))};
      patches[patch].Add(*mesh, s.position, rot, scale);
      if (solid.x > 0) solids.Box(s.position, rot, scale, solid, Vec3(0, solid.y * 0.5f, 0));
    }
  }

  for (auto& [patch, builder] : patches) {
    GameObject* o = Child("Props_" + std::to_string(patch.first) + "_" + std::to_string(patch.second),
                          &scenery->transform(), Vec3::Zero(), 0);
    o->Add<MeshRenderer>(builder.Build(), kit->white);
  }

  GameObject* fences = Child("Fences", r, Vec3::Zero(), 0);
  auto fenceMat = Material::Lit(Color::White());
  for (const ParkData::Fence& f : d.fences) BuildFence(d, f, &fences->transform(), fenceMat, solids);

  GameObject* dinos = Child("Dinosaurs", r, Vec3::Zero(), 0);
  unsigned seed = 11;
  for (const ParkData::Dinosaur& dn : d.dinosaurs) {
    GameObject* o = DinosaurMaker::Make(dn.species, dn.color, &dinos->transform(), dn.roam, seed += 7919);
    o->transform().SetLocalPosition(dn.position);
    o->transform().SetLocalRotation(Quat::Euler(0, dn.yaw, 0));
    o->transform().SetLocalScale(Vec3(dn.scale, dn.scale, dn.scale));
  }

  GameObject* solid = Child("Solids", r, Vec3::Zero(), 0);
  solid->Add<MeshCollider>(std::move(solids.vertices), std::move(solids.indices));

  GameObject* obstacles = Child("Obstacles", r, Vec3::Zero(), 0);
  for (const ParkData::Obstacle& ob : d.obstacles) BuildObstacle(*kit, ob, &obstacles->transform());
  return root;
}

void ParkBuilder::Register(Engine& engine) {
  engine.RegisterTemplate(std::string(kTemplate), [](Engine&) { return Build(ParkData::Default()); });
}

}  // namespace ff
