#include "content/world/ParkBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "content/art/LightArt.h"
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
#include "game/props/NightLight.h"
#include "game/props/Rotate.h"
#include "game/props/Rotator.h"
#include "game/props/WaterFlow.h"

namespace ff {
namespace {

// Scales red, green and blue but keeps alpha, so a darker or lighter part stays as opaque as its
// base colour. A channel of 0.6 with f = 0.85 becomes 0.51.
Color Shade(const Color& c, float f) {
  return Color(c.r * f, c.g * f, c.b * f, c.a);
}

// Side of the square patches of ground whose small props share one mesh, metres.
constexpr float kPatch = 40.0f;
// The low wall round a lake: its sides, how far outside the water's edge it stands and its width and
// height, metres; the hedge along the park's edge, its width and height.
constexpr int kShoreFenceSides = 24;
constexpr float kShoreMargin = 0.8f;
constexpr Vec3 kShoreWallSection{0.6f, 1.0f, 0};
constexpr Vec3 kHedgeSection{1.4f, 1.8f, 0};
// How much brighter than their colour lamp heads are painted by night.
constexpr float kGlowBoost = 2.5f;

// Shared meshes and materials of the park's kinds, tinted per part and drawn with one white material.
struct Kit {
  // The part colours are baked into the meshes, so the material has to stay white for them to show
  // as given. Patches and obstacles all share it, and a change here would tint every one of them.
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

// Creates an object under `parent` with a pose in the parent's frame: yaw in degrees about the
// vertical and one scale for all three axes. Nearly everything built here is made through it.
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
  // The box is 1 m thick and its centre is lowered by half of that, which puts its top exactly at
  // y = 0, where the props and the grass are.
  auto* col = g->Add<BoxCollider>(Vec3(d.groundSize, 1, d.groundSize));
  col->SetCenter(Vec3(0, -0.5f, 0));
}

// The junctions, in the road graph's order of nodes, each with its LightManager.
std::vector<GameObject*> BuildRoads(const ParkData& d, const RoadNetwork& net, Transform* root) {
  const float w = d.roadWidth;
  // Roads and stripes are a few centimetres above the grass: only their tops can be seen, so they are built
  // of top faces alone (a box would spend ten of its twelve triangles on edges a centimetre high and a
  // bottom lying on the grass).
  Mesh top = *Mesh::Plane(1, 1, 1);
  Mesh disc = *Mesh::Disc(0.5f, 16);
  // A lit junction lies over the roads' ends and under the stripes.
  constexpr float kRoadTop = 0.04f, kStripeTop = 0.05f, kLitTop = 0.045f;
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
  // By night a junction's lamp lights it: the light is painted into the junction's disc, so it costs
  // nothing to draw.
  const ParkData::Lamps& l = d.lamps;
  const Color lit(l.pool.r * l.poolBoost, l.pool.g * l.poolBoost, l.pool.b * l.poolBoost, 1);
  const float poolRadius = l.poolSize * 0.5f, rimShare = std::min(1.0f, w * 0.5f / poolRadius);
  const bool night = NightLight::IsNight();
  auto litDisc = LightArt::PoolDisc(w * 0.5f, lit, rimShare, 12);
  for (const RoadNetwork::Node& n : net.Nodes()) {
    const Vec3 at(n.position.x, kRoadTop, n.position.z);
    if (night && n.edges.size() >= 3) {
      mb.Add(*litDisc, Vec3(at.x, kLitTop, at.z), Quat::Identity(), Vec3::One(), d.colors.road);
    } else {
      mb.Add(disc, at, Quat::Identity(), Vec3(w, 1, w), d.colors.road);
    }
  }
  GameObject* roads = Child("Roads", root, Vec3::Zero(), 0);
  roads->Add<MeshRenderer>(mb.Build(), Material::Lit(Color::White()));
  // Each junction says what kind of crossroad it is: three roads meet at a T, four or more at a standard one.
  std::vector<GameObject*> junctions;
  for (const RoadNetwork::Node& n : net.Nodes()) {
    if (n.edges.size() < 3) continue;
    GameObject* j = Child("Crossroad" + std::to_string(junctions.size()), &roads->transform(), n.position, 0);
    auto* lights = j->Add<LightManager>();
    lights->TCrossroad = n.edges.size() == 3;
    lights->standardCrossroad = n.edges.size() >= 4;
    junctions.push_back(j);
  }
  return junctions;
}

// The park's static solids (trunks, rocks, walls, fences, pillars) as one triangle mesh: one collider for the
// physics world to keep in step instead of one per prop.
struct Solids {
  // Every three indices form a triangle into `vertices`. Corners are stored already transformed,
  // so the object that carries the collider has to keep the identity pose under the root.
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
    // Taken before the corners are added: the face table counts from 0 to 7 within a box, and this
    // offset moves those numbers to the box's own corners in the shared list.
    int base = static_cast<int>(vertices.size());
    for (int k = 0; k < 8; ++k) {
      // Bits 0, 1 and 2 of k choose the x, y and z side. For k = 5 the corner is (0.5, -0.5, 0.5).
      // It is sized, shifted by the centre, scaled, rotated and finally moved; another order would
      // misplace boxes that are turned or off centre.
      Vec3 corner(k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f);
      vertices.push_back(position + rotation * Vec3::Scale(center + Vec3::Scale(corner, size), scale));
    }
    // The table relies on the bit numbering above, and all six faces are listed with the same
    // winding. Reordering the corners of one would turn that face the other way. Each face gives
    // two triangles, so a box adds 36 indices.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces)
      for (int tri : {0, 1, 2, 0, 2, 3}) indices.push_back(base + f[tri]);
  }
};

// The meshes of the patches of ground: small props, plain barriers and lamp posts share their patch's mesh,
// so they cost no draw of their own and a patch out of view is left out whole.
struct Patches {
  std::map<std::pair<int, int>, MeshBuilder> meshes;
  MeshBuilder edge;  // the hedge along the park's edge

  MeshBuilder& At(const Vec3& p) {
    return meshes[{static_cast<int>(std::floor(p.x / kPatch)), static_cast<int>(std::floor(p.z / kPatch))}];
  }
};

// Builds walls, plinth, roof, door and windows as one mesh with its origin at the middle of the
// base and the front towards local +z. Only the wall block becomes solid; the plinth and roof are
// for show.
void BuildBuilding(const ParkData::Scenery& s, Transform* parent, Solids& solids) {
  GameObject* o = Child("Building", parent, s.position, s.yaw, s.scale);
  const Vec3& z = s.size;  // width, height, depth
  Mesh box = *Mesh::Box();
  Mesh roof = *Mesh::Cone(0.5f, 1.0f, 4);
  MeshBuilder mb;
  mb.Add(box, Vec3(0, z.y * 0.5f, 0), Quat::Identity(), Vec3(z.x, z.y, z.z), s.color);
  mb.Add(box, Vec3(0, 0.15f, 0), Quat::Identity(), Vec3(z.x + 0.6f, 0.3f, z.z + 0.6f), Shade(s.color, 0.8f));
  // A four-sided cone serves as a pyramid, turned 45 degrees to line its edges up with the walls.
  // Its base side is about 0.707 of its width, so on a square plan 1.45 gives 1.45 * 0.707 = 1.03
  // times the wall, a slight overhang.
  mb.Add(roof, Vec3(0, z.y + z.y * 0.25f, 0), Quat::Euler(0, 45, 0),
         Vec3(z.x * 1.45f, z.y * 0.5f, z.z * 1.45f), s.roof);
  mb.Add(box, Vec3(0, 1.2f, z.z * 0.5f + 0.05f), Quat::Identity(), Vec3(1.6f, 2.4f, 0.1f),
         Shade(s.roof, 0.6f));
  Color glass = Color::FromBytes(128, 222, 234);
  // One window for every full 4 m of width, and at least one, which also keeps the division below
  // from being by zero.
  int windows = std::max(1, static_cast<int>(z.x / 4));
  for (int i = 0; i < windows; ++i) {
    float x = -z.x * 0.5f + (i + 0.5f) * z.x / windows;
    // Leaves the middle free for the door. A 12 m front has windows at -4, 0 and 4 and loses the
    // one at 0; an 8 m front has them at -2 and 2 and keeps both.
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
    for (int i = 1; i < 4; ++i)
      mb.Add(box, Vec3(-inner * 0.5f + inner * i / 4, 1.4f, 0), Quat::Identity(), Vec3(0.3f, 2.4f, 0.3f),
             d.colors.gateTop);
    solids.Box(o->transform(), Vec3(inner, 2.4f, 0.4f), Vec3(0, 1.2f, 0));
  }
  o->Add<MeshRenderer>(mb.Build(), Material::Lit(Color::White()));
  for (float x : {-6.0f, 6.0f}) solids.Box(o->transform(), Vec3(1.3f, 7.0f, 1.3f), Vec3(x, 3.5f, 0));
}

// Soft light ripples on white, tinted by the water's colour; it tiles, so scrolling never shows a seam.
std::shared_ptr<Texture> RippleTexture() {
  // Made on the first call and then kept, so all lakes share one texture.
  static std::shared_ptr<Texture> tex = [] {
    auto t = std::make_shared<Texture>();
    t->name = "park-water-ripples";
    t->width = t->height = 64;
    t->pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Both angles make one full turn in 64 pixels and appear below only in whole multiples, so
        // column or row 64 would equal column or row 0. A fractional multiple would break the
        // tiling.
        const float a = 2 * Mathf::Pi * x / 64, b = 2 * Mathf::Pi * y / 64;
        float w = 0.5f + 0.25f * std::sin(a + 2 * std::sin(b)) + 0.25f * std::sin(2 * b + std::sin(a));
        // w stays within 0 to 1, so v stays within 205 to 255 and fits a byte. The cube keeps most
        // of the surface even and the crests narrow: w = 0.5 gives only 211.
        uint8_t v = static_cast<uint8_t>(205 + 50 * std::pow(w, 3.0f));
        uint8_t* p = &t->pixels[(y * 64 + x) * 4];
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
    return t;
  }();
  return tex;
}

void AddWall(const Vec3& a, const Vec3& b, const Vec3& origin, const Vec3& section, const Color& color,
             MeshBuilder& mb, Solids& solids);

// A lake ringed by a low wall at the water's edge, so a car meets the wall and never the water.
void BuildWater(const ParkData& d, const ParkData::Scenery& s, Transform* parent, Solids& solids,
                Patches& patches) {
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

  // Chords of an ellipse just outside the water: each lies outside the water along its whole length. One
  // mesh under the scenery's root, which sits at the origin, so the pieces are in park coordinates.
  const int sides = kShoreFenceSides;
  const float grow = 1.0f / std::cos(Mathf::Pi / sides);
  const float rx = (s.size.x * 0.5f + kShoreMargin) * grow, rz = (s.size.z * 0.5f + kShoreMargin) * grow;
  const Quat yaw = Quat::Euler(0, s.yaw, 0);
  auto corner = [&](int i) {
    const float a = 2 * Mathf::Pi * i / sides;
    return s.position + yaw * Vec3(rx * std::cos(a), 0, rz * std::sin(a));
  };
  for (int i = 0; i < sides; ++i)
    AddWall(corner(i), corner(i + 1), Vec3::Zero(), kShoreWallSection, d.colors.rock,
            patches.At((corner(i) + corner(i + 1)) * 0.5f), solids);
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
  // The board is a child object so that Rotate turns it while the pole stands still. Its three
  // layers are 0.2, 0.26 and 0.32 m deep, and each shows in front of the one before on both sides.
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
  // The child's origin lies on the housing's axis, so turning it spins the blades in place.
  GameObject* blades = Child("Blades", &o->transform(), Vec3(0, 1.6f, 0.1f), 0);
  MeshBuilder mb;
  mb.Add(*Mesh::Sphere(0.5f, 3, 6), Vec3::Zero(), Quat::Identity(), Vec3(0.35f, 0.35f, 0.3f), s.roof);
  // Each blade is first twisted 25 degrees about its own length and then swung to its place around
  // the hub. It is 1.4 m long and centred 0.8 m out, so it reaches from 0.1 to 1.5 m.
  for (int i = 0; i < 3; ++i)
    mb.Add(box, Quat::Euler(0, 0, i * 120.0f) * Vec3(0, 0.8f, 0),
           Quat::Euler(0, 0, i * 120.0f) * Quat::Euler(0, 25, 0), Vec3(0.45f, 1.4f, 0.06f), s.color);
  blades->Add<MeshRenderer>(mb.Build(), white);
  blades->Add<Rotator>();
}

// Posts every three metres and two rails from a to b (park coordinates) into mb, whose mesh has its origin
// at `origin`, and the fence's solid.
void AddFence(const ParkData& d, const Vec3& a, const Vec3& b, const Vec3& origin, MeshBuilder& mb,
              Solids& solids) {
  float len = RoadNetwork::GroundDistance(a, b);
  if (len < 0.1f) return;
  const Quat rot = Quat::Euler(0, std::atan2(b.x - a.x, b.z - a.z) * Mathf::Rad2Deg, 0);
  const Vec3 at = (a + b) * 0.5f;
  const Vec3 mid = at - origin;
  Mesh box = *Mesh::Box();
  int posts = std::max(2, static_cast<int>(len / 3.0f) + 1);
  for (int i = 0; i < posts; ++i) {
    float z = -len * 0.5f + len * i / (posts - 1);
    mb.Add(box, mid + rot * Vec3(0, 0.9f, z), rot, Vec3(0.3f, 1.8f, 0.3f), Shade(d.colors.fence, 0.85f));
  }
  mb.Add(box, mid + rot * Vec3(0, 1.4f, 0), rot, Vec3(0.14f, 0.22f, len), d.colors.fence);
  mb.Add(box, mid + rot * Vec3(0, 0.7f, 0), rot, Vec3(0.14f, 0.22f, len), d.colors.fence);
  solids.Box(at, rot, Vec3(1, 1, 1), Vec3(0.4f, 1.8f, len), Vec3(0, 0.9f, 0));
}

// One long box from a to b, as AddFence places its pieces: a hedge, or a low stone wall.
void AddWall(const Vec3& a, const Vec3& b, const Vec3& origin, const Vec3& section, const Color& color,
             MeshBuilder& mb, Solids& solids) {
  float len = RoadNetwork::GroundDistance(a, b);
  if (len < 0.1f) return;
  const Quat rot = Quat::Euler(0, std::atan2(b.x - a.x, b.z - a.z) * Mathf::Rad2Deg, 0);
  const Vec3 at = (a + b) * 0.5f;
  const Vec3 size(section.x, section.y, len + section.x);  // the ends overlap at corners
  mb.Add(*Mesh::Box(), at - origin + Vec3(0, section.y * 0.5f, 0), rot, size, color);
  solids.Box(at, rot, Vec3(1, 1, 1), size, Vec3(0, section.y * 0.5f, 0));
}

void BuildFence(const ParkData& d, const ParkData::Fence& f, Transform* parent,
                const std::shared_ptr<Material>& mat, Solids& solids, Patches& patches) {
  if (RoadNetwork::GroundDistance(f.from, f.to) < 0.1f) return;
  if (f.style == "hedge") {
    // The park's edge is one hedge mesh for all its sides (it stands far from every patch's props).
    AddWall(f.from, f.to, Vec3::Zero(), kHedgeSection, d.colors.bush, patches.edge, solids);
    return;
  }
  // The fence's object stands at its middle; its mesh is built in that frame.
  const Vec3 mid = (f.from + f.to) * 0.5f;
  GameObject* o = Child("Fence", parent, mid, 0);
  MeshBuilder mb;
  AddFence(d, f.from, f.to, mid, mb, solids);
  o->Add<MeshRenderer>(mb.Build(), mat);
}

// The starting values are those of a cone, so an unknown kind also becomes a cone of mass 15,
// though its object is still named after the kind given.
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
  // The mesh stands on its origin, so the box is raised by half its height to cover it.
  o->Add<BoxCollider>(size)->SetCenter(Vec3(0, size.y * 0.5f, 0));
}

}  // namespace

// Distance on the ground from p to the segment a-b.
float GroundDistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab(b.x - a.x, 0, b.z - a.z), ap(p.x - a.x, 0, p.z - a.z);
  const float len2 = ab.SqrLength();
  const float t = len2 > 0 ? std::clamp(Vec3::Dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return (ap - ab * t).Length();
}

// Each junction's lamp stands at the diagonal corner off every road that is farthest from the park's
// scenery, obstacles and fences; by night its head glows (the pool it casts is part of the roads).
void BuildLamps(const ParkData& d, const RoadNetwork& net, const std::vector<GameObject*>& junctions,
                Solids& solids, Patches& patches) {
  const ParkData::Lamps& l = d.lamps;
  std::vector<Vec3> props;
  for (const ParkData::Scenery& s : d.scenery)
    if (s.kind != "hill" && s.kind != "water") props.push_back(s.position);
  for (const ParkData::Obstacle& o : d.obstacles) props.push_back(o.position);
  auto clearance = [&](const Vec3& p) {
    float nearest = std::numeric_limits<float>::max();
    for (const RoadNetwork::Edge& e : net.Edges())
      if (GroundDistanceToSegment(p, net.Nodes()[e.a].position, net.Nodes()[e.b].position) <
          d.roadWidth * 0.5f + 2)
        return -1.0f;
    for (const Vec3& q : props) nearest = std::min(nearest, RoadNetwork::GroundDistance(p, q));
    for (const ParkData::Fence& f : d.fences)
      nearest = std::min(nearest, GroundDistanceToSegment(p, f.from, f.to));
    return nearest;
  };
  Mesh box = *Mesh::Box();
  // The lamps join their patches' meshes. By night the heads glow: their colour is bright enough
  // to stay so under the night's light.
  const Color head = NightLight::IsNight()
                         ? Color(l.glow.r * kGlowBoost, l.glow.g * kGlowBoost, l.glow.b * kGlowBoost, 1)
                         : Shade(l.post, 1.6f);
  const float arm = 2.0f;
  for (GameObject* j : junctions) {
    const Vec3 centre = j->transform().Position();
    Vec3 best;
    float bestClear = -1;
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const Vec3 p = centre + Vec3(sx * l.corner, 0, sz * l.corner);
        if (float c = clearance(p); c > bestClear) bestClear = c, best = p;
      }
    if (bestClear < 0) continue;  // no corner off the roads
    const Vec3 toCentre = Vec3(centre.x - best.x, 0, centre.z - best.z).Normalized();
    const Quat rot = Quat::Euler(0, std::atan2(toCentre.x, toCentre.z) * Mathf::Rad2Deg, 0);
    auto at = [&](const Vec3& local) { return best + rot * local; };
    MeshBuilder& lamp = patches.At(best);
    lamp.Add(box, at(Vec3(0, l.height * 0.5f, 0)), rot, Vec3(0.28f, l.height, 0.28f), l.post);
    lamp.Add(box, at(Vec3(0, 0.3f, 0)), rot, Vec3(0.6f, 0.6f, 0.6f), Shade(l.post, 0.8f));
    lamp.Add(box, at(Vec3(0, l.height - 0.1f, arm * 0.5f)), rot, Vec3(0.18f, 0.18f, arm), l.post);
    lamp.Add(box, at(Vec3(0, l.height - 0.3f, arm)), rot, Vec3(0.8f, 0.3f, 0.55f), head);
    solids.Box(best, rot, Vec3(1, 1, 1), Vec3(0.4f, l.height, 0.4f), Vec3(0, l.height * 0.5f, 0));
    // The junction knows where its lamp stands.
    Child("Lamp", &j->transform(), best - centre, 0);
  }
}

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
  const std::vector<GameObject*> junctions = BuildRoads(d, net, r);

  GameObject* scenery = Child("Scenery", r, Vec3::Zero(), 0);
  Patches patches;
  for (const ParkData::Scenery& s : d.scenery) {
    Transform* p = &scenery->transform();
    if (s.kind == "building") {
      BuildBuilding(s, p, solids);
    } else if (s.kind == "gate") {
      BuildGate(d, s, p, solids);
    } else if (s.kind == "water") {
      BuildWater(d, s, p, solids, patches);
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
      patches.At(s.position).Add(*mesh, s.position, rot, scale);
      if (solid.x > 0) solids.Box(s.position, rot, scale, solid, Vec3(0, solid.y * 0.5f, 0));
    }
  }

  GameObject* fences = Child("Fences", r, Vec3::Zero(), 0);
  auto fenceMat = Material::Lit(Color::White());
  for (const ParkData::Fence& f : d.fences) BuildFence(d, f, &fences->transform(), fenceMat, solids, patches);
  BuildLamps(d, net, junctions, solids, patches);

  if (!patches.edge.Empty())
    Child("Edge", r, Vec3::Zero(), 0)->Add<MeshRenderer>(patches.edge.Build(), kit->white);
  for (auto& [patch, builder] : patches.meshes) {
    GameObject* o = Child("Props_" + std::to_string(patch.first) + "_" + std::to_string(patch.second),
                          &scenery->transform(), Vec3::Zero(), 0);
    o->Add<MeshRenderer>(builder.Build(), kit->white);
  }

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
  // The data is fetched inside the callback, so registering alone doesn't read the park's file.
  engine.RegisterTemplate(std::string(kTemplate), [](Engine&) { return Build(ParkData::Default()); });
}

}  // namespace ff
