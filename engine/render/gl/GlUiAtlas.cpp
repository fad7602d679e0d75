/*
 * Packs small RGBA pictures into shared textures and hands back regions that can go stale. Add
 * tries the pages in a fixed order of cost, and Fit finds the place, Upload writes the texels, and
 * the region records the page's index, texture and generation. Reset and Grow give a page a new
 * generation, which is how Valid tells old regions from current ones. The frame number passed in
 * must not go backwards, since comparing it with lastUsed is what protects pages whose quads are
 * still to be drawn.
 */
#include "engine/render/gl/GlUiAtlas.h"

#include <algorithm>
#include <cstring>

namespace ff {

GlUiAtlas::~GlUiAtlas() {
  for (Page& p : pages_)
    if (p.tex) gl_.DeleteTextures(1, &p.tex);
  // The loop frees only the textures pages hold now; those left by growth in an unfinished frame
  // are freed here.
  EndFrame();
}

bool GlUiAtlas::Add(int w, int h, const uint8_t* rgba, int rowPixels, bool repeatEdge, long long frame,
                    Region& out) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || !rgba) return false;
  const int pw = w + 2, ph = h + 2;
  int x = 0, y = 0, index = -1;
  for (size_t i = 0; i < pages_.size() && index < 0; ++i)
    if (Fit(pages_[i], pw, ph, x, y)) index = int(i);
  // Resets the least recently used page that passes the test and was not used this frame. If the
  // picture still does not fit, index stays -1 and the later steps go on.
  auto resetAndFit = [&](auto pick) {
    int best = -1;
    for (size_t i = 0; i < pages_.size(); ++i)
      if (pages_[i].lastUsed < frame && pick(pages_[i]) &&
          (best < 0 || pages_[i].lastUsed < pages_[size_t(best)].lastUsed))
        best = int(i);
    if (best < 0) return;
    Reset(pages_[size_t(best)]);
    if (Fit(pages_[size_t(best)], pw, ph, x, y)) index = best;
  };
  if (index < 0) resetAndFit([](const Page& p) { return p.live == 0; });
  // A page that is not yet at its largest grows before another is made, so a screen keeps to one texture.
  for (size_t i = 0; i < pages_.size() && index < 0; ++i)
    if (Grow(pages_[i], pw, ph) && Fit(pages_[i], pw, ph, x, y)) index = int(i);
  if (index < 0 && int(pages_.size()) < kMaxPages) {
    int n = NewPage(pw, ph);
    if (Fit(pages_[size_t(n)], pw, ph, x, y)) index = n;
  }
  // By now even pages with live pictures may be wiped, and their owners must add those pictures
  // again.
  if (index < 0) resetAndFit([](const Page&) { return true; });
  // Every page is in use this frame and full: one more beyond the usual number, trimmed when it empties.
  if (index < 0) {
    int n = NewPage(pw, ph);
    if (Fit(pages_[size_t(n)], pw, ph, x, y)) index = n;
  }
  if (index < 0) return false;
  Upload(index, x, y, w, h, rgba, rowPixels, repeatEdge);
  Page& p = pages_[size_t(index)];
  ++p.live;
  p.lastUsed = std::max(p.lastUsed, frame);
  const float s = 1.0f / float(p.side);
  out.tex = p.tex;
  out.page = index;
  out.generation = p.generation;
  // Texture coordinates skip the border: a picture 100 wide placed at x = 0 on a 512 page gets u
  // from 1/512 to 101/512.
  out.u0 = float(x + 1) * s, out.v0 = float(y + 1) * s;
  out.u1 = float(x + 1 + w) * s, out.v1 = float(y + 1 + h) * s;
  return true;
}

bool GlUiAtlas::Valid(const Region& r) const {
  return r.page >= 0 && size_t(r.page) < pages_.size() && pages_[size_t(r.page)].tex == r.tex &&
         pages_[size_t(r.page)].generation == r.generation;
}

void GlUiAtlas::Touch(const Region& r, long long frame) {
  if (Valid(r)) pages_[size_t(r.page)].lastUsed = std::max(pages_[size_t(r.page)].lastUsed, frame);
}

// Only the count drops; the space comes back when the page is reset. Stale regions are ignored, so
// they cannot lower the count of pictures packed since.
void GlUiAtlas::Release(const Region& r) {
  if (Valid(r) && pages_[size_t(r.page)].live > 0) --pages_[size_t(r.page)].live;
}

void GlUiAtlas::Trim(long long frame) {
  // Pages leave only from the back because regions refer to them by index.
  while (pages_.size() > 1 && pages_.back().live == 0 && pages_.back().lastUsed < frame) {
    gl_.DeleteTextures(1, &pages_.back().tex);
    pages_.pop_back();
  }
}

void GlUiAtlas::EndFrame() {
  if (!outgrown_.empty()) gl_.DeleteTextures(GLsizei(outgrown_.size()), outgrown_.data());
  outgrown_.clear();
}

// The picture goes where its top edge ends highest, leftmost among equals; the skyline then runs along its
// top edge over its columns.
bool GlUiAtlas::Fit(Page& p, int w, int h, int& x, int& y) {
  std::vector<Segment>& sky = p.skyline;
  int best = -1, bestBottom = 0;
  // Segments run left to right and cover the whole side without gaps, so this bound also keeps the
  // inner loop inside the list.
  for (size_t i = 0; i < sky.size() && sky[i].x + w <= p.side; ++i) {
    int top = 0;
    for (size_t j = i, covered = 0; int(covered) < w; covered += size_t(sky[j].width), ++j)
      top = std::max(top, sky[j].y);
    if (top + h <= p.side && (best < 0 || top + h < bestBottom)) best = int(i), bestBottom = top + h, y = top;
  }
  if (best < 0) return false;
  x = sky[size_t(best)].x;
  std::vector<Segment> next;
  next.reserve(sky.size() + 2);
  // On an empty 512 page, a 102 x 22 picture leaves {0, 22, 102} and {102, 0, 410}. A 50 x 30 one
  // then goes to x = 102, ending at row 30 rather than 52.
  for (const Segment& s : sky) {
    if (s.x < x) next.push_back({s.x, s.y, std::min(s.width, x - s.x)});
    if (s.x <= x && s.x + s.width > x) next.push_back({x, bestBottom, w});
    if (s.x + s.width > x + w) {
      const int from = std::max(s.x, x + w);
      next.push_back({from, s.y, s.x + s.width - from});
    }
  }
  // Joining neighbours of equal height keeps the list short.
  sky.clear();
  for (const Segment& s : next)
    if (!sky.empty() && sky.back().y == s.y)
      sky.back().width += s.width;
    else
      sky.push_back(s);
  return true;
}

void GlUiAtlas::Reset(Page& p) {
  // Numbers start at 1, so a default region, with generation 0, never matches.
  p.generation = ++generations_;
  p.live = 0;
  p.skyline.assign(1, Segment{0, 0, p.side});
}

bool GlUiAtlas::Grow(Page& p, int w, int h) {
  if (p.side >= kPageSize) return false;
  // Quads of this frame may still sample the old texture.
  outgrown_.push_back(p.tex);
  // Doubles at least once, even if the picture is smaller than the page, which was merely full.
  do p.side *= 2;
  while (p.side < kPageSize && (w > p.side || h > p.side));
  Allocate(p);
  Reset(p);
  return true;
}

int GlUiAtlas::NewPage(int w, int h) {
  Page p;
  p.side = kFirstSide;
  while (p.side < kPageSize && (w > p.side || h > p.side)) p.side *= 2;
  Allocate(p);
  Reset(p);
  // This may move the pages in memory, so callers go by index and take references afterwards.
  pages_.push_back(p);
  return int(pages_.size()) - 1;
}

void GlUiAtlas::Allocate(Page& p) {
  gl_.GenTextures(1, &p.tex);
  gl_.BindTexture(GL_TEXTURE_2D, p.tex);
  gl_.AllocateColour(p.side, p.side);
  // There are no mipmaps, and GL's default minifying filter would need them.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlUiAtlas::Upload(int pageIndex, int x, int y, int w, int h, const uint8_t* rgba, int rowPixels,
                       bool repeatEdge) {
  const int pw = w + 2, ph = h + 2;
  const size_t srcStride = size_t(rowPixels > 0 ? rowPixels : w) * 4, dstStride = size_t(pw) * 4;
  // Zeroing first makes the border transparent unless it is filled below.
  scratch_.assign(dstStride * size_t(ph), 0);
  for (int r = 0; r < h; ++r) {
    uint8_t* dst = &scratch_[size_t(r + 1) * dstStride];
    const uint8_t* src = rgba + size_t(r) * srcStride;
    std::memcpy(dst + 4, src, size_t(w) * 4);
    if (repeatEdge) {
      std::memcpy(dst, src, 4);
      std::memcpy(dst + size_t(w + 1) * 4, src + size_t(w - 1) * 4, 4);
    }
  }
  // Copies whole padded rows, side borders included, so the corners are filled too; it must follow
  // the loop.
  if (repeatEdge) {
    std::memcpy(&scratch_[0], &scratch_[dstStride], dstStride);
    std::memcpy(&scratch_[size_t(h + 1) * dstStride], &scratch_[size_t(h) * dstStride], dstStride);
  }
  gl_.BindTexture(GL_TEXTURE_2D, pages_[size_t(pageIndex)].tex);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Zero means rows as long as the upload is wide, as scratch_ holds them; a leftover length would
  // skew the picture.
  gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  gl_.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
}

}  // namespace ff
