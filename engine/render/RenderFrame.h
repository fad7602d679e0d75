#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/render/Mat4.h"
#include "engine/render/RenderQuality.h"

namespace ff {

class Mesh;
class Material;
struct UIDrawItem;

// One mesh to draw: the backend groups equal (mesh, material) pairs into instanced calls.
struct MeshDraw {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Mat4 model;           // affine: its bottom row is 0 0 0 1
  float viewDepth = 0;  // distance along the view axis, for sorting transparent draws back to front
  float radius = 0;     // of the bounding sphere in world units
};

struct ParticleDraw {
  Vec3 position;
  float size = 0.1f;
  Color color;
  bool disc = false;
};

// Everything a backend needs to draw one frame, gathered from the scene by Renderer (after culling).
struct RenderFrame {
  int width = 0, height = 0;  // drawable size in pixels
  Mat4 view, projection;
  Vec3 cameraPosition;
  bool hasCamera = false;
  Color clearColor;
  bool hasSky = false;
  Color skyTop, skyHorizon, skyBottom;
  Color ambient;
  Vec3 lightDirection = Vec3(0, -1, 0);  // the direction light travels
  Color lightColor;                      // colour times intensity; black when the scene has no light
  bool fog = false;
  Color fogColor;
  float fogStart = 0, fogEnd = 0, fogDensity = 0;

  std::vector<MeshDraw> opaque;
  std::vector<MeshDraw> transparent;  // sorted back to front
  std::vector<ParticleDraw> particles;
  const std::vector<UIDrawItem>* ui = nullptr;  // the UI pass, in draw order, window pixels
  // Share of width and height the 3D picture is drawn at before it is stretched over the window.
  float renderScale = 1;
  bool smoothUpscale = true;  // how that stretch filters
  // How the 3D picture's edges are smoothed (the UI is drawn after, untouched).
  RenderQuality::AntiAliasing antiAliasing = RenderQuality::AntiAliasing::None;
  int multisamples = 4;

  // Renderers considered / dropped by culling this frame.
  int considered = 0;
  int culled = 0;
};

}  // namespace ff
