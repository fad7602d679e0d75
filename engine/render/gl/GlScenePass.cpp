#include "engine/render/gl/GlScenePass.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/GlShaders.h"

namespace ff {

namespace {
// Triangles handed over between flushes: a level's view (7,000 to 9,000) goes in three parts, so setting up
// the rest overlaps with drawing; parts of a few hundred would add the fixed cost of each for no more
// overlap.
constexpr size_t kFlushTriangles = 3000;
// Texels in a row of the object texture: three for each object, the top three rows of its model matrix.
constexpr int kObjectsPerRow = 256;
constexpr int kObjectTexels = 3 * kObjectsPerRow;
}  // namespace

GlScenePass::~GlScenePass() {
  for (auto& p : meshProgs_)
    if (p.program) gl_.DeleteProgram(p.program);
  if (objects_) gl_.DeleteTextures(1, &objects_);
}

bool GlScenePass::BuildVariant(int v, std::string* error) {
  std::string defs;
  if (v >= kRepeated) defs += "#define REPEATED\n";
  const int f = v % kRepeated;
  if (f & kTextured) defs += "#define TEXTURED\n";
  if (f & kLit) defs += "#define LIT\n";
  if (f & kFlat) defs += "#define FLAT\n";
  if (f & kFogLinear) defs += "#define FOG_LINEAR\n";
  if (f & kFogExp) defs += "#define FOG_EXP\n";
  std::string vs = defs + GlShaders::kMeshVertex, fs = defs + GlShaders::kMeshFragment;
  GLuint p = gl_.BuildProgram(vs.c_str(), fs.c_str(), error);
  if (!p) {
    failed_[v] = true;
    return false;
  }
  auto U = [&](const char* n) { return gl_.GetUniformLocation(p, n); };
  meshProgs_[v] = {p,
                   {U("uViewProj"), U("uUvOffset"), U("uUvScale"), U("uColor"), U("uTex"), U("uLightDir"),
                    U("uLightColor"), U("uAmbient"), U("uCamPos"), U("uFogColor"), U("uFogParams"),
                    U("uObjects"), U("uFirst"), U("uRepeats")}};
  return true;
}

bool GlScenePass::Init(std::string* error) {
  std::string err;
  // One variant is built now, so a driver that cannot build the mesh shader is known at start; the others
  // are built when a material first needs them.
  const bool meshOk = BuildVariant(kLit | kFlat, &err);
  if (meshOk) skyProg_ = gl_.BuildProgram(GlShaders::kSkyVertex, GlShaders::kSkyFragment, &err);
  if (skyProg_)
    particleProg_ = gl_.BuildProgram(GlShaders::kParticleVertex, GlShaders::kParticleFragment, &err);
  if (!particleProg_) {
    if (error) *error = "shader build failed: " + err;
    return false;
  }
  instances_.Create(gl_);
  gl_.GenTextures(1, &objects_);
  gl_.BindTexture(GL_TEXTURE_2D, objects_);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  GLint maxSize = 0;
  gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxObjectRows_ = std::max(1, int(maxSize));
  gl_.GenVertexArrays(1, &emptyVao_);

  // Particles: a unit quad plus per-particle position/size, colour and shape.
  gl_.GenVertexArrays(1, &particleVao_);
  gl_.BindVertexArray(particleVao_);
  const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  gl_.GenBuffers(1, &particleQuadVbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, particleQuadVbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  particles_.Create(gl_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, particles_.Id());
  const GLsizei pstride = 9 * sizeof(float);
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, pstride, nullptr);
  gl_.VertexAttribDivisor(1, 1);
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(4 * sizeof(float)));
  gl_.VertexAttribDivisor(2, 1);
  gl_.EnableVertexAttribArray(3);
  gl_.VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(8 * sizeof(float)));
  gl_.VertexAttribDivisor(3, 1);
  gl_.BindVertexArray(0);
  return true;
}

int GlScenePass::Draw(const RenderFrame& f) {
  drawCalls_ = 0;
  DrawMeshes(f);
  DrawParticles(f);
  return drawCalls_;
}

void GlScenePass::DrawSky(const RenderFrame& f) {
  gl_.Enable(GL_DEPTH_TEST);
  // The sky triangle lies at depth 1.0, the usual cleared value, where GL_LESS would reject it;
  // GL_LEQUAL lets it pass wherever nothing nearer was drawn.
  gl_.DepthFunc(GL_LEQUAL);
  gl_.DepthMask(GL_FALSE);
  gl_.UseProgram(skyProg_);
  // Camera basis from the view matrix rows; forward is the negated third row.
  const Mat4& v = f.view;
  auto U = [&](const char* n) { return gl_.GetUniformLocation(skyProg_, n); };
  gl_.Uniform3f(U("uRight"), v.at(0, 0), v.at(0, 1), v.at(0, 2));
  gl_.Uniform3f(U("uUp"), v.at(1, 0), v.at(1, 1), v.at(1, 2));
  gl_.Uniform3f(U("uForward"), -v.at(2, 0), -v.at(2, 1), -v.at(2, 2));
  // In a symmetric perspective matrix these two elements are the reciprocals of the half-angle
  // tangents: a 90 degree vertical view has m[5] = 1, which gives a tangent of 1.
  gl_.Uniform2f(U("uTanHalf"), 1.0f / f.projection.m[0], 1.0f / f.projection.m[5]);
  gl_.Uniform3f(U("uTop"), f.skyTop.r, f.skyTop.g, f.skyTop.b);
  gl_.Uniform3f(U("uHorizon"), f.skyHorizon.r, f.skyHorizon.g, f.skyHorizon.b);
  gl_.Uniform3f(U("uBottom"), f.skyBottom.r, f.skyBottom.g, f.skyBottom.b);
  gl_.BindVertexArray(emptyVao_);
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  gl_.DepthMask(GL_TRUE);
  gl_.DepthFunc(GL_LESS);
}

bool GlScenePass::Faceted(const Material& m) {
  return m.kind == Material::Kind::Lit && m.flatShading;
}

// Picks the shader variant for the material (setting the frame's uniforms on first use) and its values.
bool GlScenePass::SetMaterial(const Material& m, bool repeated) {
  GLuint tex = cache_.TextureFor(m.texture);
  const RenderFrame& f = *frame_;
  int fog = !f.fog ? 0 : f.fogDensity > 0 ? kFogExp : kFogLinear;
  // Flat shading only changes lit surfaces: unlit ones share the smooth variant.
  const bool lit = m.kind == Material::Kind::Lit;
  int v = (tex ? kTextured : 0) | (lit ? kLit : 0) | (lit && m.flatShading ? kFlat : 0) | fog |
          (repeated ? kRepeated : 0);
  if (failed_[v]) return false;
  if (!meshProgs_[v].program) {
    std::string err;
    if (!BuildVariant(v, &err)) {
      if (repeated)
        Log::Warning("Many objects of one mesh are drawn one by one: shader build failed: " + err);
      else
        Log::Error("Meshes of shader variant " + std::to_string(v) + " not drawn: " + err);
      return false;
    }
  }
  const MeshProgram& p = meshProgs_[v];
  const Uniforms& u = p.u;
  if (v != currentVariant_) {
    currentVariant_ = v;
    gl_.UseProgram(p.program);
    Mat4 vp = f.projection * f.view;
    gl_.UniformMatrix4fv(u.viewProj, 1, GL_FALSE, vp.m);
    gl_.Uniform1i(u.tex, 0);
    gl_.Uniform1i(u.objects, 1);
    gl_.Uniform3f(u.lightDir, f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
    gl_.Uniform3f(u.lightColor, f.lightColor.r, f.lightColor.g, f.lightColor.b);
    gl_.Uniform3f(u.ambient, f.ambient.r, f.ambient.g, f.ambient.b);
    gl_.Uniform3f(u.camPos, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
    gl_.Uniform3f(u.fogColor, f.fogColor.r, f.fogColor.g, f.fogColor.b);
    if (fog == kFogExp)
      gl_.Uniform2f(u.fogParams, f.fogDensity * f.fogDensity, 0);
    else
      gl_.Uniform2f(u.fogParams, f.fogStart, 1.0f / std::max(f.fogEnd - f.fogStart, 0.001f));
  }
  gl_.Uniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, tex ? tex : cache_.White());
  gl_.Uniform2f(u.uvOffset, m.textureOffset.x, m.textureOffset.y);
  gl_.Uniform2f(u.uvScale, m.textureScale.x, m.textureScale.y);
  return true;
}

void GlScenePass::Handed(size_t triangles) {
  trianglesSinceFlush_ += triangles;
  // A software rasteriser starts on the triangles handed over so far while the rest are still being set up on
  // this thread, instead of waiting for the whole scene; to a graphics card a flush is a cheap hint.
  if (trianglesSinceFlush_ >= kFlushTriangles) {
    gl_.Flush();
    trianglesSinceFlush_ = 0;
  }
}

// Draws draws[begin, end), which share one mesh and one material: a mesh that fits many times in a repeated
// copy draws whole repeats as instances, in parts of about kFlushTriangles, and the objects left over from
// the prefix of one repeat; any other mesh (or a run past what the object texture holds) one instance an
// object.
void GlScenePass::DrawBatch(const std::vector<MeshDraw>& draws, size_t begin, size_t end, size_t first) {
  const MeshDraw& d = draws[begin];
  const size_t n = end - begin;
  const bool faceted = Faceted(*d.material);
  const GlResourceCache::Mesh* g = &cache_.MeshFor(*d.mesh, faceted);
  if (g->count == 0) return;
  if (n > 1) {
    const GlResourceCache::Mesh& r = cache_.RepeatedFor(*d.mesh, faceted, n);
    if (r.repeats > 1) {
      UploadObjectTexture();
      if (first + n <= objectsInTexture_ && SetMaterial(*d.material, true)) g = &r;
    }
  }
  const size_t repeats = size_t(g->repeats), triangles = size_t(g->count / 3);
  if (repeats == 1 && !SetMaterial(*d.material, false)) return;
  const Uniforms& u = meshProgs_[currentVariant_].u;
  gl_.BindVertexArray(g->vao);
  if (repeats == 1)
    gl_.BindBuffer(GL_ARRAY_BUFFER, instances_.Id());
  else
    gl_.Uniform1i(u.repeats, GLint(repeats));
  const size_t whole = n / repeats;
  const size_t perInstance = std::max<size_t>(1, triangles * repeats);
  const size_t perPart = (kFlushTriangles + perInstance - 1) / perInstance;
  for (size_t i = 0; i < whole;) {
    const size_t count = std::min(perPart, whole - i);
    if (repeats > 1) {
      gl_.Uniform1i(u.first, GLint(first + i * repeats));
    } else {
      for (int row = 0; row < 3; ++row)
        gl_.VertexAttribPointer(
            4 + row, 4, GL_FLOAT, GL_FALSE, 12 * sizeof(float),
            reinterpret_cast<void*>(((first + i) * 12 + size_t(row) * 4) * sizeof(float)));
    }
    gl_.DrawElementsInstanced(GL_TRIANGLES, g->count * GLsizei(repeats), GL_UNSIGNED_INT, nullptr,
                              GLsizei(count));
    ++drawCalls_;
    Handed(triangles * repeats * count);
    i += count;
  }
  if (const size_t left = n - whole * repeats) {
    gl_.Uniform1i(u.first, GLint(first + whole * repeats));
    gl_.DrawElementsInstanced(GL_TRIANGLES, g->count * GLsizei(left), GL_UNSIGNED_INT, nullptr, 1);
    ++drawCalls_;
    Handed(triangles * left);
  }
}

void GlScenePass::UploadObjects(const std::vector<MeshDraw>& a, const std::vector<MeshDraw>& b) {
  objectData_.clear();
  objectData_.reserve((a.size() + b.size()) * 12);
  for (const auto* list : {&a, &b})
    for (const MeshDraw& d : *list)
      for (int r = 0; r < 3; ++r)
        objectData_.insert(objectData_.end(),
                           {d.model.at(r, 0), d.model.at(r, 1), d.model.at(r, 2), d.model.at(r, 3)});
  instances_.Upload(gl_, objectData_.data(), objectData_.size() * sizeof(float));
  textureUploaded_ = false;
  objectsInTexture_ = 0;
}

void GlScenePass::UploadObjectTexture() {
  if (textureUploaded_) return;
  textureUploaded_ = true;
  const size_t objects = objectData_.size() / 12;
  const size_t rows = (objects + kObjectsPerRow - 1) / kObjectsPerRow;
  const int usedRows = int(std::min(rows, size_t(maxObjectRows_)));
  if (rows > size_t(maxObjectRows_) && !warnedFull_) {
    warnedFull_ = true;
    Log::Warning("Objects past the first " + std::to_string(size_t(maxObjectRows_) * kObjectsPerRow) +
                 " of a frame's " + std::to_string(objects) + " are drawn one by one");
  }
  gl_.ActiveTexture(GL_TEXTURE1);
  gl_.BindTexture(GL_TEXTURE_2D, objects_);
  if (usedRows > objectRows_) {
    int grown = std::max(objectRows_ * 2, 1);
    while (grown < usedRows) grown *= 2;
    objectRows_ = std::min(grown, maxObjectRows_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kObjectTexels, objectRows_, 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  objectsInTexture_ = std::min(objects, size_t(usedRows) * kObjectsPerRow);
  // Whole rows, then the start of the last one.
  const int full = int(objectsInTexture_ / kObjectsPerRow);
  if (full > 0)
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kObjectTexels, full, GL_RGBA, GL_FLOAT, objectData_.data());
  if (const size_t rest = objectsInTexture_ % kObjectsPerRow)
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, full, GLsizei(rest * 3), 1, GL_RGBA, GL_FLOAT,
                      objectData_.data() + size_t(full) * kObjectTexels * 4);
  gl_.ActiveTexture(GL_TEXTURE0);
}

void GlScenePass::DrawMeshes(const RenderFrame& f) {
  UploadObjects(f.opaque, f.transparent);
  frame_ = &f;
  currentVariant_ = -1;

  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LESS);
  gl_.DepthMask(GL_TRUE);
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  // The view flips z (our world has z forward), which turns counter-clockwise triangles clockwise on
  // screen.
  gl_.FrontFace(GL_CW);
  gl_.Disable(GL_BLEND);
  trianglesSinceFlush_ = 0;
  auto drawRuns = [&](const std::vector<MeshDraw>& draws, size_t base) {
    for (size_t i = 0; i < draws.size();) {
      size_t j = i + 1;
      while (j < draws.size() && draws[j].mesh == draws[i].mesh && draws[j].material == draws[i].material)
        ++j;
      DrawBatch(draws, i, j, base + i);
      i = j;
    }
  };
  drawRuns(f.opaque, 0);
  // The sky goes behind the opaque surfaces, on the far plane, so only uncovered pixels pay for it;
  // see-through surfaces blend over it.
  if (f.hasSky) {
    gl_.Disable(GL_CULL_FACE);
    DrawSky(f);
    gl_.Enable(GL_CULL_FACE);
    currentVariant_ = -1;
  }
  if (!f.transparent.empty()) {
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.DepthMask(GL_FALSE);
    drawRuns(f.transparent, f.opaque.size());
    gl_.DepthMask(GL_TRUE);
  }
  gl_.Disable(GL_CULL_FACE);
  frame_ = nullptr;
}

void GlScenePass::DrawParticles(const RenderFrame& f) {
  if (f.particles.empty()) return;
  particleData_.clear();
  particleData_.reserve(f.particles.size() * 9);
  for (const ParticleDraw& p : f.particles)
    particleData_.insert(particleData_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r,
                                               p.color.g, p.color.b, p.color.a, p.disc ? 1.0f : 0.0f});
  particles_.Upload(gl_, particleData_.data(), particleData_.size() * sizeof(float));
  gl_.UseProgram(particleProg_);
  Mat4 vp = f.projection * f.view;
  gl_.UniformMatrix4fv(gl_.GetUniformLocation(particleProg_, "uViewProj"), 1, GL_FALSE, vp.m);
  const Mat4& v = f.view;
  gl_.Uniform3f(gl_.GetUniformLocation(particleProg_, "uRight"), v.at(0, 0), v.at(0, 1), v.at(0, 2));
  gl_.Uniform3f(gl_.GetUniformLocation(particleProg_, "uUp"), v.at(1, 0), v.at(1, 1), v.at(1, 2));
  // Culling is already off here and the depth test is GL_LESS, both as DrawMeshes left them.
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_FALSE);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.BindVertexArray(particleVao_);
  gl_.DrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(f.particles.size()));
  ++drawCalls_;
  gl_.DepthMask(GL_TRUE);
}

}  // namespace ff
