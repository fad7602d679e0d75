#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/GlGrowingBuffer.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/ui/Rect.h"

namespace ff {

class TtfFonts;
struct RenderFrame;
class Sprite;
struct UIDrawItem;

// The UI pass: every item of the frame's draw list becomes textured quads in one vertex buffer, uploaded
// once; consecutive quads of one texture and one clip rectangle are drawn in one call. Text, sprites and
// plain quads come from the cache's shared atlas, so mostly only clip rectangles split the calls.
class GlUiBatcher {
 public:
  GlUiBatcher(GlFunctions& gl, GlResourceCache& cache, TtfFonts& fonts)
      : gl_(gl), cache_(cache), fonts_(fonts) {}
  GlUiBatcher(const GlUiBatcher&) = delete;
  GlUiBatcher& operator=(const GlUiBatcher&) = delete;

  // Builds the shader and buffers; false and the reason in *error when the shader does not build.
  bool Init(std::string* error);
  // Draws the frame's UI over the bound framebuffer; returns the draw calls issued.
  int Draw(const RenderFrame& f);

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  // How an item's texels are read: unfiltered where they lie one to one on the pixels, filtered where the
  // picture is scaled, either way where both give the same pixels (text drawn at its size, one-colour
  // shapes). Unfiltered reads cost a software rasteriser much less.
  enum class Sampling { Any, Exact, Filtered };
  struct Batch {
    GLuint tex;
    bool exact;
    bool clipped;
    Rect clip;
    size_t first, count;
  };

  void Flush();
  void Submit();
  void SetState(GLuint tex, bool clipped, const Rect& clip, Sampling sampling);
  void Quad(const GlResourceCache::Picture& p, float x0, float y0, float x1, float y1, float u0, float v0,
            float u1, float v1, const Color& c);
  void Image(const UIDrawItem& it);
  void Radial(const GlResourceCache::Picture& pic, const Rect& r, float amount, const Color& c);
  // A disc or ring sprite as the polygon that holds its ink, swept clockwise from 12 o'clock over `amount` of
  // a turn: the clear rest of its square is never shaded. False when the sprite's ink is a box.
  bool InkShape(const GlResourceCache::Picture& pic, const Sprite& s, const Rect& r, float amount,
                const Color& c);
  void Text(const UIDrawItem& it);
  void Shape(const UIDrawItem& it);

  GlFunctions& gl_;
  GlResourceCache& cache_;
  TtfFonts& fonts_;
  GLuint program_ = 0, vao_ = 0;
  GLuint nearest_ = 0;  // sampler object for unfiltered batches
  GLint projLoc_ = -1, texLoc_ = -1;
  GlGrowingBuffer vertexBuffer_;

  std::vector<Vertex> verts_;
  std::vector<Batch> batches_;
  size_t batchStart_ = 0;
  GLuint tex_ = 0;
  bool exact_ = true;
  bool clipOn_ = false;
  Rect clip_;
  int height_ = 0;
  int drawCalls_ = 0;
  std::vector<float> pieceWidths_;
};

}  // namespace ff
