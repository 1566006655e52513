#include <gtest/gtest.h>

#include <cstring>

#include "platform/cpu/png.h"

namespace {

using platform::cpu::Adler32;
using platform::cpu::Crc32;
using platform::cpu::EncodePng;
using platform::cpu::Image;

uint32_t Big32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

TEST(Png, ChecksumsMatchTheirPublishedCheckValues) {
  const auto* digits = reinterpret_cast<const uint8_t*>("123456789");
  EXPECT_EQ(Crc32(digits, 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(digits + 4, 5, Crc32(digits, 4)), 0xCBF43926u);
  EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>("Wikipedia"), 9), 0x11E60398u);
}

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// Walks the chunks, checking each length and CRC against the file.
std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& png) {
  std::vector<Chunk> chunks;
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t length = Big32(&png[at]);
    EXPECT_LE(at + 12 + length, png.size());
    if (at + 12 + length > png.size()) break;
    const uint8_t* type = &png[at + 4];
    EXPECT_EQ(Big32(type + 4 + length), Crc32(type, 4 + length)) << std::string(type, type + 4);
    chunks.push_back({std::string(type, type + 4), {type + 4, type + 4 + length}});
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

// Undoes a zlib stream made of stored blocks, checking its header and Adler-32.
std::vector<uint8_t> Unstore(const std::vector<uint8_t>& zlib) {
  std::vector<uint8_t> out;
  if (zlib.size() < 6) {
    ADD_FAILURE() << "zlib stream too short";
    return out;
  }
  EXPECT_EQ(zlib[0] & 0x0F, 8);  // deflate
  EXPECT_EQ((zlib[0] << 8 | zlib[1]) % 31, 0);
  size_t at = 2;
  bool last = false;
  while (!last && at + 5 <= zlib.size()) {
    last = zlib[at] & 1;
    EXPECT_EQ(zlib[at] >> 1, 0) << "only stored blocks";
    const uint32_t length = zlib[at + 1] | zlib[at + 2] << 8;
    const uint32_t inverse = zlib[at + 3] | zlib[at + 4] << 8;
    EXPECT_EQ(length ^ 0xFFFF, inverse);
    at += 5;
    if (at + length > zlib.size()) break;
    out.insert(out.end(), zlib.begin() + ptrdiff_t(at), zlib.begin() + ptrdiff_t(at + length));
    at += length;
  }
  EXPECT_TRUE(last);
  EXPECT_EQ(at + 4, zlib.size());
  if (at + 4 <= zlib.size()) {
    EXPECT_EQ(Big32(&zlib[at]), Adler32(out.data(), out.size()));
  }
  return out;
}

TEST(Png, FileStructureAndScanlines) {
  // Wide enough that the scanlines need more than one stored block.
  Image image;
  image.width = 9000;
  image.height = 3;
  for (uint32_t i = 0; i < image.width * image.height; ++i)
    image.argb.push_back(i * 2654435761u);
  const std::vector<uint8_t> png = EncodePng(image);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(0, std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));

  const std::vector<Chunk> chunks = ReadChunks(png);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  ASSERT_EQ(chunks[0].data.size(), 13u);
  EXPECT_EQ(Big32(&chunks[0].data[0]), 9000u);
  EXPECT_EQ(Big32(&chunks[0].data[4]), 3u);
  EXPECT_EQ(std::vector<uint8_t>(chunks[0].data.begin() + 8, chunks[0].data.end()),
            (std::vector<uint8_t>{8, 6, 0, 0, 0}));
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  EXPECT_TRUE(chunks[2].data.empty());

  const std::vector<uint8_t> raw = Unstore(chunks[1].data);
  const size_t stride = 1 + size_t(image.width) * 4;
  ASSERT_EQ(raw.size(), stride * image.height);
  for (uint32_t y = 0; y < image.height; ++y) {
    EXPECT_EQ(raw[y * stride], 0) << "filter type of row " << y;
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint8_t* p = &raw[y * stride + 1 + size_t(x) * 4];
      const uint32_t argb = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      ASSERT_EQ(argb, image.argb[y * image.width + x]) << x << "," << y;
    }
  }
}

TEST(Png, NothingToEncode) {
  EXPECT_TRUE(EncodePng(Image{}).empty());
  Image mismatched;
  mismatched.width = mismatched.height = 2;
  mismatched.argb = {0};
  EXPECT_TRUE(EncodePng(mismatched).empty());
  EXPECT_FALSE(platform::cpu::WritePng("never-written.png", mismatched));
}

}  // namespace
