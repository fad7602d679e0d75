#include "engine/render/gl/GlUiBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
  // The size checks come first to keep the divisions off zero. A sprite 100 texels wide passes
  // when drawn 101 wide and fails at 103.
  return s.width > 0 && s.height > 0 && std::abs(r.w / float(s.width) - 1) <= 0.02f &&
         std::abs(r.h / float(s.height) - 1) <= 0.02f;
}
}  // namespace

bool GlUiBatcher::Init(std::string* error) {
  std::string err;
  program_ = gl_.BuildProgram(GlShaders::kUiVertex, GlShaders::kUiFragment, &err);
  if (program_) flatProgram_ = gl_.BuildProgram(GlShaders::kUiVertex, GlShaders::kUiFlatFragment, &err);
  if (!program_ || !flatProgram_) {
    if (error) *error = "shader build failed: " + err;
    return false;
  }
  projLoc_ = gl_.GetUniformLocation(program_, "uProj");
  texLoc_ = gl_.GetUniformLocation(program_, "uTex");
  flatProjLoc_ = gl_.GetUniformLocation(flatProgram_, "uProj");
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
  Mat4 proj = Mat4::Ortho(0, float(f.width), float(f.height), 0, -1, 1);
  gl_.UseProgram(flatProgram_);
  gl_.UniformMatrix4fv(flatProjLoc_, 1, GL_FALSE, proj.m);
  gl_.UseProgram(program_);
  gl_.UniformMatrix4fv(projLoc_, 1, GL_FALSE, proj.m);
  gl_.Uniform1i(texLoc_, 0);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.BindVertexArray(vao_);
  height_ = f.height;
  batchCount_ = 0;
  // Sprites not drawn for a while lose their rows, so pictures made and dropped do not pile up.
  constexpr long long kKeepFrames = 600;
  if (++frame_ % kKeepFrames == 0) {
    std::erase_if(whiteRows_, [&](const auto& e) { return frame_ - e.second.lastUsed > kKeepFrames; });
    std::erase_if(splits_, [&](const auto& e) { return frame_ - e.second.lastUsed > kKeepFrames; });
  }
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

void GlUiBatcher::Submit() {
  verts_.clear();
  for (size_t i = 0; i < batchCount_; ++i)
    verts_.insert(verts_.end(), batches_[i].verts.begin(), batches_[i].verts.end());
  if (verts_.empty()) return;
  vertexBuffer_.Upload(gl_, verts_.data(), verts_.size() * sizeof(Vertex));
  bool flat = false, blend = true;
  size_t first = 0;
  for (size_t i = 0; i < batchCount_; ++i) {
    const Batch& b = batches_[i];
    const size_t count = b.verts.size();
    if (b.state.flat != flat) {
      flat = b.state.flat;
      gl_.UseProgram(flat ? flatProgram_ : program_);
    }
    if (b.state.blend != blend) {
      blend = b.state.blend;
      if (blend)
        gl_.Enable(GL_BLEND);
      else
        gl_.Disable(GL_BLEND);
    }
    if (!flat) {
      gl_.BindTexture(GL_TEXTURE_2D, b.state.tex);
      gl_.BindSampler(0, b.state.exact ? nearest_ : 0);
    }
    if (b.state.clipped) {
      gl_.Enable(GL_SCISSOR_TEST);
      const Rect& c = b.state.clip;
      int x = int(std::floor(c.x)), y = int(std::floor(c.y));
      int w = std::max(0, int(std::ceil(c.Right())) - x), h = std::max(0, int(std::ceil(c.Bottom())) - y);
      gl_.Scissor(x, height_ - (y + h), w, h);
    } else {
      gl_.Disable(GL_SCISSOR_TEST);
    }
    gl_.DrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
    first += count;
    ++drawCalls_;
  }
  if (flat) gl_.UseProgram(program_);
  if (!blend) gl_.Enable(GL_BLEND);
}

void GlUiBatcher::Begin(GLuint tex, bool clipped, const Rect& clip, Sampling sampling) {
  itemState_ = State{tex, false, true, clipped, clip};
  itemSampling_ = sampling;
  itemTextured_.clear();
  itemFlat_.clear();
  itemOpaque_.clear();
}

void GlUiBatcher::End() {
  // The two parts of one item cover different pixels, so either may be drawn first.
  if (!itemOpaque_.empty())
    Place(State{0, true, true, itemState_.clipped, itemState_.clip, false}, Sampling::Any, itemOpaque_);
  if (!itemFlat_.empty())
    Place(State{0, true, true, itemState_.clipped, itemState_.clip, true}, Sampling::Any, itemFlat_);
  if (!itemTextured_.empty()) Place(itemState_, itemSampling_, itemTextured_);
}

namespace {
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}
}  // namespace

// Joins the latest batch of the same state unless a batch drawn after it overlaps these triangles (which
// then must stay on top of them); else starts a batch.
void GlUiBatcher::Place(const State& state, Sampling sampling, const std::vector<Vertex>& verts) {
  float x0 = verts[0].x, y0 = verts[0].y, x1 = x0, y1 = y0;
  for (const Vertex& v : verts)
    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
  // A pixel belongs to a triangle by its centre; the margin keeps the test on the safe side of rounding.
  const Rect bounds{x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
  auto joins = [&](const State& b) {
    if (b.flat != state.flat || b.blend != state.blend || b.clipped != state.clipped ||
        (state.clipped && !(b.clip == state.clip)))
      return false;
    if (state.flat) return true;
    return b.tex == state.tex && !(sampling == Sampling::Exact && !b.exact) &&
           !(sampling == Sampling::Filtered && b.exact);
  };
  for (size_t i = batchCount_; i-- > 0;) {
    Batch& b = batches_[i];
    if (joins(b.state)) {
      b.verts.insert(b.verts.end(), verts.begin(), verts.end());
      b.areas.push_back(bounds);
      return;
    }
    if (!shortcuts_) break;
    if (std::any_of(b.areas.begin(), b.areas.end(), [&](const Rect& a) { return Overlap(a, bounds); })) break;
  }
  if (batchCount_ == batches_.size()) batches_.emplace_back();
  Batch& b = batches_[batchCount_++];
  b.state = state;
  // A batch that an item of either kind starts reads unfiltered, the cheaper way.
  b.state.exact = sampling != Sampling::Filtered;
  b.verts.assign(verts.begin(), verts.end());
  b.areas.assign(1, bounds);
}

const GlUiBatcher::WhiteRows* GlUiBatcher::WhiteRowsOf(const Sprite& s) {
  if (!s.PixelsValid() || s.width <= 0 || s.height <= 0) return nullptr;
  WhiteRows& w = whiteRows_[s.Id()];
  w.lastUsed = frame_;
  if (w.version == s.Version() && w.runs.size() == size_t(s.height)) return &w;
  w.version = s.Version();
  w.runs.assign(size_t(s.height), {0, 0});
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* row = &s.pixels[size_t(y) * size_t(s.width) * 4];
    int start = 0;
    for (int x = 0; x <= s.width; ++x) {
      const bool white = x < s.width && row[x * 4] == 255 && row[x * 4 + 1] == 255 && row[x * 4 + 2] == 255 &&
                         row[x * 4 + 3] == 255;
      if (white) continue;
      auto& best = w.runs[size_t(y)];
      if (x - start > best.second - best.first) best = {start, x};
      start = x + 1;
    }
  }
  return &w;
}

// u and v run from 0 to 1 over the picture, which may be a part of its texture.
void GlUiBatcher::Quad(const GlResourceCache::Picture& p, float x0, float y0, float x1, float y1, float u0,
                       float v0, float u1, float v1, const Color& c) {
  const float du = p.u1 - p.u0, dv = p.v1 - p.v0;
  u0 = p.u0 + u0 * du, u1 = p.u0 + u1 * du, v0 = p.v0 + v0 * dv, v1 = p.v0 + v1 * dv;
  Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
  Vertex cc{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, d{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
  itemTextured_.insert(itemTextured_.end(), {a, b, cc, a, cc, d});
}

void GlUiBatcher::FlatQuad(float x0, float y0, float x1, float y1, const Color& c) {
  Vertex a{x0, y0, 0, 0, c.r, c.g, c.b, c.a}, b{x1, y0, 0, 0, c.r, c.g, c.b, c.a};
  Vertex cc{x1, y1, 0, 0, c.r, c.g, c.b, c.a}, d{x0, y1, 0, 0, c.r, c.g, c.b, c.a};
  // An opaque colour replaces what lies below it, as blending it would.
  (c.a >= 1 ? itemOpaque_ : itemFlat_)
      .insert((c.a >= 1 ? itemOpaque_ : itemFlat_).end(), {a, b, cc, a, cc, d});
}

// The quad's rows in bands, each with its flat columns or none; none at all when the quad stays whole.
void GlUiBatcher::ComputeBands(std::vector<Band>& out, const Sprite& s, bool filtered, float x0, float y0,
                               float x1, float y1, float tu0, float tv0, float tu1, float tv1,
                               const Color& c) {
  out.clear();
  const float su = (tu1 - tu0) / (x1 - x0), sv = (tv1 - tv0) / (y1 - y0);
  const int py0 = int(std::ceil(y0 - 0.5f)), py1 = int(std::ceil(y1 - 0.5f));
  const int px0 = int(std::ceil(x0 - 0.5f)), px1 = int(std::ceil(x1 - 0.5f));
  const WhiteRows* rows = WhiteRowsOf(s);
  // Flat pieces narrower than this save less than the triangles around them cost.
  constexpr int kMinFlat = 4;
  if (!rows || !(su > 0) || !(sv > 0) || py1 - py0 < kMinFlat || px1 - px0 < kMinFlat) return;
  // A filtered read takes the two texels around the sample on each axis, an unfiltered one the texel under
  // it; kSlop keeps a sample that lands on a texel's edge on the safe side.
  constexpr float kSlop = 0.02f;
  const float reach = filtered ? 0.5f : 0.0f;
  // The columns of pixel row py whose reads see only opaque white texels, or false.
  auto whiteColumns = [&](int py, int& a, int& b) {
    const float v = tv0 + (float(py) + 0.5f - y0) * sv;
    const int r0 = int(std::floor(v - reach - kSlop)),
              r1 = int(std::floor(v + reach + kSlop - (filtered ? 1e-6f : 0)));
    if (r0 < 0 || r1 >= s.height) return false;
    int ta = 0, tb = s.width;
    for (int r = r0; r <= r1; ++r)
      ta = std::max(ta, rows->runs[size_t(r)].first), tb = std::min(tb, rows->runs[size_t(r)].second);
    const float ua = float(ta) + reach + kSlop, ub = float(tb) - reach - kSlop;
    if (ub <= ua) return false;
    a = std::max(px0, int(std::ceil(x0 + (ua - tu0) / su - 0.5f)));
    b = std::min(px1, int(std::ceil(x0 + (ub - tu0) / su - 0.5f)));
    return b - a >= kMinFlat;
  };
  // Rows go in bands: a band's flat part is the columns white in all its rows, and it grows while no row
  // gives up more than kSlack pixels on a side for it.
  constexpr int kSlack = 16;
  std::vector<Band>& bands = bands_;
  bands.clear();
  for (int py = py0; py < py1;) {
    int a = 0, b = 0, q = py + 1;
    if (!whiteColumns(py, a, b)) {
      bands.push_back({py, q, 0, 0});
      py = q;
      continue;
    }
    int lo = a, hi = b;  // the widest reach of the band's rows
    for (int a2 = 0, b2 = 0; q < py1 && whiteColumns(q, a2, b2); ++q) {
      const int na = std::max(a, a2), nb = std::min(b, b2);
      const int nlo = std::min(lo, a2), nhi = std::max(hi, b2);
      if (nb - na < kMinFlat || na - nlo > kSlack || nhi - nb > kSlack) break;
      a = na, b = nb, lo = nlo, hi = nhi;
    }
    // A software rasteriser spends on a triangle about what it spends shading kTrianglePixels textured
    // pixels; a flat pixel costs about 3/5 of a textured one blended and 3/10 opaque. A band pays for the
    // triangles it adds (its flat part and the textured pieces beside and around it) or stays textured.
    bands.push_back({py, q, a, b});
    py = q;
  }
  // A software rasteriser shades whole 4x4 blocks of the framebuffer, so a block that two pieces share is
  // shaded twice. The flat part's sides inside the quad are moved in to block edges (rows counted from the
  // framebuffer's bottom), the rows given up going to the textured pieces.
  const int rowPhase = ((height_ % 4) + 4) % 4;
  auto down = [](int v, int phase) { return v - (((v - phase) % 4) + 4) % 4; };
  aligned_.clear();
  for (const Band& band : bands) {
    if (band.right <= band.left) {
      aligned_.push_back(band);
      continue;
    }
    const int t = band.top == py0 ? py0 : down(band.top + 3, rowPhase);
    const int bt = band.bottom == py1 ? py1 : down(band.bottom, rowPhase);
    const int l = band.left == px0 ? px0 : down(band.left + 3, 0);
    const int r = band.right == px1 ? px1 : down(band.right, 0);
    // A software rasteriser spends on a triangle about what it spends shading kTrianglePixels textured
    // pixels; a flat pixel costs about 3/5 of a textured one blended and 3/10 opaque. A band pays for the
    // triangles it adds (its flat part and the textured pieces beside and around it) or stays textured.
    constexpr float kTrianglePixels = 500;
    const float saving = float(std::max(0, r - l) * std::max(0, bt - t)) * (c.a >= 1 ? 0.7f : 0.4f);
    const float added = float((l > px0) + (r < px1) + 1) * 2;
    if (r - l < kMinFlat || bt <= t || saving <= added * kTrianglePixels) {
      aligned_.push_back({band.top, band.bottom, 0, 0});
      continue;
    }
    if (t > band.top) aligned_.push_back({band.top, t, 0, 0});
    aligned_.push_back({t, bt, l, r});
    if (band.bottom > bt) aligned_.push_back({bt, band.bottom, 0, 0});
  }
  out.swap(aligned_);
}

void GlUiBatcher::SplitQuad(const GlResourceCache::Picture& p, const Sprite& s, bool filtered, float x0,
                            float y0, float x1, float y1, float tu0, float tv0, float tu1, float tv1,
                            const Color& c) {
  const float su = (tu1 - tu0) / (x1 - x0), sv = (tv1 - tv0) / (y1 - y0);
  const float w = float(s.width), h = float(s.height);
  // The textured part of the quad between screen columns a0..a1 and rows b0..b1, read as the whole quad is.
  auto textured = [&](float a0, float b0, float a1, float b1) {
    Quad(p, a0, b0, a1, b1, (tu0 + (a0 - x0) * su) / w, (tv0 + (b0 - y0) * sv) / h,
         (tu0 + (a1 - x0) * su) / w, (tv0 + (b1 - y0) * sv) / h, c);
  };
  // Pixels are owned by their centres: columns [px0, px1) lie in the quad.
  const int px0 = int(std::ceil(x0 - 0.5f)), px1 = int(std::ceil(x1 - 0.5f));
  // The same quad of the same picture is cut the same way every frame: the bands are kept by what decides
  // them.
  SplitKey key{};
  const float parts[] = {x0, y0, x1, y1, tu0, tv0, tu1, tv1};
  std::memcpy(key.words.data(), parts, sizeof parts);
  key.words[8] = uint32_t(s.Id()), key.words[9] = uint32_t(s.Id() >> 32);
  key.words[10] = uint32_t(s.Version()), key.words[11] = uint32_t(s.Version() >> 32);
  key.words[12] = uint32_t(height_), key.words[13] = uint32_t(filtered) | uint32_t(c.a >= 1) << 1;
  // Quads that move make new keys each frame; they are forgotten all at once before they pile up.
  constexpr size_t kMaxSplits = 4096;
  if (splits_.size() >= kMaxSplits && !splits_.contains(key)) splits_.clear();
  auto [entry, made] = splits_.try_emplace(key);
  entry->second.lastUsed = frame_;
  if (made) ComputeBands(entry->second.bands, s, filtered, x0, y0, x1, y1, tu0, tv0, tu1, tv1, c);
  const std::vector<Band>& bands = entry->second.bands;
  if (bands.empty()) {
    textured(x0, y0, x1, y1);
    return;
  }
  float top = y0;
  for (size_t i = 0; i < bands.size();) {
    const Band& band = bands[i];
    if (band.right <= band.left) {
      // Rows with no flat part, as one textured piece.
      size_t j = i + 1;
      while (j < bands.size() && bands[j].right <= bands[j].left) ++j;
      const float bottom = j == bands.size() ? y1 : float(bands[j].top);
      textured(x0, top, x1, bottom);
      top = bottom, i = j;
      continue;
    }
    const float bottom = i + 1 == bands.size() ? y1 : float(band.bottom);
    const float left = band.left == px0 ? x0 : float(band.left),
                right = band.right == px1 ? x1 : float(band.right);
    if (band.left > px0) textured(x0, top, left, bottom);
    FlatQuad(left, top, right, bottom, c);
    if (band.right < px1) textured(right, top, x1, bottom);
    top = bottom, ++i;
  }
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
  const bool plain = !s || pic.blank;
  const bool sliced = !plain && (s->sliceLeft || s->sliceTop || s->sliceRight || s->sliceBottom);
  const Sampling sampling = plain                        ? Sampling::Any
                            : !sliced && OneToOne(r, *s) ? Sampling::Exact
                                                         : Sampling::Filtered;
  Begin(pic.tex, it.clipped, it.clip, sampling);
  // A part of the picture: u and v from 0 to 1 over it.
  auto part = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    if (!shortcuts_)
      Quad(pic, x0, y0, x1, y1, u0, v0, u1, v1, it.color);
    else if (plain)
      FlatQuad(x0, y0, x1, y1, it.color);
    else
      SplitQuad(pic, *s, sampling == Sampling::Filtered, x0, y0, x1, y1, u0 * float(s->width),
                v0 * float(s->height), u1 * float(s->width), v1 * float(s->height), it.color);
  };
  float amount = Mathf::Clamp01(it.fillAmount);
  switch (it.fillMethod) {
    case FillMethod::Horizontal:
      if (amount > 0) part(r.x, r.y, r.x + r.w * amount, r.Bottom(), 0, 0, amount, 1);
      End();
      return;
    case FillMethod::Vertical:
      if (amount > 0) part(r.x, r.Bottom() - r.h * amount, r.Right(), r.Bottom(), 0, 1 - amount, 1, 1);
      End();
      return;
    case FillMethod::Radial:
      if (plain || !shortcuts_ || !InkShape(pic, *s, r, amount, it.color)) Radial(pic, r, amount, it.color);
      End();
      return;
    case FillMethod::None:
      break;
  }
  if (!sliced) {
    // A ring is mostly its clear hole, which its polygon leaves out; any other picture is split into its
    // flat white inside and the textured rest.
    if (plain || !shortcuts_ || s->ink != Sprite::Ink::Ring || !InkShape(pic, *s, r, 1, it.color))
      part(r.x, r.y, r.Right(), r.Bottom(), 0, 0, 1, 1);
    End();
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
        part(xs[xi], ys[yi], xs[xi + 1], ys[yi + 1], us[xi], vs[yi], us[xi + 1], vs[yi + 1]);
  End();
}

void GlUiBatcher::Shape(const UIDrawItem& it) {
  if (it.triangles.size() < 3) return;
  const GlResourceCache::Picture white = cache_.WhitePicture();
  Begin(white.tex, it.clipped, it.clip, Sampling::Any);
  // Plain colour: flat, or textured by the white texel in the plain way.
  const bool opaque = std::all_of(it.triangles.begin(), it.triangles.end(),
                                  [](const UIDrawItem::ShapeVertex& v) { return v.color.a >= 1; });
  std::vector<Vertex>& out = !shortcuts_ ? itemTextured_ : opaque ? itemOpaque_ : itemFlat_;
  size_t n = it.triangles.size() - it.triangles.size() % 3;
  for (size_t i = 0; i < n; ++i) {
    const UIDrawItem::ShapeVertex& v = it.triangles[i];
    out.push_back(
        Vertex{v.position.x, v.position.y, white.u0, white.v0, v.color.r, v.color.g, v.color.b, v.color.a});
  }
  End();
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
    itemTextured_.push_back(centre);
    itemTextured_.push_back(vert(edge(angles[i])));
    itemTextured_.push_back(vert(edge(angles[i + 1])));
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
      itemTextured_.insert(itemTextured_.end(), {vert(cut[0]), vert(cut[i]), vert(cut[i + 1])});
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
        // At whole pixels and at the size it was rasterised: one texel per pixel. The clear margin around
        // the glyphs' ink adds nothing to the picture and is left out.
        Begin(t->pic.tex, it.clipped, it.clip, Sampling::Any);
        const float x0 = std::round(x), y0 = std::round(y) + float(t->top);
        const int i0 = shortcuts_ ? t->inkLeft : 0, j0 = shortcuts_ ? t->inkTop : 0;
        const int i1 = shortcuts_ ? t->inkRight : t->width, j1 = shortcuts_ ? t->inkBottom : t->height;
        if (i1 > i0 && j1 > j0)
          Quad(t->pic, x0 + float(i0), y0 + float(j0), x0 + float(i1), y0 + float(j1),
               float(i0) / float(t->width), float(j0) / float(t->height), float(i1) / float(t->width),
               float(j1) / float(t->height), line.runs[i].color);
        End();
      }
      if (!fromRight) x += pieceWidths_[i];
    }
    y += lineH;
  }
}

}  // namespace ff
