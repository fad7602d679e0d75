#pragma once
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/GlGrowingBuffer.h"

namespace ff {

class GlResourceCache;
class Material;

// The 3D part of a frame: opaque meshes, the sky behind them, then transparent meshes back to front;
// particles on top. Each run of one mesh and one material is drawn in few calls, in the run's order: a small
// mesh from a copy repeated many times, each instance drawing as many objects as it has repeats (their model
// rows read from a float texture), any other mesh one instance an object (the rows as instance attributes).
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
    GLint viewProj, uvOffset, uvScale, color, tex, lightDir, lightColor, ambient, camPos, fogColor, fogParams,
        objects, first, repeats;
  };
  // One compiled variant of the mesh shader.
  struct MeshProgram {
    GLuint program = 0;
    Uniforms u{};
  };
  // Variant index: the feature bits plus kFogLinear or kFogExp times the fog step, plus kRepeated for a
  // repeated copy. Each is built when a material first needs it (one at start), and holds about a megabyte of
  // the driver's memory.
  enum Variant {
    kTextured = 1,
    kLit = 2,
    kFlat = 4,
    kFogLinear = 8,
    kFogExp = 16,
    kRepeated = 24,
    kVariantCount = 48
  };

  void DrawMeshes(const RenderFrame& f);
  void DrawSky(const RenderFrame& f);
  void DrawParticles(const RenderFrame& f);
  // Lit flat-shaded materials draw their meshes from faceted copies, lit per vertex.
  static bool Faceted(const Material& m);
  // Builds a variant; false (with a warning) when it does not build.
  bool BuildVariant(int v, std::string* error);
  // The material's values and its variant (with kRepeated for a repeated copy); false when that variant
  // cannot be had.
  bool SetMaterial(const Material& m, bool repeated);
  // Draws draws[begin, end), objects first onwards of the frame.
  void DrawBatch(const std::vector<MeshDraw>& draws, size_t begin, size_t end, size_t first);
  // Counts triangles handed to the driver and flushes after each part of about kFlushTriangles.
  void Handed(size_t triangles);
  // Puts the model rows of a then b into the instance buffer.
  void UploadObjects(const std::vector<MeshDraw>& a, const std::vector<MeshDraw>& b);
  // Puts the frame's model rows into the object texture, once a frame, when a repeated copy first needs them.
  void UploadObjectTexture();

  GlFunctions& gl_;
  GlResourceCache& cache_;
  MeshProgram meshProgs_[kVariantCount];
  GLuint skyProg_ = 0, particleProg_ = 0;
  GLuint emptyVao_ = 0, particleVao_ = 0, particleQuadVbo_ = 0;
  GlGrowingBuffer instances_, particles_;
  std::vector<float> objectData_, particleData_;
  GLuint objects_ = 0;
  int objectRows_ = 0, maxObjectRows_ = 0;
  size_t objectsInTexture_ = 0;  // this frame's objects in the texture: the first that fit, once uploaded
  bool textureUploaded_ = false;
  bool warnedFull_ = false;  // said once that a frame had more objects than the texture holds
  bool failed_[kVariantCount] = {};
  size_t trianglesSinceFlush_ = 0;
  int currentVariant_ = -1;
  const RenderFrame* frame_ = nullptr;
  int drawCalls_ = 0;
};

}  // namespace ff
