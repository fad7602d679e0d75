#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ResourceId.h"

namespace ff {

// A picture for UI images. Pixels are RGBA8, row by row from the top; an empty pixel list draws as a plain
// rectangle of the image's colour. The renderer uploads the pixels once per version: bump the version after
// changing them in place.
class Sprite {
 public:
  Sprite() = default;
  Sprite(std::string name, int width, int height, std::vector<uint8_t> rgba = {});

  std::string name;
  int width = 0;  // natural size in reference pixels
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, or empty
  // Insets in pixels that stay unscaled when the sprite is stretched (nine-slice): left, top, right, bottom.
  int sliceLeft = 0, sliceTop = 0, sliceRight = 0, sliceBottom = 0;
  // Where the picture has ink, so the renderer can leave out the clear rest: anywhere (Box), inside the disc
  // that fills the square picture (Disc), or in that disc outside a hole of inkHole of its radius (Ring).
  // Texels outside must be clear.
  enum class Ink { Box, Disc, Ring };
  Ink ink = Ink::Box;
  float inkHole = 0;
  // A picture still to be painted: it holds no pixels and draws nothing, as a clear picture would, until
  // its pixels are put in.
  bool awaitingPixels = false;

  // Names this sprite's GPU copy; a copied sprite is a new one.
  uint64_t Id() const { return id_.Value(); }
  uint64_t Version() const { return version_; }
  void MarkChanged() { ++version_; }
  bool HasPixels() const { return !pixels.empty(); }
  // True when the pixel list holds exactly width * height * 4 bytes.
  bool PixelsValid() const;

  static std::shared_ptr<Sprite> Make(std::string name, int width, int height,
                                      std::vector<uint8_t> rgba = {});

 private:
  ResourceId id_;
  uint64_t version_ = 1;
};

}  // namespace ff
