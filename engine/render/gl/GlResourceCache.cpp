/*
 * Turns meshes, textures, sprites and lines of text into GL objects on first use and keeps them
 * for later frames. Lookups stamp their entry with the frame number, and EndFrame regularly sweeps
 * out entries whose stamp is too old. Sprites and texts go into the shared atlas if it takes them
 * and otherwise get a texture of their own; a region page below zero marks the second case and
 * decides how the texture is released. References and pointers handed out lead into the maps, so
 * they must not be kept once an entry may be replaced or evicted. The GL context has to be current
 * throughout, destruction included.
 */
#include "engine/render/gl/GlResourceCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/TtfFonts.h"
#include "engine/ui/Sprite.h"

namespace ff {
namespace {

// Ages are counted in frames, not time, so a slow frame rate keeps things longer.
constexpr long long kEvictAfterFrames = 300;
// Texts that change every frame (timers) leave a trail of one-off textures; they go soon.
constexpr long long kEvictTextAfterFrames = 30;

}  // namespace

GlResourceCache::GlResourceCache(GlFunctions& gl, TtfFonts& fonts) : gl_(gl), fonts_(fonts), atlas_(gl) {}

GlResourceCache::~GlResourceCache() {
  for (auto* copies : {&meshes_, &facetedMeshes_, &repeated_, &facetedRepeated_})
    for (auto& [id, m] : *copies) Drop(m);
  // Deleting texture name 0 does nothing in GL, so an entry without a texture needs no test.
  for (auto& [id, t] : textures_) gl_.DeleteTextures(1, &t.tex);
  // A packed sprite's tex is the atlas page it shares with others, so only textures of its own are
  // deleted here; the same goes for the texts.
  for (auto& [id, t] : sprites_)
    if (t.region.page < 0 && t.tex) gl_.DeleteTextures(1, &t.tex);
  for (auto& [k, t] : texts_)
    if (t.region.page < 0 && t.pic.tex) gl_.DeleteTextures(1, &t.pic.tex);
  if (white_) gl_.DeleteTextures(1, &white_);
}

// Has to run before drawing: WhitePicture falls back to this single texel when the atlas has no
// room.
void GlResourceCache::Init() {
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white, false, false);
}

void GlResourceCache::EndFrame() {
  atlas_.EndFrame();
  // The sweep walks every map, so it runs only on frame numbers divisible by 30. An entry last
  // used at frame 1 is 299 frames old at 300 and stays; the sweep at 330 drops it.
  if (frameNo_ % 30 == 0) Evict();
}

// With null pixels the storage stays undefined, which is what frame buffer targets ask for. The
// new texture is left bound to the active unit in place of whatever was there.
GLuint GlResourceCache::MakeTexture(int w, int h, const void* rgba, bool smooth, bool repeat, int rowPixels) {
  GLuint t = 0;
  gl_.GenTextures(1, &t);
  gl_.BindTexture(GL_TEXTURE_2D, t);
  gl_.AllocateColour(w, h);
  if (rgba) {
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row length is the source's width in pixels, 0 meaning w itself. It is context-wide state, so
    // it goes back to 0 below; left set, it would skew later uploads.
    gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  // Only level 0 exists, and GL's default minifying filter expects mipmaps, so without this the
  // texture would be incomplete.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  return t;
}

// Writes 12 floats a vertex: position 3, normal 3, texture coordinates 2, colour 4, the layout
// Upload's attribute offsets rely on. Both vectors must come in empty, because faceted indices are
// numbered from the size of data. A bad index returns false before anything is written.
bool GlResourceCache::CopyData(const ff::Mesh& m, bool faceted, std::vector<float>& data,
                               std::vector<uint32_t>& indices) {
  for (uint32_t i : m.indices)
    if (i >= m.vertices.size()) return false;
  auto add = [&data](const MeshVertex& v, const Vec3& n) {
    data.insert(data.end(), {v.position.x, v.position.y, v.position.z, n.x, n.y, n.z, v.uv.x, v.uv.y,
                             v.color.r, v.color.g, v.color.b, v.color.a});
  };
  if (!faceted) {
    data.reserve(m.vertices.size() * 12);
    for (const MeshVertex& v : m.vertices) add(v, v.normal);
    indices = m.indices;
    return true;
  }
  // Corners of triangles that face the same way and agree in everything else (a box's two triangles per
  // side, a flat fan) are one vertex, so the rasteriser shades each once.
  size_t corners = m.indices.size() - m.indices.size() % 3;
  // Indices left over after the last whole triangle are dropped: 7 indices give 6 corners.
  data.reserve(corners * 12);
  indices.reserve(corners);
  std::unordered_map<std::string, uint32_t> shared;
  shared.reserve(corners);
  // The key is the vertex's raw bytes, so corners are merged only when all 12 floats match
  // exactly, not when they are merely close.
  std::string key(12 * sizeof(float), '\0');
  auto addShared = [&](const MeshVertex& v, const Vec3& n) {
    add(v, n);
    // Adding zero turns -0 (which cross products give) into 0, so equal values have equal bytes.
    for (size_t i = data.size() - 12; i < data.size(); ++i) data[i] += 0.0f;
    std::memcpy(key.data(), data.data() + data.size() - 12, key.size());
    // The candidate already sits at the end of data, so its number is the count less one: 36
    // floats give 36 / 12 - 1 = 2. If an equal vertex came earlier, the candidate is cut off again
    // and the earlier number is used.
    auto [at, fresh] = shared.try_emplace(key, uint32_t(data.size() / 12 - 1));
    if (!fresh) data.resize(data.size() - 12);
    indices.push_back(at->second);
  };
  for (size_t i = 0; i < corners; i += 3) {
    const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &c = m.vertices[m.indices[i + 2]];
    // The mesh's own normals are ignored here; the order of the corners decides which way the face
    // points.
    Vec3 n = Vec3::Cross(b.position - a.position, c.position - a.position).Normalized();
    addShared(a, n), addShared(b, n), addShared(c, n);
  }
  return true;
}

// With repeats above 1, data holds that many copies of the mesh at 13 floats a vertex, the last
// being the copy's number.
GlResourceCache::Mesh GlResourceCache::Upload(const std::vector<float>& data,
                                              const std::vector<uint32_t>& indices, int repeats) {
  Mesh g;
  g.lastUsed = frameNo_;
  g.repeats = repeats;
  const int floats = repeats > 1 ? 13 : 12;
  gl_.GenVertexArrays(1, &g.vao);
  gl_.BindVertexArray(g.vao);
  gl_.GenBuffers(1, &g.vbo);
  gl_.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  const GLsizei stride = floats * GLsizei(sizeof(float));
  // Offsets are in bytes: at(3) is 12, just past the position.
  auto at = [](int floatsIn) { return reinterpret_cast<void*>(size_t(floatsIn) * sizeof(float)); };
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(3));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(6));
  gl_.EnableVertexAttribArray(3);
  gl_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(8));
  if (repeats > 1) {
    gl_.EnableVertexAttribArray(4);
    gl_.VertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, at(12));
  } else {
    // Locations 4 to 6 advance once per instance. They are only enabled here; their pointers have
    // to be set before the mesh is drawn.
    for (int i = 0; i < 3; ++i) {
      gl_.EnableVertexAttribArray(4 + i);
      gl_.VertexAttribDivisor(4 + i, 1);
    }
  }
  gl_.GenBuffers(1, &g.ibo);
  // The vertex array records this binding, so it must still be bound here and is unbound only
  // afterwards.
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  gl_.BindVertexArray(0);
  // Both counts are for one copy: 288 indices holding 8 copies give 36, so n objects take n * 36
  // indices.
  g.count = GLsizei(indices.size() / size_t(repeats));
  g.vertices = GLsizei(data.size() / size_t(floats) / size_t(repeats));
  return g;
}

// Found by id alone, without a version, so changed geometry needs a new id to be uploaded while
// the old entry lives.
const GlResourceCache::Mesh& GlResourceCache::MeshFor(const ff::Mesh& m, bool faceted) {
  auto& copies = faceted ? facetedMeshes_ : meshes_;
  auto it = copies.find(m.Id());
  if (it != copies.end()) {
    it->second.lastUsed = frameNo_;
    return it->second;
  }
  std::vector<float> data;
  std::vector<uint32_t> indices;
  // A hand-built mesh whose indices point past its vertices would make the driver read out of bounds.
  if (!CopyData(m, faceted, data, indices)) {
    Log::Warning("Mesh not drawn: an index points past its " + std::to_string(m.vertices.size()) +
                 " vertices");
    // The empty entry is kept too, so the index check and the warning are not repeated on each
    // lookup.
    Mesh none;
    none.lastUsed = frameNo_;
    return copies[m.Id()] = none;
  }
  return copies[m.Id()] = Upload(data, indices, 1);
}

// Gives a buffer with several numbered copies of the mesh, or the plain one when there are fewer
// than two objects or two copies would not fit. The result may hold fewer copies than objects, so
// the caller must go by its repeats. Asking MeshFor first also keeps the plain copy from ageing
// out.
const GlResourceCache::Mesh& GlResourceCache::RepeatedFor(const ff::Mesh& m, bool faceted, size_t objects) {
  const Mesh& plain = MeshFor(m, faceted);
  if (plain.count == 0 || objects < 2) return plain;
  const size_t fit = size_t(kRepeatedVertices) / size_t(std::max<GLsizei>(plain.vertices, 1));
  // Doubles until the objects are covered or the next step would not fit. With room for 20 copies,
  // 5 objects give 8 and 100 objects give 16.
  size_t repeats = 2;
  while (repeats < objects && repeats * 2 <= fit) repeats *= 2;
  if (repeats > fit) return plain;
  auto& copies = faceted ? facetedRepeated_ : repeated_;
  auto it = copies.find(m.Id());
  if (it != copies.end()) {
    it->second.lastUsed = frameNo_;
    // A buffer with more copies than needed serves as it is; a smaller one is rebuilt, so the
    // copies kept only grow. After the Drop the entry holds dead names until the assignment at the
    // end replaces it.
    if (size_t(it->second.repeats) >= repeats) return it->second;
    Drop(it->second);
  }
  std::vector<float> one, data;
  std::vector<uint32_t> oneIndices, indices;
  CopyData(m, faceted, one, oneIndices);
  const size_t vertices = one.size() / 12;
  data.reserve(vertices * repeats * 13);
  indices.reserve(oneIndices.size() * repeats);
  for (size_t r = 0; r < repeats; ++r) {
    for (size_t v = 0; v < vertices; ++v) {
      data.insert(data.end(), one.begin() + long(v * 12), one.begin() + long(v * 12 + 12));
      data.push_back(float(r));
    }
    // Each copy's indices are shifted past the vertices before it: with 24 vertices, index 5 of
    // copy 2 becomes 53.
    for (uint32_t i : oneIndices) indices.push_back(uint32_t(r * vertices) + i);
  }
  return copies[m.Id()] = Upload(data, indices, int(repeats));
}

GLuint GlResourceCache::TextureFor(const std::shared_ptr<Texture>& t) {
  if (!t || !t->Valid()) return 0;
  Image& g = textures_[t->Id()];
  // A new version may have another size or filter, so the texture is made afresh rather than
  // updated. Names returned earlier for it are then dead.
  if (g.tex && g.version != t->version) {
    gl_.DeleteTextures(1, &g.tex);
    g.tex = 0;
  }
  if (!g.tex) {
    g.tex = MakeTexture(t->width, t->height, t->pixels.data(), t->smooth, t->repeat);
    g.version = t->version;
  }
  g.lastUsed = frameNo_;
  return g.tex;
}

// A packed picture gives its region back to the atlas, which owns the page's texture. Zeroing tex
// marks the entry as empty, but its region is left for the caller to clear.
void GlResourceCache::Drop(GLuint& tex, const GlUiAtlas::Region& region) {
  if (region.page >= 0)
    atlas_.Release(region);
  else if (tex)
    gl_.DeleteTextures(1, &tex);
  tex = 0;
}

GlResourceCache::Picture GlResourceCache::WhitePicture() {
  if (!atlas_.Valid(whiteRegion_)) {
    const uint8_t white[4 * 4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    if (!atlas_.Add(4, 4, white, 0, true, frameNo_, whiteRegion_))
      return {white_, 0.5f, 0.5f, 0.5f, 0.5f, true};
  }
  atlas_.Touch(whiteRegion_, frameNo_);
  // Both corners are the centre of the 4 x 4 block, so even linear filtering reads only white
  // texels and no neighbour on the page.
  float u = (whiteRegion_.u0 + whiteRegion_.u1) * 0.5f, v = (whiteRegion_.v0 + whiteRegion_.v1) * 0.5f;
  return {whiteRegion_.tex, u, v, u, v, true};
}

// Without usable pixels the white picture is returned, so callers need no null case.
GlResourceCache::Picture GlResourceCache::SpritePicture(const Sprite* s) {
  if (!s || !s->HasPixels() || s->width <= 0 || s->height <= 0 || !s->PixelsValid()) return WhitePicture();
  Image& g = sprites_[s->Id()];
  bool packed = g.region.page >= 0;
  // Besides a new version or size, a packed sprite is also renewed when its atlas region is no
  // longer valid.
  if (g.tex && (g.version != s->Version() || g.width != s->width || g.height != s->height ||
                (packed && !atlas_.Valid(g.region))))
    Drop(g.tex, g.region);
  if (!g.tex) {
    // Drop leaves the old region in place; uncleared, a sprite that now gets its own texture would
    // still pass for a packed one.
    g.region = {};
    if (atlas_.Add(s->width, s->height, s->pixels.data(), 0, true, frameNo_, g.region))
      g.tex = g.region.tex;
    else
      g.tex = MakeTexture(s->width, s->height, s->pixels.data(), true, false);
    g.version = s->Version();
    g.width = s->width, g.height = s->height;
  }
  g.lastUsed = frameNo_;
  if (g.region.page < 0) return {g.tex, 0, 0, 1, 1, false};
  atlas_.Touch(g.region, frameNo_);
  return {g.tex, g.region.u0, g.region.v0, g.region.u1, g.region.v1, false};
}

// The shaped pieces of a line side by side on one baseline, white with the glyphs' coverage as alpha, in
// ABGR8888 (RGBA bytes) for the upload; *top is where the picture's top lies below the first font's.
SDL_Surface* GlResourceCache::RenderText(const std::string& text, int px, bool bold, int& top) {
  const TtfFonts::Shaped& shaped = fonts_.Shape(text, px, bold);
  if (shaped.pieces.empty()) return nullptr;
  SDL_Color white{255, 255, 255, 255};
  // With an ascent of 12 for the first font and 15 for the line, top is -3: the picture starts 3
  // pixels higher.
  top = shaped.primaryAscent - shaped.ascent;
  // A single piece needing no shift is returned as rendered, without the composing below. Either
  // way the caller frees the surface.
  if (shaped.pieces.size() == 1 && top == 0) {
    const TtfFonts::Piece& p = shaped.pieces.front();
    TtfFonts::Apply(p);
    SDL_Surface* s = p.font ? TTF_RenderUTF8_Blended(p.font, p.text.c_str(), white) : nullptr;
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    return c;
  }
  std::vector<SDL_Surface*> parts;
  int width = 0, height = shaped.ascent + shaped.descent;
  for (const TtfFonts::Piece& p : shaped.pieces) {
    TtfFonts::Apply(p);
    SDL_Surface* s = p.font ? TTF_RenderUTF8_Blended(p.font, p.text.c_str(), white) : nullptr;
    SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (s) SDL_FreeSurface(s);
    // Failed pieces are stored as null, so that parts[i] still belongs to shaped.pieces[i].
    parts.push_back(c);
    if (c) {
      width = std::max(width, shaped.width - p.width + c->w);
      height = std::max(height, shaped.ascent - TTF_FontAscent(p.font) + c->h);
    }
  }
  width = std::max(width, shaped.width);
  SDL_Surface* out = width > 0 && height > 0
                         ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888)
                         : nullptr;
  if (out) {
    // Transparent but white: only alpha is written below, and filtering at glyph edges then blends
    // with white, not black.
    SDL_FillRect(out, nullptr, 0x00FFFFFFu);
    // Pieces may overlap by a pixel or two (a glyph reaching past its advance): the ink of both is kept.
    int x = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      const TtfFonts::Piece& p = shaped.pieces[i];
      if (SDL_Surface* c = parts[i]) {
        // Lines up the baselines: a font with ascent 10 in a line with ascent 14 starts 4 rows
        // down.
        int y = shaped.ascent - TTF_FontAscent(p.font);
        for (int row = 0; row < c->h && y + row < out->h; ++row) {
          const uint8_t* src = static_cast<const uint8_t*>(c->pixels) + size_t(row) * size_t(c->pitch);
          uint8_t* dst = static_cast<uint8_t*>(out->pixels) + size_t(y + row) * size_t(out->pitch);
          for (int col = 0; col < c->w && x + col < out->w; ++col) {
            uint8_t a = src[col * 4 + 3];
            uint8_t& d = dst[(x + col) * 4 + 3];
            d = std::max(d, a);
          }
        }
      }
      // Advances for a failed piece too, leaving a gap but keeping the later pieces in place.
      x += p.width;
    }
  }
  for (SDL_Surface* c : parts)
    if (c) SDL_FreeSurface(c);
  return out;
}

namespace {
// The box around the pixels whose alpha (the fourth byte) is not zero.
void FindInk(const uint8_t* pixels, int w, int h, int pitch, GlResourceCache::Text& t) {
  // The box starts inside out, so a picture without ink is recognised below and becomes all zeros.
  // Right and bottom are exclusive: ink in columns 3 to 7 gives 3 and 8.
  int x0 = w, y0 = h, x1 = 0, y1 = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(pitch);
    for (int x = 0; x < w; ++x)
      if (row[x * 4 + 3]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
  }
  if (x1 <= x0) x0 = y0 = x1 = y1 = 0;
  t.inkLeft = x0, t.inkTop = y0, t.inkRight = x1, t.inkBottom = y1;
}
}  // namespace

const GlResourceCache::Text* GlResourceCache::TextFor(const std::string& text, int px, bool bold) {
  if (text.empty()) return nullptr;
  // The separator keeps text and size apart: without it "a1" at size 2 and "a" at size 12 would
  // share a key.
  std::string key = text;
  key += '\x1f';
  key += std::to_string(px);
  key += bold ? 'b' : 'r';
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    Text& t = it->second;
    t.lastUsed = frameNo_;
    // A text with a texture of its own cannot lose it to an atlas reset, so only packed ones are
    // checked.
    if (t.region.page < 0 || atlas_.Valid(t.region)) {
      atlas_.Touch(t.region, frameNo_);
      return t.pic.tex ? &t : nullptr;
    }
    // Its atlas page was reset: render it again.
    texts_.erase(it);
  }
  Text t;
  t.lastUsed = frameNo_;
  if (SDL_Surface* c = RenderText(text, px, bold, t.top)) {
    const auto* pixels = static_cast<const uint8_t*>(c->pixels);
    // The surface's pitch is in bytes and may include padding, so it is passed on as pixels, four
    // bytes each.
    if (atlas_.Add(c->w, c->h, pixels, c->pitch / 4, false, frameNo_, t.region))
      t.pic = {t.region.tex, t.region.u0, t.region.v0, t.region.u1, t.region.v1, false};
    else
      t.pic = {MakeTexture(c->w, c->h, pixels, true, false, c->pitch / 4), 0, 0, 1, 1, false};
    t.width = c->w, t.height = c->h;
    FindInk(pixels, c->w, c->h, c->pitch, t);
    SDL_FreeSurface(c);
  }
  // Stored even when rendering failed, so the same text returns null at once on later lookups
  // instead of being shaped again.
  auto& slot = texts_[key] = t;
  return slot.pic.tex ? &slot : nullptr;
}

void GlResourceCache::Drop(const Mesh& m) {
  // The empty entries made for bad meshes have no vertex array and nothing to delete.
  if (!m.vao) return;
  gl_.DeleteVertexArrays(1, &m.vao);
  gl_.DeleteBuffers(1, &m.vbo);
  gl_.DeleteBuffers(1, &m.ibo);
}

void GlResourceCache::Evict() {
  for (auto* copies : {&meshes_, &facetedMeshes_, &repeated_, &facetedRepeated_})
    for (auto it = copies->begin(); it != copies->end();) {
      if (frameNo_ - it->second.lastUsed > kEvictAfterFrames) {
        // GL objects go before the erase, since the entry holds their only names; erase then gives
        // the next position, as the old iterator is dead.
        Drop(it->second);
        it = copies->erase(it);
      } else {
        ++it;
      }
    }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frameNo_ - it->second.lastUsed > kEvictAfterFrames) {
      if (it->second.tex) gl_.DeleteTextures(1, &it->second.tex);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (frameNo_ - it->second.lastUsed > kEvictAfterFrames) {
      Drop(it->second.tex, it->second.region);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frameNo_ - it->second.lastUsed > kEvictTextAfterFrames) {
      Drop(it->second.pic.tex, it->second.region);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  // Comes last, after the regions of the evicted sprites and texts have been released.
  atlas_.Trim(frameNo_);
}

}  // namespace ff
