/*
 * Turns RGBA pixels into the bytes of a PNG file and stores them on disk. Encode filters the rows,
 * compresses them with zlib and wraps the result in three chunks through Chunk and Put32; Write
 * saves what Encode returns. An empty vector is Encode's only failure signal, and Write passes it
 * on as false without opening the file.
 */
#include "engine/render/PngWriter.h"

#include <zlib.h>

#include <cstdio>

namespace ff {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// The length field counts the data alone, while the checksum also covers the four type bytes,
// hence start is taken after the length is written.
void Chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t len) {
  Put32(out, uint32_t(len));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (len) out.insert(out.end(), data, data + len);
  uLong crc = crc32(0L, out.data() + start, uInt(len + 4));
  Put32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> PngWriter::Encode(int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return {};
  size_t stride = size_t(width) * 4;
  // Each row gets the "up" filter (difference to the row above), which shrinks flat-shaded frames a lot.
  std::vector<uint8_t> raw((stride + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    uint8_t* dst = &raw[(stride + 1) * size_t(y)];
    const uint8_t* row = &rgba[stride * size_t(y)];
    dst[0] = y == 0 ? 0 : 2;
    if (y == 0) {
      for (size_t i = 0; i < stride; ++i) dst[1 + i] = row[i];
    } else {
      const uint8_t* up = row - stride;
      // The difference wraps modulo 256, and a decoder's addition wraps back: 5 below 250 is
      // stored as 11, and 250 + 11 gives 5 again.
      for (size_t i = 0; i < stride; ++i) dst[1 + i] = uint8_t(row[i] - up[i]);
    }
  }
  // zlen goes in as the buffer's worst-case size and comes back as the bytes used, so z is cut
  // down afterwards.
  uLongf zlen = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(zlen);
  if (compress2(z.data(), &zlen, raw.data(), uLong(raw.size()), 3) != Z_OK) return {};
  z.resize(zlen);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t ihdr[13];
  ihdr[0] = uint8_t(width >> 24), ihdr[1] = uint8_t(width >> 16), ihdr[2] = uint8_t(width >> 8),
  ihdr[3] = uint8_t(width);
  ihdr[4] = uint8_t(height >> 24), ihdr[5] = uint8_t(height >> 16), ihdr[6] = uint8_t(height >> 8);
  ihdr[7] = uint8_t(height);
  ihdr[8] = 8;   // bit depth
  ihdr[9] = 6;   // RGBA
  ihdr[10] = 0;  // deflate
  ihdr[11] = 0;  // adaptive filtering
  ihdr[12] = 0;  // no interlace
  Chunk(out, "IHDR", ihdr, sizeof ihdr);
  Chunk(out, "IDAT", z.data(), z.size());
  Chunk(out, "IEND", nullptr, 0);
  return out;
}

bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> png = Encode(width, height, rgba);
  if (png.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Closing flushes buffered bytes, so a full disk may show only here; fclose comes first in the
  // expression so that it runs even after a short write.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace ff
