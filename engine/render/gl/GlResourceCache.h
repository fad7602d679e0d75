#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/GlUiAtlas.h"

struct SDL_Surface;

namespace ff {

class Mesh;
class Sprite;
class TtfFonts;
struct Texture;

// The GPU copies of meshes, material textures, UI sprites and rendered text, each keyed by the id of what it
// copies (text by its content and size). A copy made again when its source changes (a new texture or sprite
// version) and dropped when it has not been used for a while. Sprites, text and the UI's white patch share
// the pages of one atlas, so the UI draws from few textures. Needs the GL context current throughout.
class GlResourceCache {
 public:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;     // indices of one repeat; 0 for a mesh that is not drawn
    GLsizei vertices = 0;  // of one repeat
    int repeats = 1;       // times the mesh is repeated in the buffers
    long long lastUsed = 0;
  };
  // A UI picture: a texture and the texture coordinates of the picture's corners in it. `blank` marks the
  // white patch (all four coordinates at its centre).
  struct Picture {
    GLuint tex = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool blank = false;
  };
  struct Text {
    Picture pic;
    int width = 0, height = 0;
    // Pixels from the top of the first font's line to the picture's top (negative when a fallback font
    // reaches higher).
    int top = 0;
    // The box of the picture's pixels that have ink, in pixels of the picture (empty when it has none).
    int inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    long long lastUsed = 0;
    GlUiAtlas::Region region;  // page -1: a texture of its own in pic.tex
  };

  GlResourceCache(GlFunctions& gl, TtfFonts& fonts);
  ~GlResourceCache();
  GlResourceCache(const GlResourceCache&) = delete;
  GlResourceCache& operator=(const GlResourceCache&) = delete;

  // Makes the white texture that stands in for none.
  void Init();
  // Copies used after BeginFrame count as used in that frame; EndFrame, after the frame is drawn, drops old
  // copies every 30 frames.
  void BeginFrame() { ++frameNo_; }
  void EndFrame();

  // Mesh VAOs have vertex attributes 0-3 (position, normal, uv, colour) from the mesh and 4-6 enabled with a
  // divisor of 1 for the per-instance rows of the model matrix, whose buffer the drawer points them at. In a
  // faceted copy every triangle's corners carry the triangle's face normal (zero for a degenerate triangle),
  // so flat lighting can be worked out per vertex; corners equal in all their values, face normal included,
  // are shared.
  const Mesh& MeshFor(const ff::Mesh& m, bool faceted = false);
  // The same copy repeated in one pair of buffers, for many objects of one small mesh: attribute 4 holds
  // each vertex's repeat number (0, 1, ...) instead of a model row, repeat r's indices follow repeat r - 1's
  // and point at its own vertices. As many repeats as `objects` needs, rounded up to a power of two, within
  // kRepeatedVertices vertices in all; the plain copy (repeats 1) when not even two fit. Grows when a later
  // call needs more.
  const Mesh& RepeatedFor(const ff::Mesh& m, bool faceted, size_t objects);
  static constexpr int kRepeatedVertices = 2048;
  // The texture of a material texture, 0 when there is none or it is invalid.
  GLuint TextureFor(const std::shared_ptr<Texture>& t);
  // The picture of a sprite; the white patch for none or one without valid pixels.
  Picture SpritePicture(const Sprite* s);
  // The white patch in the atlas, for untextured UI quads.
  Picture WhitePicture();
  // White text shaped and rendered at a pixel size; nullptr for empty text or when the font cannot render
  // it.
  const Text* TextFor(const std::string& text, int px, bool bold);
  GLuint White() const { return white_; }
  int AtlasPages() const { return atlas_.Pages(); }
  int AtlasPageSide(int page) const { return atlas_.PageSide(page); }

  // Pixels are given in red, green, blue, alpha order.
  GLuint MakeTexture(int w, int h, const void* rgba, bool smooth, bool repeat, int rowPixels = 0);

 private:
  SDL_Surface* RenderText(const std::string& text, int px, bool bold, int& top);
  struct Image {
    GLuint tex = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    long long lastUsed = 0;
    GlUiAtlas::Region region;  // sprites packed in the atlas; page -1 otherwise
  };
  void Evict();
  // Drops a sprite's or text's copy: its atlas region, or its own texture.
  void Drop(GLuint& tex, const GlUiAtlas::Region& region);
  // Frees a mesh copy's vertex array and buffers (none for a mesh that was not drawn).
  void Drop(const Mesh& m);
  // A copy's vertices (12 floats each: position, normal, uv, colour) and indices; false when an index
  // points past the mesh's vertices.
  static bool CopyData(const ff::Mesh& m, bool faceted, std::vector<float>& data,
                       std::vector<uint32_t>& indices);
  // Makes the vertex array and buffers of vertices of 12 floats, or 13 with the repeat number last.
  Mesh Upload(const std::vector<float>& data, const std::vector<uint32_t>& indices, int repeats);

  GlFunctions& gl_;
  TtfFonts& fonts_;
  long long frameNo_ = 0;
  GLuint white_ = 0;
  GlUiAtlas atlas_;
  GlUiAtlas::Region whiteRegion_;
  std::unordered_map<uint64_t, Mesh> meshes_, facetedMeshes_, repeated_, facetedRepeated_;
  std::unordered_map<uint64_t, Image> textures_;
  std::unordered_map<uint64_t, Image> sprites_;
  std::unordered_map<std::string, Text> texts_;
};

}  // namespace ff
