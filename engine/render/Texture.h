#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ResourceId.h"

namespace ff {

// RGBA8 pixels, rows top to bottom. Bump version after changing pixels so the GPU copy is refreshed.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
  uint32_t version = 0;
  bool smooth = true;  // linear filtering; false = nearest
  bool repeat = true;  // wrap mode for uv outside 0..1

  // Names this texture's GPU copy; a copied texture is a new one.
  uint64_t Id() const { return id_.Value(); }
  bool Valid() const { return width > 0 && height > 0 && pixels.size() == size_t(width) * height * 4; }
  // A two-colour checker, handy for ground tiles and tests.
  static std::shared_ptr<Texture> Checker(int size, int cells, uint32_t rgbaA, uint32_t rgbaB);

 private:
  ResourceId id_;
};

}  // namespace ff
