/*
 * Checks the PNG encoder by undoing its work with a small decoder built on zlib, so that encoding
 * and decoding must give back the same pixels. Encode answers unusable input with an empty result
 * and Write answers an unwritable path with false, and both are tested. The last test ties the two
 * together: the file on disk must hold exactly the bytes that Encode returns.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/render/PngWriter.h"

namespace ff {
namespace {

// PNG stores its numbers with the high byte first, so bytes 0, 0, 1, 2 read as 258. The casts come
// before the shifts because a plain byte would be promoted to int, where 0x89 << 24 doesn't fit.
uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Reads back what PngWriter writes (8-bit RGBA, filters none and up), checking every chunk's CRC.
bool Decode(const std::vector<uint8_t>& png, int& w, int& h, std::vector<uint8_t>& rgba) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || !std::equal(sig, sig + 8, png.begin())) return false;
  std::vector<uint8_t> idat;
  size_t p = 8;
  bool end = false;
  // A chunk has 12 bytes besides its data: length, type and CRC, four each. A file that runs out
  // before IEND leaves `end` false and is refused below.
  while (p + 12 <= png.size() && !end) {
    uint32_t len = Be32(&png[p]);
    if (p + 12 + len > png.size()) return false;
    std::string type(png.begin() + long(p + 4), png.begin() + long(p + 8));
    const uint8_t* data = &png[p + 8];
    // The CRC covers the type and the data but not the length, so it starts at p + 4 and runs for
    // len + 4 bytes.
    if (crc32(crc32(0, nullptr, 0), &png[p + 4], len + 4) != Be32(&png[p + 8 + len])) return false;
    if (type == "IHDR") {
      w = int(Be32(data)), h = int(Be32(data + 4));
      if (data[8] != 8 || data[9] != 6) return false;
    } else if (type == "IDAT") {
      // All IDAT chunks together form one zlib stream, so they are joined first and inflated once.
      idat.insert(idat.end(), data, data + len);
    } else if (type == "IEND") {
      end = true;
    }
    p += 12 + len;
  }
  if (!end) return false;
  size_t stride = size_t(w) * 4;
  // Each row has a filter byte in front of its pixels: a 7 by 5 picture has a stride of 28 and
  // inflates to 29 * 5 = 145 bytes.
  std::vector<uint8_t> raw((stride + 1) * size_t(h));
  uLongf rawLen = uLongf(raw.size());
  if (uncompress(raw.data(), &rawLen, idat.data(), uLong(idat.size())) != Z_OK || rawLen != raw.size())
    return false;
  rgba.assign(stride * size_t(h), 0);
  for (int y = 0; y < h; ++y) {
    uint8_t f = raw[(stride + 1) * size_t(y)];
    for (size_t i = 0; i < stride; ++i) {
      uint8_t v = raw[(stride + 1) * size_t(y) + 1 + i];
      // Filter 2 stores the difference from the byte above, modulo 256. In row 0 it falls through
      // to the refusal, as no row is above.
      if (f == 2 && y > 0) {
        v = uint8_t(v + rgba[stride * size_t(y - 1) + i]);
      } else if (f != 0) {
        return false;
      }
      rgba[stride * size_t(y) + i] = v;
    }
  }
  return true;
}

TEST(PngWriter, RoundTripsPixelsExactly) {
  const int w = 7, h = 5;  // odd sizes catch stride mistakes
  std::vector<uint8_t> px(size_t(w) * h * 4);
  // 37 is odd, so the 140 bytes are all different and a shifted or swapped byte shows up.
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 37 + 11);
  std::vector<uint8_t> png = PngWriter::Encode(w, h, px);
  int dw = 0, dh = 0;
  std::vector<uint8_t> back;
  ASSERT_TRUE(Decode(png, dw, dh, back));
  EXPECT_EQ(dw, w);
  EXPECT_EQ(dh, h);
  EXPECT_EQ(back, px);
}

TEST(PngWriter, RejectsBadSizesAndUnwritablePaths) {
  std::vector<uint8_t> four(4, 255);
  EXPECT_TRUE(PngWriter::Encode(2, 2, four).empty());  // too few bytes
  EXPECT_TRUE(PngWriter::Encode(0, 1, {}).empty());
  EXPECT_TRUE(PngWriter::Encode(-1, -4, four).empty());
  EXPECT_FALSE(PngWriter::Write(::testing::TempDir() + "/no/such/dir/x.png", 1, 1, four));
}

TEST(PngWriter, WritesTheFile) {
  std::string path = ::testing::TempDir() + "/pngwriter_test.png";
  std::vector<uint8_t> px = {255, 0, 0, 255};
  ASSERT_TRUE(PngWriter::Write(path, 1, 1, px));
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, PngWriter::Encode(1, 1, px));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace ff
