/*
 * Paints pictures mostly from distance functions given to a canvas, where a value below zero lies
 * inside the shape. Taking the min joins two shapes, the max intersects them, and subtracting a
 * number grows them. Shapes blend in call order, so shadows and outlines must come before what
 * covers them. The park map's pixels go through a cache, so its painter may depend on nothing but
 * its arguments.
 */
#include "content/art/MenuArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/art/PaintCanvas.h"
#include "engine/storage/BakeCache.h"
#include "engine/ui/Sprite.h"

namespace ff {

namespace {

using Canvas = PaintCanvas;

// A five-pointed star centred at c with outer radius r (the distance is approximate but smooth enough).
float StarDistance(float x, float y, Vec2 c, float r) {
  const float pi = 3.14159265f;
  float px = x - c.x, py = y - c.y;
  // With y pointing down, these arguments measure the angle clockwise from straight up, so one
  // point of the star faces up.
  float ang = std::atan2(px, -py);
  float seg = 2 * pi / 5;
  // Folds the angle into -36 to 36 degrees around the nearest point, so one point's outline serves
  // all five. The added full turn keeps the fmod argument positive.
  float a = std::fmod(ang + pi * 2 + seg / 2, seg) - seg / 2;
  float d = PaintCanvas::Length(px, py);
  // Radius of the star's outline at this angle: between the inner and outer radius.
  float inner = r * 0.45f;
  float t = std::fabs(a) / (seg / 2);
  // For r = 10 the outline lies at 10 on a point, 4.5 in a notch and 7.25 halfway between.
  float edge = r + (inner - r) * t;
  // A gap measured along the radius overstates the distance to a slanted edge, so it is scaled
  // down.
  return (d - edge) * 0.8f;
}

// Smooth value noise for the map's soft patches.
float Hash(int x, int y, unsigned seed) {
  // Unsigned arithmetic wraps by definition, so negative cells and large products still hash the
  // same way each time.
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}
float Noise(float x, float y, unsigned seed) {
  // Floor, not truncation, keeps cells even across zero: -0.5 falls in cell -1 with a fraction of
  // 0.5.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - ix, fy = y - iy;
  // Easing the fractions flattens the slope at cell borders, which would otherwise show as
  // creases.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed),
        d = Hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

Color Mix(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

void DrawPadlock(Canvas& c, Vec2 centre, float size, const Color& color) {
  // Shackle: a ring's upper half; body: a rounded box.
  float bw = size * 0.62f, bh = size * 0.46f;
  float by = centre.y + size * 0.14f;
  float sr = size * 0.22f, th = size * 0.09f;
  // The shackle's centre sits on the body's top edge. For size 100 the body is 62 by 46, centred
  // 14 below the given centre, and the shackle's centre is 9 above it.
  Vec2 sc{centre.x, by - bh * 0.5f};
  c.Shape(color, [&](float x, float y) {
    if (y <= sc.y) return std::fabs(PaintCanvas::Length(x - sc.x, y - sc.y) - sr) - th * 0.5f;
    // The legs run down into the body and stop there.
    float legs = std::min(std::fabs(x - (sc.x - sr)), std::fabs(x - (sc.x + sr))) - th * 0.5f;
    // The max cuts the legs off at the body's middle, where the body drawn next hides their ends.
    return std::max(legs, y - by);
  });
  c.Shape(color, [&](float x, float y) {
    return PaintCanvas::BoxDistance(x, y, centre.x, by, bw * 0.5f, bh * 0.5f, size * 0.08f);
  });
}

}  // namespace

std::shared_ptr<Sprite> MenuArt::MarkerPin(const std::string& name, int width, const Color& body,
                                           bool locked) {
  const float w = static_cast<float>(std::max(8, width));
  const int h = static_cast<int>(std::lround(w * 1.3f));
  Canvas c(static_cast<int>(w), h);
  const float r = w * 0.42f;
  const Vec2 head{w * 0.5f, r + w * 0.04f};
  // For width 100 the picture is 130 high, the head's centre is at y = 46 and the tip at y = 120,
  // which leaves room for the shadow.
  const Vec2 tip{w * 0.5f, h - w * 0.1f};
  // Shadow at the foot.
  c.Shape(
      Color(0, 0, 0, 0.28f),
      [&](float x, float y) {
        float dx = (x - tip.x) / (w * 0.26f), dy = (y - tip.y) / (w * 0.07f);
        return (PaintCanvas::Length(dx, dy) - 1) * w * 0.07f;
      },
      3.0f);
  auto pin = [&](float grow) {
    // The inner lambda copies what it uses, because grow is gone once pin returns.
    return [=](float x, float y) {
      float disc = PaintCanvas::Length(x - head.x, y - head.y) - (r + grow);
      // A triangle from the disc's sides down to the tip.
      float t = std::clamp((y - head.y) / (tip.y - head.y), 0.0f, 1.0f);
      float half = (r + grow) * 0.86f * (1 - t);
      // Above the head's centre the large value rules the cone out, leaving only the disc. Below
      // it, the half width shrinks from 0.86 of the radius to nothing at the tip.
      float cone = y < head.y ? 1e3f : std::max(std::fabs(x - head.x) - half, y - tip.y - grow);
      return std::min(disc, cone);
    };
  };
  const Color outline(body.r * 0.55f, body.g * 0.55f, body.b * 0.55f, 1);
  c.Shape(outline, pin(0));
  // The negative grow insets the body by 4.5 pixels at width 100, and what stays uncovered of the
  // darker shape is the outline.
  c.Shape(body, pin(-w * 0.045f));
  // A light sheen on the upper left of the head.
  c.Disc(Color(1, 1, 1, 0.25f), {head.x - r * 0.3f, head.y - r * 0.32f}, r * 0.42f, 2.0f);
  c.Disc(Color(1, 1, 1, 1), head, r * 0.62f);
  if (locked)
    DrawPadlock(c, head, r * 1.05f, outline);
  else
    c.Shape(Color::FromBytes(255, 163, 19),
            [&](float x, float y) { return StarDistance(x, y, head, r * 0.52f); });
  return c.ToSprite(name);
}

std::shared_ptr<Sprite> MenuArt::DottedPath(const std::string& name, int width, int height, Vec2 from,
                                            Vec2 to, float dotRadius, float spacing, const Color& dot) {
  Canvas c(width, height);
  // A quadratic arc bowing to one side by a fifth of the distance.
  Vec2 mid{(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f};
  Vec2 d{to.x - from.x, to.y - from.y};
  float len = PaintCanvas::Length(d.x, d.y);
  // The control point lies a fifth of the distance off the straight line, and a quadratic curve
  // reaches half of that: points 100 apart bow by 10.
  Vec2 ctrl{mid.x - d.y * 0.2f, mid.y + d.x * 0.2f};
  // The factor 1.15 allows for the arc being longer than the straight line. A length of 200 at
  // spacing 20 gives 11 steps and so 12 dots. At least one step keeps the division for t valid
  // when both ends coincide.
  int steps = std::max(1, static_cast<int>(len * 1.15f / std::max(1.0f, spacing)));
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    float u = 1 - t;
    Vec2 p{u * u * from.x + 2 * u * t * ctrl.x + t * t * to.x,
           u * u * from.y + 2 * u * t * ctrl.y + t * t * to.y};
    c.Disc(Color(0, 0, 0, 0.18f * dot.a), {p.x, p.y + dotRadius * 0.4f}, dotRadius * 1.1f, 1.5f);
    c.Disc(dot, p, dotRadius);
  }
  return c.ToSprite(name);
}

namespace {

std::vector<uint8_t> PaintParkMap(int width, int height, const std::vector<Vec2>& road, unsigned seed) {
  Canvas c(width, height);
  const float w = static_cast<float>(c.W()), h = static_cast<float>(c.H());
  const Color meadow = Color::FromBytes(139, 200, 96), meadowLight = Color::FromBytes(170, 219, 112);
  // Meadow with soft lighter and darker patches.
  for (int y = 0; y < c.H(); ++y)
    for (int x = 0; x < c.W(); ++x) {
      // The weights add up to 1, so the mix stays between the two meadow colours.
      float n = Noise(x / 90.0f, y / 90.0f, seed) * 0.7f + Noise(x / 30.0f, y / 30.0f, seed + 7) * 0.3f;
      c.Blend(x, y, Mix(meadow, meadowLight, n), 1);
    }
  // A lake and a few forest patches and hills, placed from the seed.
  const Vec2 lake{w * 0.72f, h * 0.28f};
  c.Shape(
      Color::FromBytes(74, 160, 208),
      [&](float x, float y) {
        // Moves the shore by up to 13 pixels either way, so the lake is not a plain ellipse.
        float wob = (Noise(x / 40.0f, y / 40.0f, seed + 3) - 0.5f) * 26;
        return PaintCanvas::Length((x - lake.x) / 1.5f, y - lake.y) - h * 0.13f + wob;
      },
      2.0f);
  c.Shape(
      Color::FromBytes(125, 196, 232),
      [&](float x, float y) {
        return PaintCanvas::Length((x - lake.x + 14) / 1.5f, y - lake.y - 8) - h * 0.07f;
      },
      3.0f);
  uint32_t rng = seed * 2654435761u + 1;
  auto next = [&] {
    // A small generator with its own state, so a seed gives the same forest on every run.
    rng = rng * 1664525u + 1013904223u;
    return ((rng >> 8) & 0xffff) / 65535.0f;
  };
  for (int i = 0; i < 34; ++i) {
    Vec2 p{next() * w, next() * h};
    // A patch near the lake is skipped after two numbers instead of three, so altering this test
    // shifts every later patch too.
    if (PaintCanvas::Length((p.x - lake.x) / 1.5f, p.y - lake.y) < h * 0.2f) continue;
    float r = 10 + next() * 16;
    c.Disc(Color(0, 0, 0, 0.15f), {p.x + 3, p.y + 4}, r, 3);
    c.Disc(Color::FromBytes(56, 142, 60), p, r, 1.5f);
    c.Disc(Color::FromBytes(102, 187, 106, 204), {p.x - r * 0.3f, p.y - r * 0.3f}, r * 0.45f, 2);
  }
  // The road: a sand band with a darker edge through the given points.
  auto roadDist = [&](float x, float y, float half) {
    float d = 1e9f;
    for (size_t i = 1; i < road.size(); ++i)
      d = std::min(d, PaintCanvas::SegmentDistance(x, y, road[i - 1], road[i]));
    return d - half;
  };
  if (road.size() >= 2) {
    // The edge is 34 pixels wide and the sand 26, which leaves 4 pixels of edge on each side.
    c.Shape(Color::FromBytes(196, 160, 98), [&](float x, float y) { return roadDist(x, y, 17); });
    c.Shape(Color::FromBytes(240, 214, 156), [&](float x, float y) { return roadDist(x, y, 13); });
  }
  // A soft darker rim so the map reads as a sheet.
  c.Shape(
      Color(0.1f, 0.25f, 0.1f, 0.25f),
      [&](float x, float y) {
        // The box distance is negative inside the map, so adding 14 and negating selects the strip
        // within 14 pixels of the border.
        return -(PaintCanvas::BoxDistance(x, y, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, 24) + 14);
      },
      28.0f);
  return c.Pixels();
}

}  // namespace

std::shared_ptr<Sprite> MenuArt::ParkMap(const std::string& name, int width, int height,
                                         const std::vector<Vec2>& road, unsigned seed) {
  // Clamped before the key and the byte count are made, so both describe the size that is really
  // painted.
  width = std::max(1, width), height = std::max(1, height);
  BakeCache::Key key("park map");
  key.Add(width).Add(height).Add(seed);
  // The key has to hold every input PaintParkMap reads, or two different maps would share one
  // entry.
  for (Vec2 p : road) key.Add(p.x).Add(p.y);
  return Sprite::Make(name, width, height, BakeCache::Get(key, static_cast<size_t>(width) * height * 4, [&] {
                        return PaintParkMap(width, height, road, seed);
                      }));
}

std::shared_ptr<Sprite> MenuArt::Padlock(const std::string& name, int size) {
  Canvas c(size, size);
  // For size 100 the glyph spans about y = 16 to 81, clear of the sprite's edges.
  DrawPadlock(c, {size * 0.5f, size * 0.48f}, size * 0.9f, Color::White());
  return c.ToSprite(name);
}

}  // namespace ff
