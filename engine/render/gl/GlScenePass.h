#pragma once
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/GlGrowingBuffer.h"

namespace ff {

class GlResourceCache;
class Material;

// The 3D part of a frame: opaque meshes, the sky behind them, then transparent meshes back to front, each run
// of one mesh and one material as one instanced call; particles on top.
class GlScenePass {
 public:
  GlScenePass(GlFunctions& gl, GlResourceCache& cache) : gl_(gl), cache_(cache) {}
  GlScenePass(const GlScenePass&) = delete;
  GlScenePass& operator=(const GlScenePass&) = delete;
  ~GlScenePass();

  // Builds the shaders and buffers; false and the reason in *error when a shader does not build.
  bool Init(std::string* error);
  // Draws a frame that has a camera into the bound framebuffer; returns the draw calls issued.
  int Draw(const RenderFrame& f);

 private:
  struct Uniforms {
    GLint viewProj, uvOffset, uvScale, color, tex, lightDir, lightColor, ambient, camPos, fogColor, fogParams;
  };
  // One variant of the mesh shader, built on first use: a scene needs few of them, and each built program
  // holds about a megabyte of the driver's memory. `tried` with no program: it did not build.
  struct MeshProgram {
    GLuint program = 0;
    bool tried = false;
    Uniforms u{};
  };
  // Variant index: the feature bits plus kFogLinear or kFogExp times the fog step.
  enum Variant { kTextured = 1, kLit = 2, kFlat = 4, kFogLinear = 8, kFogExp = 16, kVariantCount = 24 };

  void DrawMeshes(const RenderFrame& f);
  void DrawSky(const RenderFrame& f);
  void DrawParticles(const RenderFrame& f);
  // Lit flat-shaded materials draw their meshes from faceted copies, lit per vertex.
  static bool Faceted(const Material& m);
  bool BuildVariant(int v, std::string* error);
  bool SetMaterial(const Material& m);
  // Returns the triangles drawn.
  size_t DrawBatch(const std::vector<MeshDraw>& draws, size_t begin, size_t end, size_t instanceBase);
  void UploadInstances(const std::vector<MeshDraw>& a, const std::vector<MeshDraw>& b);

  GlFunctions& gl_;
  GlResourceCache& cache_;
  MeshProgram meshProgs_[kVariantCount];
  GLuint skyProg_ = 0, particleProg_ = 0;
  GLuint emptyVao_ = 0, particleVao_ = 0, particleQuadVbo_ = 0;
  GlGrowingBuffer instances_, particles_;
  std::vector<float> instanceData_, particleData_;
  int currentVariant_ = -1;
  const RenderFrame* frame_ = nullptr;
  int drawCalls_ = 0;
};

}  // namespace ff
