#include "engine/render/gl/GlRenderBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/TtfFonts.h"
#include "engine/render/gl/TtfTextMeasurer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIDrawItem.h"

namespace ff {
namespace {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  long long lastUsed = 0;
};

struct GpuTexture {
  GLuint tex = 0;
  uint64_t version = 0;
  int width = 0, height = 0;
  long long lastUsed = 0;
  std::weak_ptr<Texture> owner;  // material textures
};

struct TextTexture {
  GLuint tex = 0;
  int width = 0, height = 0;
  long long lastUsed = 0;
};

struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

struct Uniforms {
  GLint viewProj, uvOffset, uvScale, color, tex, lightDir, lightColor, ambient, camPos, fog, fogColor,
      fogParams;
};

// One compiled variant of the mesh shader.
struct MeshProgram {
  GLuint program = 0;
  Uniforms u{};
};

enum MeshVariant { kTextured = 1, kLit = 2, kFlat = 4, kVariantCount = 8 };

constexpr long long kEvictAfterFrames = 300;

}  // namespace

struct GlRenderBackend::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlFunctions gl;
  std::string rendererName;
  bool finish = false;
  bool fullscreen = false;
  long long frameNo = 0;
  int drawCalls = 0;

  GLuint skyProg = 0, particleProg = 0, uiProg = 0;
  MeshProgram meshProgs[kVariantCount];
  int currentVariant = -1;
  const RenderFrame* meshFrame = nullptr;
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;
  GLuint emptyVao = 0;
  GLuint particleVao = 0, particleQuadVbo = 0, particleInstVbo = 0;
  size_t particleCapacity = 0;
  GLuint uiVao = 0, uiVbo = 0;
  size_t uiCapacity = 0;
  GLuint whiteTex = 0;

  GLuint fbo = 0, fboColor = 0, fboDepth = 0;
  int fboW = 0, fboH = 0;

  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::unordered_map<const Sprite*, GpuTexture> sprites;
  std::unordered_map<std::string, TextTexture> texts;
  std::shared_ptr<TtfFonts> fonts;
  std::shared_ptr<TtfTextMeasurer> measurer;

  std::vector<float> instanceData;
  std::vector<UiVertex> uiVerts;

  ~Impl() {
    if (context) {
      for (auto& p : meshProgs)
        if (p.program) gl.DeleteProgram(p.program);
      for (auto& [id, m] : meshes) {
        if (!m.vao) continue;
        gl.DeleteVertexArrays(1, &m.vao);
        gl.DeleteBuffers(1, &m.vbo);
        gl.DeleteBuffers(1, &m.ibo);
      }
      for (auto& [p, t] : textures) gl.DeleteTextures(1, &t.tex);
      for (auto& [p, t] : sprites) gl.DeleteTextures(1, &t.tex);
      for (auto& [k, t] : texts) gl.DeleteTextures(1, &t.tex);
      measurer.reset();
      fonts.reset();
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
  }

  bool Init(std::string* error) {
    std::string missing;
    if (!gl.Load(&missing)) {
      if (error) *error = "OpenGL entry point missing: " + missing;
      return false;
    }
    const GLubyte* r = gl.GetString(GL_RENDERER);
    const GLubyte* v = gl.GetString(GL_VERSION);
    rendererName = std::string(r ? reinterpret_cast<const char*>(r) : "unknown") + " (OpenGL " +
                   (v ? reinterpret_cast<const char*>(v) : "?") + ")";
    std::string err;
    bool meshOk = true;
    for (int v = 0; v < kVariantCount && meshOk; ++v) {
      std::string defs = GlShaders::kMeshVersion;
      if (v & kTextured) defs += "#define TEXTURED\n";
      if (v & kLit) defs += "#define LIT\n";
      if (v & kFlat) defs += "#define FLAT\n";
      std::string vs = defs + GlShaders::kMeshVertex, fs = defs + GlShaders::kMeshFragment;
      GLuint p = gl.BuildProgram(vs.c_str(), fs.c_str(), &err);
      meshOk = p != 0;
      auto U = [&](const char* n) { return gl.GetUniformLocation(p, n); };
      meshProgs[v] = {
          p,
          {U("uViewProj"), U("uUvOffset"), U("uUvScale"), U("uColor"), U("uTex"), U("uLightDir"),
           U("uLightColor"), U("uAmbient"), U("uCamPos"), U("uFog"), U("uFogColor"), U("uFogParams")}};
    }
    if (meshOk) skyProg = gl.BuildProgram(GlShaders::kSkyVertex, GlShaders::kSkyFragment, &err);
    if (skyProg)
      particleProg = gl.BuildProgram(GlShaders::kParticleVertex, GlShaders::kParticleFragment, &err);
    if (particleProg) uiProg = gl.BuildProgram(GlShaders::kUiVertex, GlShaders::kUiFragment, &err);
    if (!uiProg) {
      if (error) *error = "shader build failed: " + err;
      return false;
    }
    gl.GenBuffers(1, &instanceVbo);
    gl.GenVertexArrays(1, &emptyVao);

    // Particles: a unit quad plus per-particle position/size, colour and shape.
    gl.GenVertexArrays(1, &particleVao);
    gl.BindVertexArray(particleVao);
    const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    gl.GenBuffers(1, &particleQuadVbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, particleQuadVbo);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.GenBuffers(1, &particleInstVbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, particleInstVbo);
    const GLsizei pstride = 9 * sizeof(float);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, pstride, nullptr);
    gl.VertexAttribDivisor(1, 1);
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(4 * sizeof(float)));
    gl.VertexAttribDivisor(2, 1);
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(8 * sizeof(float)));
    gl.VertexAttribDivisor(3, 1);

    gl.GenVertexArrays(1, &uiVao);
    gl.BindVertexArray(uiVao);
    gl.GenBuffers(1, &uiVbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                           reinterpret_cast<void*>(2 * sizeof(float)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                           reinterpret_cast<void*>(4 * sizeof(float)));
    gl.BindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTex = MakeTexture(1, 1, white, false, false);

    fonts = std::make_shared<TtfFonts>();
    measurer = std::make_shared<TtfTextMeasurer>(fonts);
    return true;
  }

  GLuint MakeTexture(int w, int h, const void* rgba, bool smooth, bool repeat, int rowPixels = 0) {
    GLuint t = 0;
    gl.GenTextures(1, &t);
    gl.BindTexture(GL_TEXTURE_2D, t);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return t;
  }

  void EnsureFbo(int w, int h) {
    if (fbo && w == fboW && h == fboH) return;
    if (fbo) {
      gl.DeleteFramebuffers(1, &fbo);
      gl.DeleteTextures(1, &fboColor);
      gl.DeleteRenderbuffers(1, &fboDepth);
    }
    fboW = w, fboH = h;
    fboColor = MakeTexture(w, h, nullptr, false, false);
    gl.GenRenderbuffers(1, &fboDepth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, fboDepth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Warning("Offscreen frame buffer incomplete; no screenshots");
  }

  GpuMesh& MeshFor(const Mesh& m) {
    auto it = meshes.find(m.Id());
    if (it != meshes.end()) {
      it->second.lastUsed = frameNo;
      return it->second;
    }
    GpuMesh g;
    g.lastUsed = frameNo;
    // A hand-built mesh whose indices point past its vertices would make the driver read out of bounds.
    for (uint32_t i : m.indices)
      if (i >= m.vertices.size()) {
        Log::Warning("Mesh not drawn: an index points past its " + std::to_string(m.vertices.size()) +
                     " vertices");
        return meshes[m.Id()] = g;
      }
    gl.GenVertexArrays(1, &g.vao);
    gl.BindVertexArray(g.vao);
    gl.GenBuffers(1, &g.vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    std::vector<float> data;
    data.reserve(m.vertices.size() * 12);
    for (const MeshVertex& v : m.vertices)
      data.insert(data.end(), {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                               v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    gl.GenBuffers(1, &g.ibo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                  GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (int i = 0; i < 4; ++i) {
      gl.EnableVertexAttribArray(4 + i);
      gl.VertexAttribDivisor(4 + i, 1);
    }
    gl.BindVertexArray(0);
    g.count = GLsizei(m.indices.size());
    g.lastUsed = frameNo;
    return meshes[m.Id()] = g;
  }

  // The GL texture for a material texture (uploaded again when its version changes), 0 when invalid.
  GLuint TextureFor(const std::shared_ptr<Texture>& t) {
    if (!t || !t->Valid()) return 0;
    GpuTexture& g = textures[t.get()];
    if (g.tex && (g.owner.lock() != t || g.version != t->version)) {
      gl.DeleteTextures(1, &g.tex);
      g.tex = 0;
    }
    if (!g.tex) {
      g.tex = MakeTexture(t->width, t->height, t->pixels.data(), t->smooth, t->repeat);
      g.version = t->version;
      g.owner = t;
    }
    g.lastUsed = frameNo;
    return g.tex;
  }

  GLuint SpriteTexture(const Sprite* s) {
    if (!s || !s->HasPixels() || s->width <= 0 || s->height <= 0 ||
        s->pixels.size() != size_t(s->width) * s->height * 4)
      return whiteTex;
    GpuTexture& g = sprites[s];
    if (g.tex && (g.version != s->Version() || g.width != s->width || g.height != s->height)) {
      gl.DeleteTextures(1, &g.tex);
      g.tex = 0;
    }
    if (!g.tex) {
      g.tex = MakeTexture(s->width, s->height, s->pixels.data(), true, false);
      g.version = s->Version();
      g.width = s->width, g.height = s->height;
    }
    g.lastUsed = frameNo;
    return g.tex;
  }

  const TextTexture* TextFor(const std::string& text, int px, bool bold) {
    if (text.empty()) return nullptr;
    std::string key = text;
    key += '\x1f';
    key += std::to_string(px);
    key += bold ? 'b' : 'r';
    auto it = texts.find(key);
    if (it != texts.end()) {
      it->second.lastUsed = frameNo;
      return it->second.tex ? &it->second : nullptr;
    }
    TextTexture t;
    t.lastUsed = frameNo;
    if (TTF_Font* f = fonts->Font(px, bold)) {
      SDL_Color white{255, 255, 255, 255};
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), white)) {
        if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0)) {
          t.tex = MakeTexture(c->w, c->h, c->pixels, true, false, c->pitch / 4);
          t.width = c->w, t.height = c->h;
          SDL_FreeSurface(c);
        }
        SDL_FreeSurface(s);
      }
    }
    auto& slot = texts[key] = t;
    return slot.tex ? &slot : nullptr;
  }

  void Evict() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frameNo - it->second.lastUsed > kEvictAfterFrames) {
        if (it->second.vao) gl.DeleteVertexArrays(1, &it->second.vao);
        gl.DeleteBuffers(1, &it->second.vbo);
        gl.DeleteBuffers(1, &it->second.ibo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    auto evictTex = [&](auto& map) {
      for (auto it = map.begin(); it != map.end();) {
        if (frameNo - it->second.lastUsed > kEvictAfterFrames) {
          if (it->second.tex) gl.DeleteTextures(1, &it->second.tex);
          it = map.erase(it);
        } else {
          ++it;
        }
      }
    };
    evictTex(textures);
    // Texts that change every frame (timers) leave a trail of one-off textures; they go soon.
    for (auto it = texts.begin(); it != texts.end();) {
      if (frameNo - it->second.lastUsed > 30) {
        if (it->second.tex) gl.DeleteTextures(1, &it->second.tex);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
    // Sprites can be freed and their address reused; they are dropped sooner.
    for (auto it = sprites.begin(); it != sprites.end();) {
      if (frameNo - it->second.lastUsed > 2) {
        gl.DeleteTextures(1, &it->second.tex);
        it = sprites.erase(it);
      } else {
        ++it;
      }
    }
  }

  void DrawSky(const RenderFrame& f) {
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.UseProgram(skyProg);
    // Camera basis from the view matrix rows; forward is the negated third row.
    const Mat4& v = f.view;
    auto U = [&](const char* n) { return gl.GetUniformLocation(skyProg, n); };
    gl.Uniform3f(U("uRight"), v.at(0, 0), v.at(0, 1), v.at(0, 2));
    gl.Uniform3f(U("uUp"), v.at(1, 0), v.at(1, 1), v.at(1, 2));
    gl.Uniform3f(U("uForward"), -v.at(2, 0), -v.at(2, 1), -v.at(2, 2));
    gl.Uniform2f(U("uTanHalf"), 1.0f / f.projection.m[0], 1.0f / f.projection.m[5]);
    gl.Uniform3f(U("uTop"), f.skyTop.r, f.skyTop.g, f.skyTop.b);
    gl.Uniform3f(U("uHorizon"), f.skyHorizon.r, f.skyHorizon.g, f.skyHorizon.b);
    gl.Uniform3f(U("uBottom"), f.skyBottom.r, f.skyBottom.g, f.skyBottom.b);
    gl.BindVertexArray(emptyVao);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    gl.DepthMask(GL_TRUE);
    gl.DepthFunc(GL_LESS);
  }

  // Picks the shader variant for the material (setting the frame's uniforms on first use) and its values.
  void SetMaterial(const Material& m) {
    GLuint tex = TextureFor(m.texture);
    int v = (tex ? kTextured : 0) | (m.kind == Material::Kind::Lit ? kLit : 0) | (m.flatShading ? kFlat : 0);
    const MeshProgram& p = meshProgs[v];
    const Uniforms& u = p.u;
    if (v != currentVariant) {
      currentVariant = v;
      gl.UseProgram(p.program);
      const RenderFrame& f = *meshFrame;
      Mat4 vp = f.projection * f.view;
      gl.UniformMatrix4fv(u.viewProj, 1, GL_FALSE, vp.m);
      gl.Uniform1i(u.tex, 0);
      gl.Uniform3f(u.lightDir, f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
      gl.Uniform3f(u.lightColor, f.lightColor.r, f.lightColor.g, f.lightColor.b);
      gl.Uniform3f(u.ambient, f.ambient.r, f.ambient.g, f.ambient.b);
      gl.Uniform3f(u.camPos, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
      gl.Uniform1i(u.fog, f.fog ? 1 : 0);
      gl.Uniform3f(u.fogColor, f.fogColor.r, f.fogColor.g, f.fogColor.b);
      gl.Uniform3f(u.fogParams, f.fogStart, f.fogEnd, f.fogDensity);
    }
    gl.Uniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, tex ? tex : whiteTex);
    gl.Uniform2f(u.uvOffset, m.textureOffset.x, m.textureOffset.y);
    gl.Uniform2f(u.uvScale, m.textureScale.x, m.textureScale.y);
  }

  // Draws draws[begin, end), which share one mesh and one material, as one instanced call.
  void DrawBatch(const std::vector<MeshDraw>& draws, size_t begin, size_t end, size_t instanceBase) {
    const MeshDraw& d = draws[begin];
    GpuMesh& g = MeshFor(*d.mesh);
    if (g.count == 0) return;
    SetMaterial(*d.material);
    gl.BindVertexArray(g.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (int i = 0; i < 4; ++i)
      gl.VertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                             reinterpret_cast<void*>((instanceBase * 16 + i * 4) * sizeof(float)));
    gl.DrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, GLsizei(end - begin));
    ++drawCalls;
  }

  void UploadInstances(const std::vector<MeshDraw>& a, const std::vector<MeshDraw>& b) {
    instanceData.clear();
    instanceData.reserve((a.size() + b.size()) * 16);
    for (const auto* list : {&a, &b})
      for (const MeshDraw& d : *list) instanceData.insert(instanceData.end(), d.model.m, d.model.m + 16);
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    size_t bytes = instanceData.size() * sizeof(float);
    // Storage is kept from frame to frame; reallocating it every frame costs page faults in software drivers.
    if (bytes > instanceCapacity) {
      instanceCapacity = std::max(bytes, instanceCapacity * 2);
      gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instanceData.data());
  }

  void DrawMeshes(const RenderFrame& f) {
    UploadInstances(f.opaque, f.transparent);
    meshFrame = &f;
    currentVariant = -1;

    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    // The view flips z (our world has z forward), which turns counter-clockwise triangles clockwise on
    // screen.
    gl.FrontFace(GL_CW);
    gl.Disable(GL_BLEND);
    size_t base = 0;
    for (size_t i = 0; i < f.opaque.size();) {
      size_t j = i + 1;
      while (j < f.opaque.size() && f.opaque[j].mesh == f.opaque[i].mesh &&
             f.opaque[j].material == f.opaque[i].material)
        ++j;
      DrawBatch(f.opaque, i, j, base + i);
      i = j;
    }
    base = f.opaque.size();
    if (!f.transparent.empty()) {
      gl.Enable(GL_BLEND);
      gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl.DepthMask(GL_FALSE);
      for (size_t i = 0; i < f.transparent.size();) {
        size_t j = i + 1;
        while (j < f.transparent.size() && f.transparent[j].mesh == f.transparent[i].mesh &&
               f.transparent[j].material == f.transparent[i].material)
          ++j;
        DrawBatch(f.transparent, i, j, base + i);
        i = j;
      }
      gl.DepthMask(GL_TRUE);
    }
    gl.Disable(GL_CULL_FACE);
  }

  void DrawParticles(const RenderFrame& f) {
    if (f.particles.empty()) return;
    std::vector<float> data;
    data.reserve(f.particles.size() * 9);
    for (const ParticleDraw& p : f.particles)
      data.insert(data.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g,
                               p.color.b, p.color.a, p.disc ? 1.0f : 0.0f});
    gl.BindBuffer(GL_ARRAY_BUFFER, particleInstVbo);
    size_t bytes = data.size() * sizeof(float);
    if (bytes > particleCapacity) {
      particleCapacity = std::max(bytes, particleCapacity * 2);
      gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data.data());
    gl.UseProgram(particleProg);
    Mat4 vp = f.projection * f.view;
    gl.UniformMatrix4fv(gl.GetUniformLocation(particleProg, "uViewProj"), 1, GL_FALSE, vp.m);
    const Mat4& v = f.view;
    gl.Uniform3f(gl.GetUniformLocation(particleProg, "uRight"), v.at(0, 0), v.at(0, 1), v.at(0, 2));
    gl.Uniform3f(gl.GetUniformLocation(particleProg, "uUp"), v.at(1, 0), v.at(1, 1), v.at(1, 2));
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.BindVertexArray(particleVao);
    gl.DrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(f.particles.size()));
    ++drawCalls;
    gl.DepthMask(GL_TRUE);
  }

  // ---- UI pass ----
  GLuint uiTex = 0;
  bool uiClipOn = false;
  Rect uiClip;
  int uiHeight = 0;

  struct UiBatch {
    GLuint tex;
    bool clipped;
    Rect clip;
    size_t first, count;
  };
  std::vector<UiBatch> uiBatches;
  size_t uiBatchStart = 0;

  // Closes the vertices added since the last state change into a batch; all batches are drawn after one
  // upload.
  void UiFlush() {
    if (uiVerts.size() == uiBatchStart) return;
    uiBatches.push_back({uiTex, uiClipOn, uiClip, uiBatchStart, uiVerts.size() - uiBatchStart});
    uiBatchStart = uiVerts.size();
  }

  void UiSubmit() {
    UiFlush();
    if (uiVerts.empty()) return;
    gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    size_t bytes = uiVerts.size() * sizeof(UiVertex);
    if (bytes > uiCapacity) {
      uiCapacity = std::max(bytes, uiCapacity * 2);
      gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), uiVerts.data());
    for (const UiBatch& b : uiBatches) {
      gl.BindTexture(GL_TEXTURE_2D, b.tex);
      if (b.clipped) {
        gl.Enable(GL_SCISSOR_TEST);
        int x = int(std::floor(b.clip.x)), y = int(std::floor(b.clip.y));
        int w = std::max(0, int(std::ceil(b.clip.Right())) - x),
            h = std::max(0, int(std::ceil(b.clip.Bottom())) - y);
        gl.Scissor(x, uiHeight - (y + h), w, h);
      } else {
        gl.Disable(GL_SCISSOR_TEST);
      }
      gl.DrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
      ++drawCalls;
    }
  }

  void UiState(GLuint tex, bool clipped, const Rect& clip) {
    bool clipChange = clipped != uiClipOn || (clipped && !(clip == uiClip));
    if (tex != uiTex || clipChange) {
      UiFlush();
      uiTex = tex;
      uiClipOn = clipped;
      uiClip = clip;
    }
  }

  void UiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const Color& c) {
    UiVertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
    UiVertex cc{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, d{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
    uiVerts.insert(uiVerts.end(), {a, b, cc, a, cc, d});
  }

  void UiImage(const UIDrawItem& it, float uiScale) {
    Rect r = it.rect;
    if (r.w <= 0 || r.h <= 0 || it.color.a <= 0) return;
    const Sprite* s = it.sprite;
    GLuint tex = SpriteTexture(s);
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
    UiState(tex, it.clipped, it.clip);
    float amount = Mathf::Clamp01(it.fillAmount);
    switch (it.fillMethod) {
      case FillMethod::Horizontal:
        if (amount > 0) UiQuad(r.x, r.y, r.x + r.w * amount, r.Bottom(), 0, 0, amount, 1, it.color);
        return;
      case FillMethod::Vertical:
        if (amount > 0)
          UiQuad(r.x, r.Bottom() - r.h * amount, r.Right(), r.Bottom(), 0, 1 - amount, 1, 1, it.color);
        return;
      case FillMethod::Radial:
        UiRadial(r, amount, it.color);
        return;
      case FillMethod::None:
        break;
    }
    bool sliced = s && tex != whiteTex && (s->sliceLeft || s->sliceTop || s->sliceRight || s->sliceBottom);
    if (!sliced) {
      UiQuad(r.x, r.y, r.Right(), r.Bottom(), 0, 0, 1, 1, it.color);
      return;
    }
    // Nine-slice: the corners keep their size (scaled with the UI), the edges and centre stretch.
    float l = s->sliceLeft * uiScale, t = s->sliceTop * uiScale, rt = s->sliceRight * uiScale,
          b = s->sliceBottom * uiScale;
    float k = std::min({1.0f, (l + rt) > 0 ? r.w / (l + rt) : 1.0f, (t + b) > 0 ? r.h / (t + b) : 1.0f});
    l *= k, t *= k, rt *= k, b *= k;
    float xs[4] = {r.x, r.x + l, r.Right() - rt, r.Right()};
    float ys[4] = {r.y, r.y + t, r.Bottom() - b, r.Bottom()};
    float us[4] = {0, float(s->sliceLeft) / s->width, 1 - float(s->sliceRight) / s->width, 1};
    float vs[4] = {0, float(s->sliceTop) / s->height, 1 - float(s->sliceBottom) / s->height, 1};
    for (int yi = 0; yi < 3; ++yi)
      for (int xi = 0; xi < 3; ++xi)
        if (xs[xi + 1] > xs[xi] && ys[yi + 1] > ys[yi])
          UiQuad(xs[xi], ys[yi], xs[xi + 1], ys[yi + 1], us[xi], vs[yi], us[xi + 1], vs[yi + 1], it.color);
  }

  // Clockwise sweep from 12 o'clock over `amount` of a full turn, clipped to the rectangle.
  void UiRadial(const Rect& r, float amount, const Color& c) {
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
      return UiVertex{p.x, p.y, (p.x - r.x) / r.w, (p.y - r.y) / r.h, c.r, c.g, c.b, c.a};
    };
    UiVertex centre = vert(ctr);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
      if (angles[i + 1] - angles[i] < 1e-6f) continue;
      uiVerts.push_back(centre);
      uiVerts.push_back(vert(edge(angles[i])));
      uiVerts.push_back(vert(edge(angles[i + 1])));
    }
  }

  // Draws the item's lines as laid out; pieces are placed by the advance of the font at the drawn size.
  void UiText(const UIDrawItem& it) {
    if (!fonts->Ready() || it.fontSize <= 0) return;
    int px = std::clamp(int(std::lround(it.fontSize)), 1, 512);
    float lineH = float(fonts->LineSkip(px, it.bold));
    float blockH = lineH * float(it.lines.size());
    int col = int(it.alignment) % 3, row = int(it.alignment) / 3;
    float y = row == 0   ? it.rect.y
              : row == 1 ? it.rect.y + (it.rect.h - blockH) * 0.5f
                         : it.rect.Bottom() - blockH;
    std::vector<float>& widths = pieceWidths;
    for (const TextLine& line : it.lines) {
      widths.clear();
      float w = 0;
      for (const TextRun& r : line.runs) w += widths.emplace_back(fonts->MeasureLine(r.text, px, it.bold).x);
      float x = col == 0 ? it.rect.x : col == 1 ? it.rect.x + (it.rect.w - w) * 0.5f : it.rect.Right() - w;
      for (size_t i = 0; i < line.runs.size(); ++i) {
        if (const TextTexture* t = TextFor(line.runs[i].text, px, it.bold)) {
          UiState(t->tex, it.clipped, it.clip);
          float x0 = std::round(x), y0 = std::round(y);
          UiQuad(x0, y0, x0 + t->width, y0 + t->height, 0, 0, 1, 1, line.runs[i].color);
        }
        x += widths[i];
      }
      y += lineH;
    }
  }
  std::vector<float> pieceWidths;

  void DrawUi(const RenderFrame& f) {
    if (!f.ui || f.ui->empty()) return;
    gl.UseProgram(uiProg);
    Mat4 proj = Mat4::Ortho(0, float(f.width), float(f.height), 0, -1, 1);
    gl.UniformMatrix4fv(gl.GetUniformLocation(uiProg, "uProj"), 1, GL_FALSE, proj.m);
    gl.Uniform1i(gl.GetUniformLocation(uiProg, "uTex"), 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.BindVertexArray(uiVao);
    uiTex = whiteTex;
    uiClipOn = false;
    uiHeight = f.height;
    uiVerts.clear();
    uiBatches.clear();
    uiBatchStart = 0;
    for (const UIDrawItem& it : *f.ui) {
      if (it.clipped && (it.clip.w <= 0 || it.clip.h <= 0)) continue;
      if (it.kind == UIDrawItem::Kind::Image)
        UiImage(it, f.uiScale);
      else
        UiText(it);
    }
    UiSubmit();
    gl.Disable(GL_SCISSOR_TEST);
  }

  // Draws a frame into the bound framebuffer at the frame's size.
  void DrawScene(const RenderFrame& f) {
    int w = std::max(1, f.width), h = std::max(1, f.height);
    gl.Viewport(0, 0, w, h);
    Color clear = f.hasCamera ? (f.hasSky ? f.skyHorizon : f.clearColor) : Color::Black();
    gl.ClearColor(clear.r, clear.g, clear.b, 1);
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (f.hasCamera) {
      DrawMeshes(f);
      // The sky goes behind everything drawn, on the far plane, so only uncovered pixels pay for it.
      if (f.hasSky) DrawSky(f);
      DrawParticles(f);
    }
    DrawUi(f);
    gl.BindVertexArray(0);
  }

  void Draw(const RenderFrame& f) {
    ++frameNo;
    drawCalls = 0;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawScene(f);
    SDL_GL_SwapWindow(window);
    if (finish) gl.Finish();
    if (frameNo % 30 == 0) Evict();
  }

  bool Capture(const RenderFrame& f, int& w, int& h, std::vector<uint8_t>& rgba) {
    w = std::max(1, f.width), h = std::max(1, f.height);
    EnsureFbo(w, h);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
    int calls = drawCalls;
    DrawScene(f);
    drawCalls = calls;
    rgba.resize(size_t(w) * h * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run bottom to top.
    size_t stride = size_t(w) * 4;
    std::vector<uint8_t> row(stride);
    for (int y = 0; y < h / 2; ++y) {
      uint8_t* a = &rgba[size_t(y) * stride];
      uint8_t* b = &rgba[size_t(h - 1 - y) * stride];
      std::memcpy(row.data(), a, stride);
      std::memcpy(a, b, stride);
      std::memcpy(b, row.data(), stride);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
  }
};

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const WindowOptions& o, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<GlRenderBackend> {
    if (error) *error = why;
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());
  // The software rasteriser frees and allocates its large per-frame buffers every frame; keeping freed memory
  // in the heap instead of handing it back spares the page faults of mapping it again (a quarter of the frame
  // time of 2,000 cubes).
  mallopt(M_TOP_PAD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  auto impl = std::make_unique<Impl>();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Without high-DPI mode, window and drawable pixels are the same, so pointer positions match the UI's
  // viewport.
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, o.width), std::max(1, o.height), flags);
  if (!impl->window) {
    std::string why = std::string("cannot open a window: ") + SDL_GetError();
    impl.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    std::string why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    impl.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // Some drivers refuse to change the swap interval; frames are then paced as the driver likes, which is no
  // reason to give up the window.
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  impl->fullscreen = o.fullscreen;
  impl->finish = o.finishEachFrame;
  std::string why;
  if (!impl->Init(&why)) {
    impl.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  Log::Info("Renderer: " + impl->rendererName);
  return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlRenderBackend::~GlRenderBackend() {
  impl_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlRenderBackend::DrawableSize(int& w, int& h) const {
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
}

void GlRenderBackend::Draw(const RenderFrame& frame) {
  impl_->Draw(frame);
}

bool GlRenderBackend::Capture(const RenderFrame& frame, int& w, int& h, std::vector<uint8_t>& rgba) {
  return impl_->Capture(frame, w, h, rgba);
}

std::string GlRenderBackend::Description() const {
  return impl_->rendererName;
}

void GlRenderBackend::SetFullscreen(bool on) {
  if (on == impl_->fullscreen) return;
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    impl_->fullscreen = on;
}

bool GlRenderBackend::IsFullscreen() const {
  return impl_->fullscreen;
}

void GlRenderBackend::SetFinishEachFrame(bool on) {
  impl_->finish = on;
}

void GlRenderBackend::MeasureText(const std::string& utf8, int pixelSize, bool bold, int& width,
                                  int& height) {
  Vec2 s = impl_->fonts->MeasureLine(utf8, pixelSize, bold);
  width = int(s.x), height = int(s.y);
}

int GlRenderBackend::LastDrawCalls() const {
  return impl_->drawCalls;
}

std::shared_ptr<TextMeasurer> GlRenderBackend::UiTextMeasurer() {
  return impl_->measurer;
}

}  // namespace ff
