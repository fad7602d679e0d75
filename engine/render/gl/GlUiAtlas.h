#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/gl/GlFunctions.h"

namespace ff {

// Pages of one texture each into which the UI's small pictures (rendered text, sprites, the white patch) are
// packed on shelves, so a screen of them draws from one texture. Every picture keeps a one-texel border of
// its own (transparent, or its edge repeated) so smooth sampling never reads a neighbour. A full page is
// reset (its pictures dropped) only when it was not used in the current frame, since the frame's quads are
// drawn after all of them are packed; owners find their picture gone through Valid().
class GlUiAtlas {
 public:
  static constexpr int kPageSize = 2048;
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
  int Pages() const { return int(pages_.size()); }

 private:
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    GLuint tex = 0;
    uint64_t generation = 0;
    int live = 0;
    long long lastUsed = -1;
    int nextY = 0;
    std::vector<Shelf> shelves;
  };

  bool Fit(Page& p, int w, int h, int& x, int& y);
  void Reset(Page& p);
  int NewPage();
  void Upload(int pageIndex, int x, int y, int w, int h, const uint8_t* rgba, int rowPixels, bool repeatEdge);

  GlFunctions& gl_;
  std::vector<Page> pages_;
  std::vector<uint8_t> scratch_;
  // Unique over all pages, so a region of a deleted page never matches a later page of the same index.
  uint64_t generations_ = 0;
};

}  // namespace ff
