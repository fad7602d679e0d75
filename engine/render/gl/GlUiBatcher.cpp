#include "engine/render/gl/GlUiBatcher.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/TtfFonts.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIDrawItem.h"

namespace ff {

namespace {
// A picture drawn within 2% of its size in texels: the nearest texel is what filtering would give.
bool OneToOne(const Rect& r, const Sprite& s) {
  return s.width > 0 && s.height > 0 && std::abs(r.w / float(s.width) - 1) <= 0.02f &&
         std::abs(r.h / float(s.height) - 1) <= 0.02f;
}
}  // namespace

bool GlUiBatcher::Init(std::string* error) {
  std::string err;
  program_ = gl_.BuildProgram(GlShaders::kUiVertex, GlShaders::kUiFragment, &err);
  if (!program_) {
    if (error) *error = "shader build failed: " + err;
    return false;
  }
  projLoc_ = gl_.GetUniformLocation(program_, "uProj");
  texLoc_ = gl_.GetUniformLocation(program_, "uTex");
  gl_.GenVertexArrays(1, &vao_);
  gl_.BindVertexArray(vao_);
  vertexBuffer_.Create(gl_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.Id());
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(2 * sizeof(float)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(4 * sizeof(float)));
  gl_.BindVertexArray(0);
  gl_.GenSamplers(1, &nearest_);
  gl_.SamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.SamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl_.SamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.SamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

int GlUiBatcher::Draw(const RenderFrame& f) {
  if (!f.ui || f.ui->empty()) return 0;
  drawCalls_ = 0;
  gl_.UseProgram(program_);
  Mat4 proj = Mat4::Ortho(0, float(f.width), float(f.height), 0, -1, 1);
  gl_.UniformMatrix4fv(projLoc_, 1, GL_FALSE, proj.m);
  gl_.Uniform1i(texLoc_, 0);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.BindVertexArray(vao_);
  tex_ = 0;
  exact_ = true;
  clipOn_ = false;
  height_ = f.height;
  verts_.clear();
  batches_.clear();
  batchStart_ = 0;
  for (const UIDrawItem& it : *f.ui) {
    if (it.clipped && (it.clip.w <= 0 || it.clip.h <= 0)) continue;
    if (it.kind == UIDrawItem::Kind::Image)
      Image(it);
    else if (it.kind == UIDrawItem::Kind::Shape)
      Shape(it);
    else
      Text(it);
  }
  Submit();
  gl_.BindSampler(0, 0);
  gl_.Disable(GL_SCISSOR_TEST);
  return drawCalls_;
}

// Closes the vertices added since the last state change into a batch; all batches are drawn after one upload.
void GlUiBatcher::Flush() {
  if (verts_.size() == batchStart_) return;
  batches_.push_back({tex_, exact_, clipOn_, clip_, batchStart_, verts_.size() - batchStart_});
  batchStart_ = verts_.size();
}

void GlUiBatcher::Submit() {
  Flush();
  if (verts_.empty()) return;
  vertexBuffer_.Upload(gl_, verts_.data(), verts_.size() * sizeof(Vertex));
  for (const Batch& b : batches_) {
    gl_.BindTexture(GL_TEXTURE_2D, b.tex);
    gl_.BindSampler(0, b.exact ? nearest_ : 0);
    if (b.clipped) {
      gl_.Enable(GL_SCISSOR_TEST);
      int x = int(std::floor(b.clip.x)), y = int(std::floor(b.clip.y));
      int w = std::max(0, int(std::ceil(b.clip.Right())) - x),
          h = std::max(0, int(std::ceil(b.clip.Bottom())) - y);
      gl_.Scissor(x, height_ - (y + h), w, h);
    } else {
      gl_.Disable(GL_SCISSOR_TEST);
    }
    gl_.DrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    ++drawCalls_;
  }
}

void GlUiBatcher::SetState(GLuint tex, bool clipped, const Rect& clip, Sampling sampling) {
  bool clipChange = clipped != clipOn_ || (clipped && !(clip == clip_));
  bool samplingChange =
      (sampling == Sampling::Exact && !exact_) || (sampling == Sampling::Filtered && exact_);
  if (tex != tex_ || clipChange || samplingChange) {
    Flush();
    tex_ = tex;
    // A batch that an item of either kind starts reads unfiltered, the cheaper way.
    exact_ = sampling != Sampling::Filtered;
    clipOn_ = clipped;
    clip_ = clip;
  }
}

// u and v run from 0 to 1 over the picture, which may be a part of its texture.
void GlUiBatcher::Quad(const GlResourceCache::Picture& p, float x0, float y0, float x1, float y1, float u0,
                       float v0, float u1, float v1, const Color& c) {
  const float du = p.u1 - p.u0, dv = p.v1 - p.v0;
  u0 = p.u0 + u0 * du, u1 = p.u0 + u1 * du, v0 = p.v0 + v0 * dv, v1 = p.v0 + v1 * dv;
  Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
  Vertex cc{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, d{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
  verts_.insert(verts_.end(), {a, b, cc, a, cc, d});
}

void GlUiBatcher::Image(const UIDrawItem& it) {
  Rect r = it.rect;
  if (r.w <= 0 || r.h <= 0 || it.color.a <= 0) return;
  const Sprite* s = it.sprite;
  const GlResourceCache::Picture pic = cache_.SpritePicture(s);
  if (it.preserveAspect && s && s->width > 0 && s->height > 0) {
    float sa = float(s->width) / s->height, ra = r.w / r.h;
    if (sa > ra) {
      float h = r.w / sa;
      r = {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
    } else {
      float w = r.h * sa;
      r = {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    }
  }
  const bool sliced = s && !pic.blank && (s->sliceLeft || s->sliceTop || s->sliceRight || s->sliceBottom);
  const Sampling sampling = !s || pic.blank              ? Sampling::Any
                            : !sliced && OneToOne(r, *s) ? Sampling::Exact
                                                         : Sampling::Filtered;
  SetState(pic.tex, it.clipped, it.clip, sampling);
  float amount = Mathf::Clamp01(it.fillAmount);
  switch (it.fillMethod) {
    case FillMethod::Horizontal:
      if (amount > 0) Quad(pic, r.x, r.y, r.x + r.w * amount, r.Bottom(), 0, 0, amount, 1, it.color);
      return;
    case FillMethod::Vertical:
      if (amount > 0)
        Quad(pic, r.x, r.Bottom() - r.h * amount, r.Right(), r.Bottom(), 0, 1 - amount, 1, 1, it.color);
      return;
    case FillMethod::Radial:
      if (!s || pic.blank || !InkShape(pic, *s, r, amount, it.color)) Radial(pic, r, amount, it.color);
      return;
    case FillMethod::None:
      break;
  }
  if (!sliced) {
    if (!s || pic.blank || !InkShape(pic, *s, r, 1, it.color))
      Quad(pic, r.x, r.y, r.Right(), r.Bottom(), 0, 0, 1, 1, it.color);
    return;
  }
  // Nine-slice: the corners keep their size (scaled with the element's canvas), the edges and centre stretch.
  const float scale = it.canvasScale;
  float l = s->sliceLeft * scale, t = s->sliceTop * scale, rt = s->sliceRight * scale,
        b = s->sliceBottom * scale;
  float k = std::min({1.0f, (l + rt) > 0 ? r.w / (l + rt) : 1.0f, (t + b) > 0 ? r.h / (t + b) : 1.0f});
  l *= k, t *= k, rt *= k, b *= k;
  float xs[4] = {r.x, r.x + l, r.Right() - rt, r.Right()};
  float ys[4] = {r.y, r.y + t, r.Bottom() - b, r.Bottom()};
  float us[4] = {0, float(s->sliceLeft) / s->width, 1 - float(s->sliceRight) / s->width, 1};
  float vs[4] = {0, float(s->sliceTop) / s->height, 1 - float(s->sliceBottom) / s->height, 1};
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi)
      if (xs[xi + 1] > xs[xi] && ys[yi + 1] > ys[yi])
        Quad(pic, xs[xi], ys[yi], xs[xi + 1], ys[yi + 1], us[xi], vs[yi], us[xi + 1], vs[yi + 1], it.color);
}

void GlUiBatcher::Shape(const UIDrawItem& it) {
  if (it.triangles.size() < 3) return;
  const GlResourceCache::Picture white = cache_.WhitePicture();
  SetState(white.tex, it.clipped, it.clip, Sampling::Any);
  size_t n = it.triangles.size() - it.triangles.size() % 3;
  for (size_t i = 0; i < n; ++i) {
    const UIDrawItem::ShapeVertex& v = it.triangles[i];
    verts_.push_back(
        Vertex{v.position.x, v.position.y, white.u0, white.v0, v.color.r, v.color.g, v.color.b, v.color.a});
  }
}

// Clockwise sweep from 12 o'clock over `amount` of a full turn, clipped to the rectangle.
void GlUiBatcher::Radial(const GlResourceCache::Picture& pic, const Rect& r, float amount, const Color& c) {
  if (amount <= 0) return;
  Vec2 ctr = r.Center();
  float hw = r.w * 0.5f, hh = r.h * 0.5f;
  float sweep = amount * 2 * Mathf::Pi;
  std::vector<float> angles = {0, sweep};
  // Corners, measured clockwise from the top in a y-down frame.
  float ca = std::atan2(hw, hh);
  for (float a : {ca, Mathf::Pi - ca, Mathf::Pi + ca, 2 * Mathf::Pi - ca})
    if (a < sweep) angles.push_back(a);
  std::sort(angles.begin(), angles.end());
  auto edge = [&](float a) {
    float dx = std::sin(a), dy = -std::cos(a);
    float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return Vec2(ctr.x + dx * t, ctr.y + dy * t);
  };
  auto vert = [&](Vec2 p) {
    float u = pic.u0 + (p.x - r.x) / r.w * (pic.u1 - pic.u0),
          v = pic.v0 + (p.y - r.y) / r.h * (pic.v1 - pic.v0);
    return Vertex{p.x, p.y, u, v, c.r, c.g, c.b, c.a};
  };
  Vertex centre = vert(ctr);
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    if (angles[i + 1] - angles[i] < 1e-6f) continue;
    verts_.push_back(centre);
    verts_.push_back(vert(edge(angles[i])));
    verts_.push_back(vert(edge(angles[i + 1])));
  }
}

namespace {

// A convex polygon in a sprite's texels, cut to its square [0, size] on both axes.
std::vector<Vec2> CutToSquare(std::vector<Vec2> poly, float size) {
  auto cut = [&](auto inside, auto cross) {
    std::vector<Vec2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cross(a, b));
    }
    poly = std::move(out);
  };
  // Worked out from the same end whichever way the side runs, so two pieces sharing a side cut it at the very
  // same point and meet without a gap or an overlap.
  auto atX = [](float x) {
    return [x](Vec2 a, Vec2 b) {
      if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
      return Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
    };
  };
  auto atY = [](float y) {
    return [y](Vec2 a, Vec2 b) {
      if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
      return Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y);
    };
  };
  cut([](Vec2 p) { return p.x >= 0; }, atX(0));
  cut([&](Vec2 p) { return p.x <= size; }, atX(size));
  cut([](Vec2 p) { return p.y >= 0; }, atY(0));
  cut([&](Vec2 p) { return p.y <= size; }, atY(size));
  return poly;
}

}  // namespace

bool GlUiBatcher::InkShape(const GlResourceCache::Picture& pic, const Sprite& s, const Rect& r, float amount,
                           const Color& c) {
  if (s.ink == Sprite::Ink::Box || s.width != s.height || s.width < 8) return false;
  if (amount <= 0) return true;
  // Worked out in texels of the sprite. A sample takes the texels within one of it in each direction, and a
  // texel's ink reaches from its centre up to the disc's edge plus half a texel: a sample within kReach of
  // the edge can see ink, one farther out cannot.
  constexpr float kReach = 2.0f;
  const float size = float(s.width), half = size * 0.5f;
  const float outer = half + kReach;
  const float hole = s.ink == Sprite::Ink::Ring ? s.inkHole * half - kReach : 0;
  // Sides enough that the polygon hugs the circle on screen (about one side per 6 pixels of diameter).
  const int sides = std::clamp(int(std::lround(r.w / 6)), 16, 96);
  const float sweep = std::min(amount, 1.0f) * 2 * Mathf::Pi;
  const int steps = std::max(1, int(std::ceil(float(sides) * sweep / (2 * Mathf::Pi))));
  const float step = sweep / float(steps);
  // Corners beyond the circle, so that the sides (each half a step of the sweep) pass outside it.
  const float corner = outer / std::cos(step * 0.25f);
  // Clockwise from 12 o'clock in a y-down frame, as the plain sweep measures.
  auto at = [&](float a, float radius) {
    return Vec2(half + std::sin(a) * radius, half - std::cos(a) * radius);
  };
  auto emit = [&](const std::vector<Vec2>& poly) {
    // The polygon, cut to the square (ink never lies outside it, and the atlas's neighbours do), as a fan.
    const std::vector<Vec2> cut = CutToSquare(poly, size);
    auto vert = [&](Vec2 t) {
      const float fx = t.x / size, fy = t.y / size;
      return Vertex{r.x + fx * r.w,
                    r.y + fy * r.h,
                    pic.u0 + fx * (pic.u1 - pic.u0),
                    pic.v0 + fy * (pic.v1 - pic.v0),
                    c.r,
                    c.g,
                    c.b,
                    c.a};
    };
    for (size_t i = 1; i + 1 < cut.size(); ++i)
      verts_.insert(verts_.end(), {vert(cut[0]), vert(cut[i]), vert(cut[i + 1])});
  };
  for (int i = 0; i < steps; ++i) {
    const float a0 = float(i) * step, a1 = float(i + 1) * step;
    // One piece of the sweep: between its two radial lines, out to the corners' reach and in to the hole.
    // The outer corners at the piece's middle angle too, so the piece's outer side is two chords outside
    // the circle.
    const float mid = (a0 + a1) * 0.5f;
    std::vector<Vec2> piece;
    piece.push_back(hole > 1 ? at(a0, hole) : Vec2(half, half));
    piece.push_back(at(a0, corner));
    piece.push_back(at(mid, corner));
    piece.push_back(at(a1, corner));
    if (hole > 1) piece.push_back(at(a1, hole));
    emit(piece);
  }
  return true;
}

// Draws the item's lines as laid out; pieces are placed by the advance of the font at the drawn size.
void GlUiBatcher::Text(const UIDrawItem& it) {
  if (!fonts_.Ready() || it.fontSize <= 0) return;
  int px = std::clamp(int(std::lround(it.fontSize)), 1, 512);
  float lineH = float(fonts_.LineSkip(px, it.bold));
  float blockH = lineH * float(it.lines.size());
  int col = int(it.alignment) % 3, row = int(it.alignment) / 3;
  float y = row == 0   ? it.rect.y
            : row == 1 ? it.rect.y + (it.rect.h - blockH) * 0.5f
                       : it.rect.Bottom() - blockH;
  for (const TextLine& line : it.lines) {
    pieceWidths_.clear();
    float w = 0;
    for (const TextRun& r : line.runs)
      w += pieceWidths_.emplace_back(fonts_.MeasureLine(r.text, px, it.bold).x);
    // A line that reads from the right has its first run at the right.
    bool fromRight = false;
    if (line.runs.size() > 1) {
      std::string whole;
      for (const TextRun& r : line.runs) whole += r.text;
      fromRight = fonts_.Shape(whole, px, it.bold).rightToLeft;
    }
    float x = col == 0 ? it.rect.x : col == 1 ? it.rect.x + (it.rect.w - w) * 0.5f : it.rect.Right() - w;
    if (fromRight) x += w;
    for (size_t i = 0; i < line.runs.size(); ++i) {
      if (fromRight) x -= pieceWidths_[i];
      if (const GlResourceCache::Text* t = cache_.TextFor(line.runs[i].text, px, it.bold)) {
        // At whole pixels and at the size it was rasterised: one texel per pixel.
        SetState(t->pic.tex, it.clipped, it.clip, Sampling::Any);
        float x0 = std::round(x), y0 = std::round(y) + float(t->top);
        Quad(t->pic, x0, y0, x0 + t->width, y0 + t->height, 0, 0, 1, 1, line.runs[i].color);
      }
      if (!fromRight) x += pieceWidths_[i];
    }
    y += lineH;
  }
}

}  // namespace ff
