/*
 * Packs small RGBA pictures into shared texture pages and hands out regions that their owners keep
 * and check later. Add finds a place, creating or resetting a page where needed, and then uploads
 * the pixels. Each page has a generation number that a reset renews; Valid, Touch and Release
 * compare it, so an outdated region cannot act on the pictures that replaced its own. Callers pass
 * a rising frame number, which decides what may be reset or trimmed.
 */
#include "engine/render/gl/GlUiAtlas.h"

#include <algorithm>
#include <cstring>

namespace ff {

GlUiAtlas::~GlUiAtlas() {
  for (Page& p : pages_)
    if (p.tex) gl_.DeleteTextures(1, &p.tex);
}

bool GlUiAtlas::Add(int w, int h, const uint8_t* rgba, int rowPixels, bool repeatEdge, long long frame,
                    Region& out) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || !rgba) return false;
  const int pw = w + 2, ph = h + 2;
  int x = 0, y = 0, index = -1;
  for (size_t i = 0; i < pages_.size() && index < 0; ++i)
    if (Fit(pages_[i], pw, ph, x, y)) index = int(i);
  // Resets the least recently used page that passes `pick`, leaving index at -1 if none qualifies
  // or the picture still does not fit.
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
  // The cheapest choice comes first: a page without live pictures loses nothing, a new page costs
  // memory, and only at kMaxPages are live pictures dropped.
  if (index < 0) resetAndFit([](const Page& p) { return p.live == 0; });
  if (index < 0 && int(pages_.size()) < kMaxPages) {
    int n = NewPage();
    if (Fit(pages_[size_t(n)], pw, ph, x, y)) index = n;
  }
  if (index < 0) resetAndFit([](const Page&) { return true; });
  // Every page is in use this frame and full: one more beyond the usual number, trimmed when it empties.
  if (index < 0) {
    int n = NewPage();
    if (Fit(pages_[size_t(n)], pw, ph, x, y)) index = n;
  }
  if (index < 0) return false;
  Upload(index, x, y, w, h, rgba, rowPixels, repeatEdge);
  Page& p = pages_[size_t(index)];
  ++p.live;
  p.lastUsed = std::max(p.lastUsed, frame);
  const float s = 1.0f / float(kPageSize);
  out.tex = p.tex;
  out.page = index;
  out.generation = p.generation;
  // The region leaves out the border: a picture 100 wide packed at x = 0 runs from 1/2048 to
  // 101/2048.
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

// Only the count drops; the space comes back when the page is reset.
void GlUiAtlas::Release(const Region& r) {
  if (Valid(r) && pages_[size_t(r.page)].live > 0) --pages_[size_t(r.page)].live;
}

void GlUiAtlas::Trim(long long frame) {
  // Regions hold page indices, so only the last page can go without shifting the others.
  while (pages_.size() > 1 && pages_.back().live == 0 && pages_.back().lastUsed < frame) {
    gl_.DeleteTextures(1, &pages_.back().tex);
    pages_.pop_back();
  }
}

// Shelves: a picture goes on the first shelf tall enough and not much taller, else on a new shelf.
bool GlUiAtlas::Fit(Page& p, int w, int h, int& x, int& y) {
  // The height test keeps waste low: a shelf 30 high takes heights 23 to 30, as 23 * 5 = 115
  // reaches 30 * 4 - 8 = 112 and 22 * 5 = 110 does not.
  for (Shelf& s : p.shelves)
    if (h <= s.height && h * 5 >= s.height * 4 - 8 && s.x + w <= kPageSize) {
      x = s.x, y = s.y;
      s.x += w;
      return true;
    }
  if (p.nextY + h > kPageSize || w > kPageSize) return false;
  p.shelves.push_back({p.nextY, h, w});
  x = 0, y = p.nextY;
  p.nextY += h;
  return true;
}

void GlUiAtlas::Reset(Page& p) {
  // The old pixels can stay in the texture, since each upload overwrites its whole rectangle,
  // border included.
  p.generation = ++generations_;
  p.live = 0;
  p.nextY = 0;
  p.shelves.clear();
}

int GlUiAtlas::NewPage() {
  Page p;
  p.generation = ++generations_;
  gl_.GenTextures(1, &p.tex);
  gl_.BindTexture(GL_TEXTURE_2D, p.tex);
  gl_.AllocateColour(kPageSize, kPageSize);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  pages_.push_back(p);
  return int(pages_.size()) - 1;
}

void GlUiAtlas::Upload(int pageIndex, int x, int y, int w, int h, const uint8_t* rgba, int rowPixels,
                       bool repeatEdge) {
  const int pw = w + 2, ph = h + 2;
  const size_t srcStride = size_t(rowPixels > 0 ? rowPixels : w) * 4, dstStride = size_t(pw) * 4;
  // Zero fill makes the border transparent unless repeatEdge overwrites it below.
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
  // Whole padded rows are copied after the side texels are in place, which fills the four corners
  // too.
  if (repeatEdge) {
    std::memcpy(&scratch_[0], &scratch_[dstStride], dstStride);
    std::memcpy(&scratch_[size_t(h + 1) * dstStride], &scratch_[size_t(h) * dstStride], dstStride);
  }
  gl_.BindTexture(GL_TEXTURE_2D, pages_[size_t(pageIndex)].tex);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A row length left over from another upload would make GL read scratch_ with the wrong stride.
  gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  gl_.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
}

}  // namespace ff
