/*
 * Constructs sprites and checks their pixel data against their size.
 */
#include "engine/ui/Sprite.h"

namespace ff {

Sprite::Sprite(std::string n, int w, int h, std::vector<uint8_t> rgba)
    : name(std::move(n)), width(w < 0 ? 0 : w), height(h < 0 ? 0 : h), pixels(std::move(rgba)) {}

bool Sprite::PixelsValid() const {
  // Widening before multiplying avoids int overflow; a 2 by 3 sprite needs 24 bytes.
  return pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

std::shared_ptr<Sprite> Sprite::Make(std::string name, int width, int height, std::vector<uint8_t> rgba) {
  return std::make_shared<Sprite>(std::move(name), width, height, std::move(rgba));
}

}  // namespace ff
