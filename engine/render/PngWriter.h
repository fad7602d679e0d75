#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ff {

// Writes RGBA8 pixels (rows top to bottom) as an 8-bit RGBA PNG file. Returns false when the size is wrong
// or the file cannot be written.
class PngWriter {
 public:
  static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
  // The PNG bytes, for tests and in-memory use.
  static std::vector<uint8_t> Encode(int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace ff
