#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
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

// The UI pass: every item of the frame's draw list becomes triangles in one vertex buffer, uploaded once, and
// is drawn in batches of one texture (or none), one way of sampling, blended or not, and one clip rectangle.
// Text and sprites come from the cache's shared atlas; text is drawn over its ink's box only. Where a
// picture is plain opaque white (the inside of a panel, a disc or a card) and wherever an item has no
// picture at all, the pixels are its colour: those parts are drawn by a shader that reads no texture, and
// unblended where the colour is opaque, which a software rasteriser shades at a fraction of the cost. A
// picture is cut into such a flat part and its textured rims only where the part saves more than the
// triangles it adds cost. An item's triangles join the latest batch of their state when nothing drawn
// after that batch overlaps them, so the picture is the one drawing the list in order gives.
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
  // Off: every picture is drawn textured over its whole quad, and batches follow the list's order (the
  // plain way the shortcuts must match, for tests and measurements).
  void SetShortcuts(bool on) { shortcuts_ = on; }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  // How an item's texels are read: unfiltered where they lie one to one on the pixels, filtered where the
  // picture is scaled, either way where both give the same pixels (text drawn at its size, one-colour
  // shapes). Unfiltered reads cost a software rasteriser much less.
  enum class Sampling { Any, Exact, Filtered };
  struct State {
    GLuint tex = 0;  // 0 with flat: no texture is read
    bool flat = false;
    bool exact = true;
    bool clipped = false;
    Rect clip;
    bool blend = true;
  };
  struct Batch {
    State state;
    std::vector<Vertex> verts;
    std::vector<Rect> areas;  // the bounds of each group of triangles placed in it
  };
  // The longest run of opaque white texels in each row of a sprite: [first, end).
  struct WhiteRows {
    uint64_t version = 0;
    long long lastUsed = 0;  // frame
    std::vector<std::pair<int, int>> runs;
  };

  void Submit();
  // Starts the current item's triangles: textured ones in `state` (its sampling yet to be settled by the
  // batch it joins), flat ones in the same clip.
  void Begin(GLuint tex, bool clipped, const Rect& clip, Sampling sampling);
  // Places the current item's triangles into batches.
  void End();
  void Place(const State& state, Sampling sampling, const std::vector<Vertex>& verts);
  const WhiteRows* WhiteRowsOf(const Sprite& s);
  void Quad(const GlResourceCache::Picture& p, float x0, float y0, float x1, float y1, float u0, float v0,
            float u1, float v1, const Color& c);
  void FlatQuad(float x0, float y0, float x1, float y1, const Color& c);
  // A quad of the picture whose u and v run over texels [tu0, tu1] x [tv0, tv1] of sprite `s`: the pixels
  // that can read only its opaque white texels are drawn flat, the rest textured.
  void SplitQuad(const GlResourceCache::Picture& p, const Sprite& s, bool filtered, float x0, float y0,
                 float x1, float y1, float tu0, float tv0, float tu1, float tv1, const Color& c);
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
  GLuint program_ = 0, flatProgram_ = 0, vao_ = 0;
  GLuint nearest_ = 0;  // sampler object for unfiltered batches
  GLint projLoc_ = -1, texLoc_ = -1, flatProjLoc_ = -1;
  GlGrowingBuffer vertexBuffer_;
  bool shortcuts_ = true;

  std::vector<Vertex> verts_;
  std::vector<Batch> batches_;  // the first batchCount_ are this frame's; the rest keep their capacity
  size_t batchCount_ = 0;
  // The current item's state and triangles.
  State itemState_;
  Sampling itemSampling_ = Sampling::Any;
  std::vector<Vertex> itemTextured_, itemFlat_, itemOpaque_;  // opaque: flat and drawn unblended
  struct Band {
    int top, bottom, left, right;  // pixel rows [top, bottom), flat columns [left, right) or none
  };
  std::vector<Band> bands_, aligned_;
  // A quad's bands by its corners, its texels, its sprite and version, the window's height, the way it
  // is read and whether its colour is opaque.
  struct SplitKey {
    std::array<uint32_t, 14> words;
    bool operator==(const SplitKey&) const = default;
  };
  struct SplitKeyHash {
    size_t operator()(const SplitKey& k) const {
      uint64_t h = 1469598103934665603ull;
      for (uint32_t w : k.words) h = (h ^ w) * 1099511628211ull;
      return size_t(h);
    }
  };
  struct Split {
    std::vector<Band> bands;
    long long lastUsed = 0;  // frame
  };
  std::unordered_map<SplitKey, Split, SplitKeyHash> splits_;
  void ComputeBands(std::vector<Band>& out, const Sprite& s, bool filtered, float x0, float y0, float x1,
                    float y1, float tu0, float tv0, float tu1, float tv1, const Color& c);
  std::unordered_map<uint64_t, WhiteRows> whiteRows_;
  int height_ = 0;
  int drawCalls_ = 0;
  long long frame_ = 0;
  std::vector<float> pieceWidths_;
};

}  // namespace ff
