#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/gl/GlFunctions.h"

namespace ff {

// Pages of one texture each into which the UI's small pictures (rendered text, sprites, the white patch) are
// packed under a skyline, so a screen of them draws from one texture. Every picture keeps a one-texel border
// of its own (transparent, or its edge repeated) so smooth sampling never reads a neighbour. A page starts
// small and doubles its side when a picture no longer fits, up to kPageSize: the driver holds every texel of
// a page, filled or not. Growing drops the page's pictures, as a reset does; a full page is reset only when
// it was not used in the current frame, since the frame's quads are drawn after all of them are packed, and
// a grown page's old texture stays until the frame's end for the same reason. Owners find their picture
// gone through Valid().
class GlUiAtlas {
 public:
  static constexpr int kPageSize = 2048;
  // The side of a new page.
  static constexpr int kFirstSide = 512;
  // Larger pictures get a texture of their own from the caller.
  static constexpr int kMaxSide = 1024;
  static constexpr int kMaxPages = 4;

  struct Region {
    GLuint tex = 0;
    int page = -1;
    uint64_t generation = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };

  explicit GlUiAtlas(GlFunctions& gl) : gl_(gl) {}
  ~GlUiAtlas();
  GlUiAtlas(const GlUiAtlas&) = delete;
  GlUiAtlas& operator=(const GlUiAtlas&) = delete;

  // Packs w x h RGBA pixels (rowPixels per source row, 0 for w). `repeatEdge` fills the border with the
  // picture's outermost texels (pictures that are stretched), else it is transparent. False when the picture
  // is empty or larger than kMaxSide.
  bool Add(int w, int h, const uint8_t* rgba, int rowPixels, bool repeatEdge, long long frame, Region& out);
  // True while the region's page has not been reset since it was packed.
  bool Valid(const Region& r) const;
  void Touch(const Region& r, long long frame);
  // The owner no longer needs the region; a page with none left is reused first.
  void Release(const Region& r);
  // Deletes empty pages at the end beyond the first.
  void Trim(long long frame);
  // After the frame's quads are drawn: deletes the textures that grown pages left.
  void EndFrame();
  int Pages() const { return int(pages_.size()); }
  int PageSide(int page) const { return pages_[size_t(page)].side; }

 private:
  // A stretch of the skyline: the columns [x, x + width) are taken down to row y.
  struct Segment {
    int x, y, width;
  };
  struct Page {
    GLuint tex = 0;
    int side = 0;
    uint64_t generation = 0;
    int live = 0;
    long long lastUsed = -1;
    std::vector<Segment> skyline;
  };

  bool Fit(Page& p, int w, int h, int& x, int& y);
  void Reset(Page& p);
  // A new page whose side is the first that holds a w x h picture.
  int NewPage(int w, int h);
  // Gives the page a texture of twice the side (or more, until w x h fits) and resets it; false at the
  // largest side.
  bool Grow(Page& p, int w, int h);
  void Allocate(Page& p);
  void Upload(int pageIndex, int x, int y, int w, int h, const uint8_t* rgba, int rowPixels, bool repeatEdge);

  GlFunctions& gl_;
  std::vector<Page> pages_;
  std::vector<uint8_t> scratch_;
  std::vector<GLuint> outgrown_;
  // Unique over all pages, so a region of a deleted page never matches a later page of the same index.
  uint64_t generations_ = 0;
};

}  // namespace ff
