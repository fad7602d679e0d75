/*
 * Turns a model into a picture in software, in two steps. Take walks the scene objects and copies
 * out lit, view-space triangles; Paint then works from that Shot alone, without touching the
 * scene. Paint fits the triangles to the picture, finds the nearest one for each sample and
 * averages the samples into pixels. Render does both at once, while PaintKept puts a cache in
 * front of Paint, keyed by everything that affects the pixels.
 */
#include "content/art/ModelPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/BakeCache.h"
#include "engine/ui/Sprite.h"

namespace ff {

namespace {

struct Tri {
  Vec3 a, b, c;  // x, y in sample pixels (y down), z the distance from the camera
  Color color;
};

void Collect(GameObject& o, std::vector<MeshRenderer*>& out) {
  // Only the object's own flag is tested, and an inactive object hides its whole subtree. A root
  // under an inactive parent can still be pictured.
  if (!o.IsActiveSelf()) return;
  for (MeshRenderer* r : o.GetAll<MeshRenderer>())
    if (r->IsEnabled() && r->visible && r->mesh) out.push_back(r);
  for (Transform* ch : o.transform().Children()) Collect(ch->gameObject(), out);
}

float Edge(const Vec3& a, const Vec3& b, float x, float y) {
  // Twice the signed area of the triangle a, b, (x, y): the sign tells which side of the edge the
  // point is on, and zero means on its line.
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// Everything a painting is made from: the triangles as seen, the view and the picture's size.
BakeCache::Key KeyOf(const ModelPicture::Shot& shot, int width, int height) {
  std::vector<float> values;
  // Thirteen floats per triangle: three corners of three, and four for the colour.
  values.reserve(shot.triangles.size() * 13);
  for (const ModelPicture::Shot::Triangle& t : shot.triangles) {
    for (const Vec3& p : t.p) values.insert(values.end(), {p.x, p.y, p.z});
    values.insert(values.end(), {t.color.r, t.color.g, t.color.b, t.color.a});
  }
  const ModelPicture::View& v = shot.view;
  BakeCache::Key key("model picture");
  // Any further input that Paint reads must join this key. Its bandRows is left out because it
  // changes the memory used, not the pixels.
  key.AddDigest(values.data(), values.size() * sizeof(float)).Add(width).Add(height);
  key.Add(v.yaw).Add(v.pitch).Add(v.lightDirection.x).Add(v.lightDirection.y).Add(v.lightDirection.z);
  key.Add(v.ambient.r).Add(v.ambient.g).Add(v.ambient.b).Add(v.ambient.a).Add(v.supersample).Add(v.margin);
  return key;
}

}  // namespace

std::shared_ptr<Sprite> ModelPicture::Render(GameObject& root, std::string name, int width, int height,
                                             const View& view) {
  return Sprite::Make(std::move(name), width, height, Paint(Take(root, view), width, height));
}

std::vector<uint8_t> ModelPicture::PaintKept(const Shot& shot, int width, int height) {
  // A zero width or height leaves no pixels to keep, so the cache is passed by.
  if (width <= 0 || height <= 0) return Paint(shot, width, height);
  return BakeCache::Get(KeyOf(shot, width, height), static_cast<size_t>(width) * height * 4,
                        [&] { return Paint(shot, width, height); });
}

ModelPicture::Shot ModelPicture::Take(GameObject& root, const View& view) {
  Shot shot;
  shot.view = view;
  // Camera axes in the root's space: it looks at the model from the front (+z), turned by yaw, raised by
  // pitch.
  const Quat look = Quat::Euler(view.pitch, 180 + view.yaw, 0);
  const Vec3 forward = look * Vec3::Forward(), right = look * Vec3::Right(), up = look * Vec3::Up();
  const Quat toRoot = root.transform().Rotation().Inverse();
  const Vec3 origin = root.transform().Position();
  // lightDirection is the way the light travels; the shading needs the direction towards it.
  const Vec3 light = (view.lightDirection * -1.0f).Normalized();

  std::vector<MeshRenderer*> renderers;
  Collect(root, renderers);
  for (MeshRenderer* r : renderers) {
    const Transform& t = r->transform();
    const Mesh& m = *r->mesh;
    const Color base = r->material ? r->material->color : Color::White();
    // The bound ignores an incomplete triangle at the end of the index list.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      Shot::Triangle tri;
      Vec3 local[3];
      Color c(0, 0, 0, 0);
      for (int k = 0; k < 3; ++k) {
        const MeshVertex& v = m.vertices[m.indices[i + k]];
        // Takes out the root's position and rotation but not its scale, so the picture is the same
        // wherever the model stands and whichever way it faces.
        local[k] = toRoot * (t.PointToWorld(v.position) - origin);
        tri.p[k] = {Vec3::Dot(local[k], right), Vec3::Dot(local[k], up), Vec3::Dot(local[k], forward)};
        // Each corner adds a third, which gives the whole triangle one average colour.
        c = Color(c.r + v.color.r / 3, c.g + v.color.g / 3, c.b + v.color.b / 3, 1);
      }
      // The normal comes from the corner order, not from the mesh's normals, so each face is
      // shaded flat. One turned away from the light gets the ambient part only.
      const Vec3 n = Vec3::Cross(local[1] - local[0], local[2] - local[0]).Normalized();
      const float lambert = std::max(0.0f, Vec3::Dot(n, light));
      // A channel of 0.8 with ambient 0.5 and lambert 0.4 gives 0.8 * (0.5 + 0.3) = 0.64; the min
      // stops bright faces at 1.
      auto lit = [&](float ch, float amb) { return std::min(1.0f, ch * (amb + lambert * 0.75f)); };
      tri.color = Color(lit(c.r * base.r, view.ambient.r), lit(c.g * base.g, view.ambient.g),
                        lit(c.b * base.b, view.ambient.b), 1);
      shot.triangles.push_back(tri);
    }
  }
  return shot;
}

std::vector<uint8_t> ModelPicture::Paint(const Shot& shot, int width, int height, int bandRows) {
  const View& view = shot.view;
  const int ss = std::max(1, view.supersample);
  const int sw = width * ss, sh = height * ss;
  const std::vector<Shot::Triangle>& raw = shot.triangles;
  // The ranges start inside out, so the first corner sets both ends.
  float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
  for (const Shot::Triangle& tri : raw)
    for (const Vec3& p : tri.p) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
  if (raw.empty()) return rgba;

  // Fit the model into the picture, keeping its proportions, centred.
  const float usableW = sw * (1 - 2 * view.margin), usableH = sh * (1 - 2 * view.margin);
  // The smaller ratio makes both sides fit: a 2 by 4 model in a usable 80 by 80 gets min(40, 20) =
  // 20 and covers 40 by 80. The floor of 1e-3 avoids dividing by zero for a model with no width or
  // height in view.
  const float scale =
      std::min(usableW / std::max(maxX - minX, 1e-3f), usableH / std::max(maxY - minY, 1e-3f));
  const float cx = (minX + maxX) * 0.5f, cy = (minY + maxY) * 0.5f;
  auto toSample = [&](const Vec3& p) {
    // Model y points up and picture rows run down, hence the minus; z passes through unscaled, as
    // it is only compared.
    return Vec3(sw * 0.5f + (p.x - cx) * scale, sh * 0.5f - (p.y - cy) * scale, p.z);
  };

  // The triangles in sample pixels with their bounds, worked out once for every band.
  struct Placed {
    Tri t;
    float area;
    int x0, x1, y0, y1;
  };
  std::vector<Placed> placed;
  placed.reserve(raw.size());
  for (const Shot::Triangle& r : raw) {
    Tri t{toSample(r.p[0]), toSample(r.p[1]), toSample(r.p[2]), r.color};
    float area = Edge(t.a, t.b, t.c.x, t.c.y);
    // A triangle seen edge-on covers no samples, and its area is a divisor below.
    if (std::abs(area) < 1e-6f) continue;
    // Floor and ceil widen the box so no covered sample is missed; the clamps keep it inside the
    // sample grid that indexes the buffers.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({t.a.x, t.b.x, t.c.x}))));
    const int x1 = std::min(sw - 1, static_cast<int>(std::ceil(std::max({t.a.x, t.b.x, t.c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({t.a.y, t.b.y, t.c.y}))));
    const int y1 = std::min(sh - 1, static_cast<int>(std::ceil(std::max({t.a.y, t.b.y, t.c.y}))));
    if (x0 > x1 || y0 > y1) continue;
    placed.push_back({t, area, x0, x1, y0, y1});
  }

  // Painted in bands of rows, so the samples of only one band are held at a time: each sample keeps its
  // depth and the index of the nearest triangle, from which its colour is read when the band is averaged.
  constexpr uint32_t kEmpty = std::numeric_limits<uint32_t>::max();
  bandRows = std::clamp(bandRows, 1, std::max(1, height));
  std::vector<float> depth(static_cast<size_t>(sw) * bandRows * ss);
  std::vector<uint32_t> nearest(depth.size());
  for (int band = 0; band < height; band += bandRows) {
    const int rows = std::min(bandRows, height - band);
    // Both ends are inclusive sample rows: band 32 with 32 rows and 2 samples per side covers 64
    // to 127.
    const int sy0 = band * ss, sy1 = (band + rows) * ss - 1;
    // The buffers are reused, so the previous band's depths must be cleared or they would hide
    // triangles here.
    std::fill(depth.begin(), depth.end(), std::numeric_limits<float>::max());
    std::fill(nearest.begin(), nearest.end(), kEmpty);
    for (size_t index = 0; index < placed.size(); ++index) {
      const Placed& p = placed[index];
      if (p.y1 < sy0 || p.y0 > sy1) continue;
      const Tri& t = p.t;
      for (int y = std::max(p.y0, sy0); y <= std::min(p.y1, sy1); ++y)
        for (int x = p.x0; x <= p.x1; ++x) {
          const float px = x + 0.5f, py = y + 0.5f;
          // Dividing by the signed area makes the weights positive inside for either winding, so
          // triangles show from both sides.
          const float w0 = Edge(t.b, t.c, px, py) / p.area, w1 = Edge(t.c, t.a, px, py) / p.area;
          const float w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          // The projection has no perspective, so plain linear weights give the exact depth.
          const float z = w0 * t.a.z + w1 * t.b.z + w2 * t.c.z;
          const size_t at = static_cast<size_t>(y - sy0) * sw + x;
          // On equal depth the earlier triangle stays, which makes the result follow the order in
          // which Take collected them.
          if (z >= depth[at]) continue;
          depth[at] = z;
          nearest[at] = static_cast<uint32_t>(index);
        }
    }
    // Average the samples of each pixel (colour weighted by coverage, so edges blend into the clear ground).
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < width; ++x) {
        float r = 0, g = 0, b = 0, a = 0;
        for (int j = 0; j < ss; ++j)
          for (int i = 0; i < ss; ++i) {
            const uint32_t n = nearest[static_cast<size_t>(y * ss + j) * sw + x * ss + i];
            if (n == kEmpty) continue;
            const Color& c = placed[n].t.color;
            r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
          }
        uint8_t* px = &rgba[(static_cast<size_t>(band + y) * width + x) * 4];
        // Uncovered pixels keep the zeros they were created with, and the division by a below is
        // avoided.
        if (a <= 0) continue;
        px[0] = static_cast<uint8_t>(std::lround(r / a * 255));
        px[1] = static_cast<uint8_t>(std::lround(g / a * 255));
        px[2] = static_cast<uint8_t>(std::lround(b / a * 255));
        // With 2 samples per side and 3 of the 4 covered by opaque triangles, the colour is the
        // mean of those three and alpha is 191.
        px[3] = static_cast<uint8_t>(std::lround(a / (ss * ss) * 255));
      }
  }
  return rgba;
}

}  // namespace ff
