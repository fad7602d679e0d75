/*
 * Paints dinosaur portraits on a round badge from a look, which is a species name and four
 * colours. A portrait request builds a cache key from the look and size, and the painting function
 * draws the badge first and then picks one routine for the species. These routines place simple
 * shapes in coordinates from 0 to 1, which a small helper scales to pixels and clips to the badge.
 * Shapes cover those drawn before them, so the order of calls within a routine is part of the
 * picture.
 */
#include "content/art/AvatarArt.h"

#include <algorithm>
#include <cmath>

#include "content/art/PaintCanvas.h"
#include "engine/storage/BakeCache.h"

namespace ff {

namespace {

// Factors below 1 darken and those above 1 lighten; the channels are clamped because a bright
// colour times 1.35 can pass 1. Alpha is kept.
Color Shade(const Color& c, float f) {
  return Color(std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f),
               std::clamp(c.b * f, 0.0f, 1.0f), c.a);
}

// Draws in unit coordinates (0..1 across the portrait, y down), every shape clipped to the badge.
class Painter {
 public:
  // Keeps a reference, so the canvas must outlive the painter.
  Painter(PaintCanvas& c, float size) : c_(c), s_(size) {}

  void Ellipse(const Color& col, float cx, float cy, float rx, float ry, float angle = 0) {
    Vec2 centre{cx * s_, cy * s_}, r{rx * s_, ry * s_};
    Clipped(col, [=](float x, float y) { return PaintCanvas::EllipseDistance(x, y, centre, r, angle); });
  }
  void Triangle(const Color& col, Vec2 a, Vec2 b, Vec2 c) {
    Vec2 pa{a.x * s_, a.y * s_}, pb{b.x * s_, b.y * s_}, pc{c.x * s_, c.y * s_};
    Clipped(col, [=](float x, float y) { return PaintCanvas::TriangleDistance(x, y, pa, pb, pc); });
  }
  // A thick stroke from a to b with round ends.
  void Stroke(const Color& col, Vec2 a, Vec2 b, float width) {
    Vec2 pa{a.x * s_, a.y * s_}, pb{b.x * s_, b.y * s_};
    // The distance to the segment less half the width is negative inside the stroke, which also
    // rounds its ends.
    float half = width * s_ * 0.5f;
    Clipped(col, [=](float x, float y) { return PaintCanvas::SegmentDistance(x, y, pa, pb) - half; });
  }
  void Eye(float cx, float cy, float r) {
    // White, pupil and highlight are stacked in this order. The pupil sits a quarter radius to the
    // right, so the animal looks the way its head points.
    Ellipse(Color::White(), cx, cy, r, r * 1.05f);
    Ellipse(Color::FromBytes(38, 50, 56), cx + r * 0.25f, cy + r * 0.05f, r * 0.55f, r * 0.62f);
    Ellipse(Color::White(), cx + r * 0.42f, cy - r * 0.2f, r * 0.18f, r * 0.18f);
  }

 private:
  template <class Dist>
  void Clipped(const Color& col, Dist dist) {
    // The larger of two signed distances is negative only where both are, which cuts the shape to
    // the circle. The circle stays one pixel inside the rim disc: at size 100 its radius is 48 and
    // the rim's 49. One centre value serves both axes because the portrait is square.
    const float cx = s_ * 0.5f, r = s_ * 0.5f - 2;
    c_.Shape(col,
             [&](float x, float y) { return std::max(dist(x, y), PaintCanvas::Length(x - cx, y - cx) - r); });
  }
  PaintCanvas& c_;
  float s_;
};

void Rex(Painter& p, const AvatarArt::Look& k) {
  p.Ellipse(k.skin, 0.38f, 0.86f, 0.26f, 0.3f);                               // shoulders
  p.Ellipse(k.skin, 0.44f, 0.6f, 0.15f, 0.22f, 0.35f);                        // neck
  p.Ellipse(Shade(k.skin, 0.86f), 0.62f, 0.55f, 0.25f, 0.075f, 0.16f);        // lower jaw, a little open
  p.Ellipse(Color::FromBytes(183, 28, 28), 0.66f, 0.5f, 0.2f, 0.045f, 0.1f);  // inside of the mouth
  p.Ellipse(k.skin, 0.58f, 0.39f, 0.28f, 0.11f, 0.05f);                       // skull and snout
  p.Ellipse(k.skin, 0.5f, 0.35f, 0.17f, 0.12f);
  // Five teeth with left edges from x = 0.56 to 0.78. Their tops sink slightly with i while the
  // tips stay at y = 0.51, so they get shorter towards the snout.
  for (int i = 0; i < 5; ++i) {
    float x = 0.56f + i * 0.055f;
    p.Triangle(Color::White(), {x, 0.47f}, {x + 0.035f, 0.47f + 0.004f * i}, {x + 0.017f, 0.51f});
  }
  p.Ellipse(k.belly, 0.4f, 0.84f, 0.1f, 0.2f, 0.2f);        // throat and chest
  p.Ellipse(k.accent, 0.52f, 0.26f, 0.08f, 0.025f, -0.2f);  // brow ridge
  p.Eye(0.52f, 0.33f, 0.045f);
  p.Ellipse(Shade(k.skin, 0.6f), 0.82f, 0.35f, 0.014f, 0.01f);  // nostril
  p.Stroke(k.skin, {0.5f, 0.8f}, {0.62f, 0.78f}, 0.045f);       // the small arm
  p.Stroke(k.skin, {0.62f, 0.78f}, {0.66f, 0.84f}, 0.03f);
  // The height follows from x: 0.27, 0.3 and 0.36 give y = 0.54, 0.6 and 0.72, a slanting row of
  // spots down the neck and shoulder.
  for (float x : {0.3f, 0.36f, 0.27f}) p.Ellipse(k.accent, x, 0.6f + (x - 0.3f) * 2, 0.025f, 0.018f);
}

void Trike(Painter& p, const AvatarArt::Look& k) {
  p.Ellipse(k.skin, 0.36f, 0.9f, 0.3f, 0.26f);
  p.Ellipse(k.accent, 0.36f, 0.44f, 0.22f, 0.3f, -0.3f);  // the frill
  // Knobs along the frill's edge. The angle runs from -2.4 to 0.9 and y points down, so they go
  // from the upper left over the top to the lower right.
  for (int i = 0; i < 7; ++i) {
    float a = -2.4f + i * 0.55f;
    p.Ellipse(Shade(k.accent, 0.75f), 0.36f + std::cos(a) * 0.2f, 0.44f + std::sin(a) * 0.27f, 0.03f, 0.03f);
  }
  p.Ellipse(Shade(k.accent, 1.35f), 0.38f, 0.46f, 0.13f, 0.19f, -0.3f);
  p.Ellipse(k.skin, 0.56f, 0.56f, 0.22f, 0.14f, 0.15f);                                       // head
  p.Triangle(Shade(k.skin, 0.75f), {0.72f, 0.56f}, {0.86f, 0.62f}, {0.74f, 0.66f});           // beak
  p.Triangle(Color::FromBytes(255, 248, 225), {0.5f, 0.46f}, {0.57f, 0.47f}, {0.7f, 0.24f});  // brow horns
  p.Triangle(Color::FromBytes(255, 248, 225), {0.58f, 0.47f}, {0.64f, 0.48f}, {0.8f, 0.3f});
  p.Triangle(Color::FromBytes(255, 248, 225), {0.74f, 0.52f}, {0.79f, 0.53f}, {0.8f, 0.42f});  // nose horn
  p.Eye(0.56f, 0.53f, 0.04f);
  p.Stroke(Shade(k.skin, 0.7f), {0.64f, 0.63f}, {0.76f, 0.64f}, 0.012f);
}

void Stego(Painter& p, const AvatarArt::Look& k) {
  for (int i = 0; i < 5; ++i) {  // back plates, largest in the middle
    // Heights are 0.16, 0.20, 0.23, 0.20 and 0.16. The base follows an arch from 0.62 at the ends
    // to 0.54 in the middle, so the middle plate's tip is at y = 0.31.
    float x = 0.14f + i * 0.13f, h = 0.16f + (i == 2 ? 0.07f : i == 1 || i == 3 ? 0.04f : 0.0f);
    float base = 0.62f - std::sin(i / 4.0f * 3.1416f) * 0.08f;
    p.Triangle(k.accent, {x - 0.07f, base}, {x + 0.07f, base}, {x, base - h});
  }
  p.Ellipse(k.skin, 0.42f, 0.82f, 0.38f, 0.24f);  // body
  p.Ellipse(k.belly, 0.46f, 0.97f, 0.3f, 0.1f);
  p.Ellipse(k.skin, 0.72f, 0.68f, 0.1f, 0.07f, -0.5f);  // neck
  p.Ellipse(k.skin, 0.8f, 0.6f, 0.1f, 0.065f, 0.2f);    // small head
  p.Eye(0.8f, 0.58f, 0.025f);
  p.Stroke(Shade(k.skin, 0.7f), {0.82f, 0.64f}, {0.88f, 0.64f}, 0.01f);
  for (float x : {0.3f, 0.42f, 0.54f}) p.Ellipse(Shade(k.skin, 0.85f), x, 0.76f, 0.035f, 0.025f);
}

void Bronto(Painter& p, const AvatarArt::Look& k) {
  p.Ellipse(k.skin, 0.3f, 0.95f, 0.34f, 0.22f);           // back
  p.Stroke(k.skin, {0.38f, 0.82f}, {0.5f, 0.5f}, 0.16f);  // long neck, curving forward
  p.Stroke(k.skin, {0.5f, 0.5f}, {0.6f, 0.3f}, 0.12f);
  p.Stroke(k.belly, {0.46f, 0.84f}, {0.57f, 0.52f}, 0.06f);
  p.Ellipse(k.skin, 0.66f, 0.26f, 0.14f, 0.09f, 0.1f);  // head
  p.Ellipse(k.skin, 0.6f, 0.22f, 0.08f, 0.08f);
  p.Eye(0.64f, 0.22f, 0.032f);
  p.Ellipse(Shade(k.skin, 0.6f), 0.78f, 0.24f, 0.012f, 0.009f);
  p.Stroke(Shade(k.skin, 0.65f), {0.68f, 0.3f}, {0.78f, 0.29f}, 0.01f);
  // The parameter t climbs the neck: 0.25 gives the point (0.455, 0.675) and 0.65 gives (0.511,
  // 0.507).
  for (float t : {0.25f, 0.45f, 0.65f})
    p.Ellipse(k.accent, 0.42f + t * 0.14f, 0.78f - t * 0.42f, 0.03f, 0.02f, -1.0f);
}

void Ptero(Painter& p, const AvatarArt::Look& k) {
  // Wings come first so that the body covers their inner edges.
  p.Triangle(k.accent, {0.1f, 0.95f}, {0.45f, 0.6f}, {0.5f, 0.98f});  // wings
  p.Triangle(Shade(k.accent, 0.8f), {0.92f, 0.95f}, {0.55f, 0.62f}, {0.5f, 0.98f});
  p.Ellipse(k.skin, 0.5f, 0.8f, 0.13f, 0.2f);  // body
  p.Ellipse(k.belly, 0.52f, 0.84f, 0.07f, 0.13f);
  p.Triangle(k.accent, {0.4f, 0.4f}, {0.52f, 0.36f}, {0.12f, 0.2f});                          // crest
  p.Ellipse(k.skin, 0.5f, 0.42f, 0.12f, 0.1f);                                                // head
  p.Triangle(Color::FromBytes(255, 202, 40), {0.56f, 0.38f}, {0.58f, 0.5f}, {0.92f, 0.47f});  // beak
  p.Stroke(Shade(Color::FromBytes(255, 202, 40), 0.75f), {0.6f, 0.455f}, {0.88f, 0.465f}, 0.008f);
  p.Eye(0.52f, 0.4f, 0.035f);
  // Drawn last, from inside the head to inside the body, to close the gap between the two
  // ellipses.
  p.Stroke(k.skin, {0.5f, 0.5f}, {0.5f, 0.62f}, 0.09f);
}

void Para(Painter& p, const AvatarArt::Look& k) {
  p.Ellipse(k.skin, 0.36f, 0.9f, 0.3f, 0.26f);
  p.Ellipse(k.skin, 0.46f, 0.62f, 0.13f, 0.22f, 0.3f);  // neck
  p.Ellipse(k.belly, 0.5f, 0.7f, 0.07f, 0.18f, 0.3f);
  // Drawn before the head, which then hides the crest's front end.
  p.Stroke(k.accent, {0.5f, 0.34f}, {0.16f, 0.18f}, 0.08f);  // the long hollow crest
  p.Stroke(Shade(k.accent, 1.2f), {0.46f, 0.33f}, {0.2f, 0.21f}, 0.025f);
  p.Ellipse(k.skin, 0.58f, 0.4f, 0.19f, 0.1f, 0.2f);                   // head
  p.Ellipse(Shade(k.skin, 0.85f), 0.74f, 0.46f, 0.07f, 0.045f, 0.3f);  // duck bill
  p.Eye(0.55f, 0.37f, 0.038f);
  p.Stroke(Shade(k.skin, 0.65f), {0.66f, 0.47f}, {0.78f, 0.5f}, 0.01f);
  for (float y : {0.6f, 0.7f, 0.8f}) p.Stroke(k.accent, {0.36f, y}, {0.42f, y - 0.03f}, 0.018f);
}

void Ankylo(Painter& p, const AvatarArt::Look& k) {
  p.Ellipse(k.skin, 0.42f, 0.8f, 0.4f, 0.22f);  // armoured body
  for (int i = 0; i < 6; ++i) {
    // x runs from 0.12 to 0.67 and the sine lifts the middle spikes by up to 0.06, following the
    // curve of the back.
    float x = 0.12f + i * 0.11f, y = 0.64f - std::sin(i / 5.0f * 3.1416f) * 0.06f;
    p.Triangle(k.accent, {x - 0.045f, y + 0.04f}, {x + 0.045f, y + 0.04f}, {x, y - 0.06f});
  }
  // Two rows of four scutes, the lower row shifted by 0.06, about half the spacing, so that they
  // are staggered.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j)
      p.Ellipse(Shade(k.skin, 0.82f), 0.2f + i * 0.13f + j * 0.06f, 0.74f + j * 0.09f, 0.04f, 0.03f);
  p.Ellipse(k.belly, 0.46f, 0.98f, 0.3f, 0.08f);
  p.Ellipse(k.skin, 0.8f, 0.72f, 0.13f, 0.09f);                        // broad head
  p.Triangle(k.accent, {0.7f, 0.66f}, {0.76f, 0.64f}, {0.7f, 0.56f});  // head horns
  p.Triangle(k.accent, {0.86f, 0.65f}, {0.9f, 0.68f}, {0.94f, 0.58f});
  p.Eye(0.8f, 0.69f, 0.03f);
  p.Stroke(Shade(k.skin, 0.65f), {0.82f, 0.77f}, {0.9f, 0.76f}, 0.01f);
}

// Draws the badge from the largest disc inwards and then the animal over it. The result depends
// only on the look and the size, which is what lets the caller cache it.
std::vector<uint8_t> PaintPortrait(const AvatarArt::Look& look, int size) {
  PaintCanvas c(size, size);
  const float s = static_cast<float>(size), mid = s * 0.5f;
  // Badge: a rim, the background and a soft lighter glow towards the top left.
  c.Disc(Shade(look.background, 0.72f), {mid, mid}, mid - 1);
  // Leaves a ring of the darker disc visible as the rim: at size 256 the radii are 127 and about
  // 119.
  c.Disc(look.background, {mid, mid}, mid - s * 0.035f);
  Color glow = Color::Lerp(look.background, Color::White(), 0.3f);
  glow.a = 0.55f;
  c.Disc(glow, {mid - s * 0.14f, mid - s * 0.16f}, s * 0.26f, s * 0.18f);
  Painter p(c, s);
  const std::string& sp = look.species;
  // A name that matches no branch, including an empty one, is painted as the rex, so an unknown
  // species still gives a picture.
  if (sp == "trike")
    Trike(p, look);
  else if (sp == "stego")
    Stego(p, look);
  else if (sp == "bronto")
    Bronto(p, look);
  else if (sp == "ptero")
    Ptero(p, look);
  else if (sp == "para")
    Para(p, look);
  else if (sp == "ankylo")
    Ankylo(p, look);
  else
    Rex(p, look);
  return c.Pixels();
}

}  // namespace

// Built once on first use, so the returned reference stays valid. A name added here also needs a
// branch in the painting function, or it would show the rex.
const std::vector<std::string>& AvatarArt::Species() {
  static const std::vector<std::string> names{"rex", "trike", "stego", "bronto", "ptero", "para", "ankylo"};
  return names;
}

std::shared_ptr<Sprite> AvatarArt::Portrait(const std::string& name, const Look& look, int size) {
  // Adjusted before the key is made, so the key, the byte count and the sprite all use the same
  // size.
  size = PortraitSize(size);
  // The key must hold everything the pixels depend on: species, size and the four components of
  // each of the four colours. Were an input left out, two different looks would share one picture.
  // The sprite's name does not affect the pixels and stays out.
  BakeCache::Key key("avatar portrait");
  key.Add(look.species).Add(size);
  for (const Color& c : {look.skin, look.belly, look.accent, look.background})
    key.Add(c.r).Add(c.g).Add(c.b).Add(c.a);
  // Four bytes per pixel, so 256 gives 262144 bytes; the cast comes first so that the product is
  // computed as size_t and not as int.
  return Sprite::Make(name, size, size, BakeCache::Get(key, static_cast<size_t>(size) * size * 4, [&] {
                        return PaintPortrait(look, size);
                      }));
}

}  // namespace ff
