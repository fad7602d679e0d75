/*
 * Paints small square pictures and hands them out as sprites. Picture checks the name, clamps the
 * size and asks the bake cache for the pixels, giving it PaintPicture as the way to make them.
 * PaintPicture sets up a canvas and an Ink, which scales unit coordinates to pixels, and runs the
 * painter for the name. Painters work from back to front: a later shape covers earlier ones, and a
 * cut goes through everything painted up to then, so the order of their lines is part of the
 * picture.
 */
#include "content/art/TaskArt.h"

#include <algorithm>
#include <cmath>

#include "content/art/PaintCanvas.h"
#include "engine/storage/BakeCache.h"

namespace ff {

namespace {

const Color kGold = Color::FromBytes(255, 193, 7), kDeepGold = Color::FromBytes(230, 145, 0),
            kShine = Color::FromBytes(255, 236, 150), kInk = Color::FromBytes(38, 50, 56),
            kWhite = Color::White(), kShadow = Color(0, 0, 0, 0.18f);

// Shapes in unit coordinates (0..1 across the picture, y down).
class Ink {
 public:
  // Keeps a reference, so the canvas has to outlive the Ink. Scaling comes before the distance is
  // taken, so edges stay about one pixel soft at any picture size.
  Ink(PaintCanvas& c, float size) : c_(c), s_(size) {}
  void Box(const Color& col, float cx, float cy, float hw, float hh, float r) {
    c_.Shape(col, [=, this](float x, float y) {
      return PaintCanvas::BoxDistance(x, y, cx * s_, cy * s_, hw * s_, hh * s_, r * s_);
    });
  }
  void Ellipse(const Color& col, float cx, float cy, float rx, float ry, float angle = 0) {
    c_.Shape(col, [=, this](float x, float y) {
      return PaintCanvas::EllipseDistance(x, y, {cx * s_, cy * s_}, {rx * s_, ry * s_}, angle);
    });
  }
  // Distance to the segment less half the width, which gives the line round ends.
  void Stroke(const Color& col, Vec2 a, Vec2 b, float width) {
    c_.Shape(col, [=, this](float x, float y) {
      return PaintCanvas::SegmentDistance(x, y, {a.x * s_, a.y * s_}, {b.x * s_, b.y * s_}) -
             width * s_ * 0.5f;
    });
  }
  void Triangle(const Color& col, Vec2 a, Vec2 b, Vec2 c) {
    c_.Shape(col, [=, this](float x, float y) {
      return PaintCanvas::TriangleDistance(x, y, {a.x * s_, a.y * s_}, {b.x * s_, b.y * s_},
                                           {c.x * s_, c.y * s_});
    });
  }
  void CutEllipse(float cx, float cy, float rx, float ry) {
    c_.Cut([=, this](float x, float y) {
      return PaintCanvas::EllipseDistance(x, y, {cx * s_, cy * s_}, {rx * s_, ry * s_});
    });
  }
  void CutTriangle(Vec2 a, Vec2 b, Vec2 c) {
    c_.Cut([=, this](float x, float y) {
      return PaintCanvas::TriangleDistance(x, y, {a.x * s_, a.y * s_}, {b.x * s_, b.y * s_},
                                           {c.x * s_, c.y * s_});
    });
  }
  void Star(const Color& col, float cx, float cy, float r) {
    for (int i = 0; i < 5; ++i) {
      // The first tip points up, since y runs down: -1.5708 is -90 degrees. Tips are 72 degrees
      // apart, with notches 36 degrees to either side at 0.42 of the radius.
      float a = -1.5708f + i * 1.2566f, b = a + 0.6283f, d = a - 0.6283f;
      Triangle(col, {cx + std::cos(a) * r, cy + std::sin(a) * r},
               {cx + std::cos(b) * r * 0.42f, cy + std::sin(b) * r * 0.42f},
               {cx + std::cos(d) * r * 0.42f, cy + std::sin(d) * r * 0.42f});
    }
    // The five triangles leave the middle open; a disc of 0.45 r covers it, as the notches lie at
    // 0.42 r.
    Ellipse(col, cx, cy, r * 0.45f, r * 0.45f);
  }

 private:
  PaintCanvas& c_;
  float s_;
};

void Trophy(Ink& k) {
  k.Ellipse(kShadow, 0.5f, 0.92f, 0.3f, 0.05f);
  k.Box(kInk, 0.5f, 0.86f, 0.24f, 0.06f, 0.02f);  // plinth
  k.Box(kDeepGold, 0.5f, 0.74f, 0.14f, 0.05f, 0.02f);
  k.Box(kDeepGold, 0.5f, 0.64f, 0.04f, 0.08f, 0.01f);  // stem
  for (float side : {-1.0f, 1.0f}) {                   // handles
    k.Ellipse(kDeepGold, 0.5f + side * 0.26f, 0.34f, 0.11f, 0.13f);
    // The hole must be cut before the cup is painted: the left one reaches to x = 0.30 and the cup
    // begins at 0.25, so a later cut would bite into the cup.
    k.CutEllipse(0.5f + side * 0.26f, 0.34f, 0.06f, 0.08f);
  }
  k.Ellipse(kGold, 0.5f, 0.3f, 0.25f, 0.28f);  // cup
  k.Box(kGold, 0.5f, 0.19f, 0.25f, 0.09f, 0.02f);
  k.Ellipse(kShine, 0.4f, 0.3f, 0.05f, 0.14f);
  k.Star(kWhite, 0.54f, 0.34f, 0.09f);
}

void Flag(Ink& k) {
  k.Ellipse(kShadow, 0.3f, 0.93f, 0.16f, 0.04f);
  k.Stroke(kInk, {0.24f, 0.1f}, {0.24f, 0.92f}, 0.05f);  // pole
  const int cols = 5, rows = 4;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      float x = 0.27f + c * 0.13f, wave = std::sin(c * 1.1f) * 0.03f, y = 0.14f + r * 0.1f + wave;
      // Half sizes a little over half the 0.13 by 0.1 grid step make neighbours overlap, which
      // hides seams between their soft edges.
      k.Box((r + c) % 2 ? kWhite : kInk, x + 0.065f, y + 0.05f, 0.066f, 0.051f, 0.0f);
    }
  k.Ellipse(kGold, 0.24f, 0.09f, 0.05f, 0.05f);
}

void Taxi(Ink& k) {
  k.Ellipse(kShadow, 0.5f, 0.82f, 0.42f, 0.06f);
  k.Box(kDeepGold, 0.5f, 0.62f, 0.42f, 0.14f, 0.07f);  // body
  k.Box(kGold, 0.5f, 0.58f, 0.42f, 0.12f, 0.07f);
  k.Box(kGold, 0.47f, 0.4f, 0.24f, 0.12f, 0.08f);                            // cabin
  k.Box(Color::FromBytes(129, 212, 250), 0.38f, 0.41f, 0.1f, 0.07f, 0.03f);  // windows
  k.Box(Color::FromBytes(129, 212, 250), 0.6f, 0.41f, 0.1f, 0.07f, 0.03f);
  k.Box(kInk, 0.47f, 0.24f, 0.1f, 0.04f, 0.015f);  // roof sign
  k.Box(kWhite, 0.47f, 0.24f, 0.07f, 0.02f, 0.01f);
  for (int i = 0; i < 6; ++i) k.Box(i % 2 ? kInk : kWhite, 0.22f + i * 0.1f, 0.62f, 0.05f, 0.025f, 0.0f);
  for (float x : {0.26f, 0.74f}) {  // wheels
    k.Ellipse(kInk, x, 0.74f, 0.09f, 0.09f);
    k.Ellipse(Color::FromBytes(176, 190, 197), x, 0.74f, 0.04f, 0.04f);
  }
  k.Ellipse(kWhite, 0.9f, 0.56f, 0.03f, 0.03f);  // headlight
}

void Wrench(Ink& k) {
  k.Ellipse(kShadow, 0.5f, 0.9f, 0.32f, 0.05f);
  const Color steel = Color::FromBytes(144, 164, 174), light = Color::FromBytes(207, 216, 220);
  k.Stroke(steel, {0.28f, 0.74f}, {0.66f, 0.36f}, 0.13f);  // handle
  k.Stroke(light, {0.3f, 0.7f}, {0.62f, 0.38f}, 0.035f);
  k.Ellipse(steel, 0.7f, 0.3f, 0.17f, 0.17f);  // head with its open jaw
  k.CutTriangle({0.7f, 0.3f}, {0.98f, 0.1f}, {0.88f, 0.0f});
  k.CutEllipse(0.76f, 0.22f, 0.07f, 0.07f);
  k.Ellipse(steel, 0.25f, 0.77f, 0.09f, 0.09f);
  k.CutEllipse(0.25f, 0.77f, 0.035f, 0.035f);
  k.Star(kGold, 0.28f, 0.26f, 0.13f);  // the upgrade spark
}

void BigStar(Ink& k) {
  k.Ellipse(kShadow, 0.5f, 0.9f, 0.3f, 0.05f);
  k.Star(kDeepGold, 0.5f, 0.5f, 0.42f);
  k.Star(kGold, 0.5f, 0.48f, 0.37f);
  k.Ellipse(kShine, 0.4f, 0.4f, 0.05f, 0.08f, -0.5f);
}

std::vector<uint8_t> PaintPicture(const std::string& name, int size) {
  PaintCanvas c(size, size);
  Ink k(c, static_cast<float>(size));
  // A name without a branch ends up as the star, so a new entry in Pictures() needs its own branch
  // here.
  if (name == "trophy")
    Trophy(k);
  else if (name == "flag")
    Flag(k);
  else if (name == "taxi")
    Taxi(k);
  else if (name == "wrench")
    Wrench(k);
  else
    BigStar(k);
  return c.Pixels();
}

}  // namespace

const std::vector<std::string>& TaskArt::Pictures() {
  static const std::vector<std::string> names{"trophy", "flag", "taxi", "wrench", "star"};
  return names;
}

std::shared_ptr<Sprite> TaskArt::Picture(const std::string& name, int size) {
  const auto& known = Pictures();
  if (std::find(known.begin(), known.end(), name) == known.end()) return nullptr;
  // Clamped before the key is built, so requests for 0, 8 and 16 share one entry and the sprite's
  // size matches its pixels.
  size = std::max(size, 16);
  BakeCache::Key key("task picture");
  key.Add(name).Add(size);
  // Four bytes a pixel: 64 gives 64 * 64 * 4 = 16384. The cast makes the product a size_t, so
  // large sizes do not overflow int.
  return Sprite::Make(
      "task-" + name, size, size,
      BakeCache::Get(key, static_cast<size_t>(size) * size * 4, [&] { return PaintPicture(name, size); }));
}

}  // namespace ff
