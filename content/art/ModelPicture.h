#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace ff {

class GameObject;
class Sprite;

// Paints a picture of a model: every visible mesh renderer under root, flat-shaded by one light, seen from a
// direction around it with an orthographic camera fitted to the model, on a transparent ground. It runs on
// the CPU, so it works the same with or without a window, and the picture shows exactly the meshes that the
// scene draws.
class ModelPicture {
 public:
  struct View {
    float yaw = 35;                            // degrees around the model's up axis, from its front
    float pitch = 18;                          // degrees above the horizon
    Vec3 lightDirection{-0.4f, -0.8f, 0.45f};  // the direction light travels, in the model's space
    Color ambient{0.45f, 0.47f, 0.5f, 1};
    int supersample = 3;   // samples per pixel along each axis
    float margin = 0.06f;  // of the picture's size on each side
  };

  // The model's triangles seen from the view, gathered from the scene; painting them needs no scene, so
  // several paintings can be made at once on other threads.
  struct Shot {
    struct Triangle {
      Vec3 p[3];  // camera space: x right, y up, z forward
      Color color;
    };
    std::vector<Triangle> triangles;
    View view;
  };

  static std::shared_ptr<Sprite> Render(GameObject& root, std::string name, int width, int height,
                                        const View& view);
  static Shot Take(GameObject& root, const View& view);
  // Rows painted at a time: the samples of one band are held in memory, 8 bytes each.
  static constexpr int kBandRows = 16;
  // RGBA pixels, width x height, row by row from the top. The band size changes only the memory used, not a
  // pixel.
  static std::vector<uint8_t> Paint(const Shot& shot, int width, int height, int bandRows = kBandRows);
  // The same pixels, read from the bake cache when the same shot was painted at that size before (and kept
  // there otherwise).
  static std::vector<uint8_t> PaintKept(const Shot& shot, int width, int height);
};

}  // namespace ff
