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
}  // namespace

GlScenePass::~GlScenePass() {
  for (auto& p : meshProgs_)
    if (p.program) gl_.DeleteProgram(p.program);
}

bool GlScenePass::Init(std::string* error) {
  // One variant is built now, so a driver that cannot build the mesh shader is known at start; the others
  // are built when a material first needs them.
  std::string err;
  if (BuildVariant(kLit | kFlat, &err))
    if ((skyProg_ = gl_.BuildProgram(GlShaders::kSkyVertex, GlShaders::kSkyFragment, &err)))
      particleProg_ = gl_.BuildProgram(GlShaders::kParticleVertex, GlShaders::kParticleFragment, &err);
  if (!particleProg_) {
    if (error) *error = "shader build failed: " + err;
    return false;
  }
  instances_.Create(gl_);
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
  gl_.DepthFunc(GL_LEQUAL);
  gl_.DepthMask(GL_FALSE);
  gl_.UseProgram(skyProg_);
  // Camera basis from the view matrix rows; forward is the negated third row.
  const Mat4& v = f.view;
  auto U = [&](const char* n) { return gl_.GetUniformLocation(skyProg_, n); };
  gl_.Uniform3f(U("uRight"), v.at(0, 0), v.at(0, 1), v.at(0, 2));
  gl_.Uniform3f(U("uUp"), v.at(1, 0), v.at(1, 1), v.at(1, 2));
  gl_.Uniform3f(U("uForward"), -v.at(2, 0), -v.at(2, 1), -v.at(2, 2));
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

bool GlScenePass::BuildVariant(int v, std::string* error) {
  std::string defs;
  if (v & kTextured) defs += "#define TEXTURED\n";
  if (v & kLit) defs += "#define LIT\n";
  if (v & kFlat) defs += "#define FLAT\n";
  if (v & kFogLinear) defs += "#define FOG_LINEAR\n";
  if (v & kFogExp) defs += "#define FOG_EXP\n";
  std::string vs = defs + GlShaders::kMeshVertex, fs = defs + GlShaders::kMeshFragment;
  MeshProgram& p = meshProgs_[v];
  p.tried = true;
  p.program = gl_.BuildProgram(vs.c_str(), fs.c_str(), error);
  if (!p.program) return false;
  auto U = [&](const char* n) { return gl_.GetUniformLocation(p.program, n); };
  p.u = {U("uViewProj"),   U("uUvOffset"), U("uUvScale"), U("uColor"),    U("uTex"),      U("uLightDir"),
         U("uLightColor"), U("uAmbient"),  U("uCamPos"),  U("uFogColor"), U("uFogParams")};
  return true;
}

// Picks the shader variant for the material (building it on its first use, setting the frame's uniforms on
// its first use in the frame) and its values; false when the variant does not build.
bool GlScenePass::SetMaterial(const Material& m) {
  GLuint tex = cache_.TextureFor(m.texture);
  const RenderFrame& f = *frame_;
  int fog = !f.fog ? 0 : f.fogDensity > 0 ? kFogExp : kFogLinear;
  // Flat shading only changes lit surfaces: unlit ones share the smooth variant.
  const bool lit = m.kind == Material::Kind::Lit;
  int v = (tex ? kTextured : 0) | (lit ? kLit : 0) | (lit && m.flatShading ? kFlat : 0) | fog;
  if (!meshProgs_[v].tried) {
    std::string err;
    if (!BuildVariant(v, &err))
      Log::Error("Meshes of shader variant " + std::to_string(v) + " not drawn: " + err);
  }
  const MeshProgram& p = meshProgs_[v];
  if (!p.program) return false;
  const Uniforms& u = p.u;
  if (v != currentVariant_) {
    currentVariant_ = v;
    gl_.UseProgram(p.program);
    Mat4 vp = f.projection * f.view;
    gl_.UniformMatrix4fv(u.viewProj, 1, GL_FALSE, vp.m);
    gl_.Uniform1i(u.tex, 0);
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

// Draws draws[begin, end), which share one mesh and one material, as one instanced call.
size_t GlScenePass::DrawBatch(const std::vector<MeshDraw>& draws, size_t begin, size_t end,
                              size_t instanceBase) {
  const MeshDraw& d = draws[begin];
  const GlResourceCache::Mesh& g = cache_.MeshFor(*d.mesh, Faceted(*d.material));
  if (g.count == 0 || !SetMaterial(*d.material)) return 0;
  gl_.BindVertexArray(g.vao);
  gl_.BindBuffer(GL_ARRAY_BUFFER, instances_.Id());
  for (int i = 0; i < 4; ++i)
    gl_.VertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                            reinterpret_cast<void*>((instanceBase * 16 + i * 4) * sizeof(float)));
  gl_.DrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, GLsizei(end - begin));
  ++drawCalls_;
  return size_t(g.count / 3) * (end - begin);
}

void GlScenePass::UploadInstances(const std::vector<MeshDraw>& a, const std::vector<MeshDraw>& b) {
  instanceData_.clear();
  instanceData_.reserve((a.size() + b.size()) * 16);
  for (const auto* list : {&a, &b})
    for (const MeshDraw& d : *list) instanceData_.insert(instanceData_.end(), d.model.m, d.model.m + 16);
  instances_.Upload(gl_, instanceData_.data(), instanceData_.size() * sizeof(float));
}

void GlScenePass::DrawMeshes(const RenderFrame& f) {
  UploadInstances(f.opaque, f.transparent);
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
  size_t trianglesSinceFlush = 0;
  auto drawRuns = [&](const std::vector<MeshDraw>& draws, size_t base) {
    for (size_t i = 0; i < draws.size();) {
      size_t j = i + 1;
      while (j < draws.size() && draws[j].mesh == draws[i].mesh && draws[j].material == draws[i].material)
        ++j;
      trianglesSinceFlush += DrawBatch(draws, i, j, base + i);
      // A software rasteriser starts on the triangles handed over so far while the rest are still being set
      // up on this thread, instead of waiting for the whole scene; to a graphics card a flush is a cheap
      // hint.
      if (trianglesSinceFlush >= kFlushTriangles) {
        gl_.Flush();
        trianglesSinceFlush = 0;
      }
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
