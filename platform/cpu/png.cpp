// PNG output without a compression library: the zlib stream holds stored blocks only,
// which every PNG reader accepts. Files are large, but they are only for people to view.
#include "platform/cpu/png.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace platform::cpu {
namespace {

// A stored deflate block gives its length in 16 bits, so this is the most one block can carry.
constexpr size_t MAX_STORED_BLOCK = 65535;

// Entry n is the CRC remainder of byte n after eight shifts, low bit first, which lets Crc32 take
// a whole byte at a time.
std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void PutBig32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
}

// The length counts the data alone, while the CRC covers type and data; typeAt is therefore taken
// after the length is written.
void PutChunk(std::vector<uint8_t>& png, const char type[4], const std::vector<uint8_t>& data) {
  PutBig32(png, uint32_t(data.size()));
  const size_t typeAt = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBig32(png, Crc32(png.data() + typeAt, png.size() - typeAt));
}

}  // namespace

// Inverting on entry and exit lets a call continue an earlier one: pass the previous result as
// crc.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 255] ^ (crc >> 8);
  return ~crc;
}

uint32_t Adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half of the
    // result.
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

std::vector<uint8_t> EncodePng(const Image& image) {
  if (image.width == 0 || image.height == 0 ||
      image.argb.size() != size_t(image.width) * image.height)
    return {};

  // Scanlines with filter type 0, texels as R, G, B, A bytes.
  std::vector<uint8_t> raw;
  raw.reserve(size_t(image.height) * (1 + size_t(image.width) * 4));
  for (uint32_t y = 0; y < image.height; ++y) {
    raw.push_back(0);
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t t = image.argb[size_t(y) * image.width + x];
      raw.insert(raw.end(), {uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t), uint8_t(t >> 24)});
    }
  }

  // The zlib header must be a multiple of 31 when read as one big-endian number: 0x7801 is 31 *
  // 991.
  std::vector<uint8_t> zlib = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t length = std::min(MAX_STORED_BLOCK, raw.size() - at);
    const bool last = at + length == raw.size();
    // Bit 0 marks the final block and the zero type bits mean stored. The length and its
    // complement follow, low byte first, unlike PutBig32. 70000 raw bytes become blocks of 65535
    // and 4465.
    zlib.push_back(last ? 1 : 0);
    zlib.insert(zlib.end(), {uint8_t(length), uint8_t(length >> 8), uint8_t(~length),
                             uint8_t(~length >> 8)});
    zlib.insert(zlib.end(), raw.begin() + ptrdiff_t(at), raw.begin() + ptrdiff_t(at + length));
    at += length;
  } while (at < raw.size());
  // The checksum is of the raw scanlines, not of the blocks around them.
  PutBig32(zlib, Adler32(raw.data(), raw.size()));

  std::vector<uint8_t> header;
  PutBig32(header, image.width);
  PutBig32(header, image.height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // depth, RGBA, deflate, no filter, no interlace

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", {});
  return png;
}

bool WritePng(const char* path, const Image& image) {
  const std::vector<uint8_t> png = EncodePng(image);
  if (png.empty()) return false;
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose comes first so that the file is closed even after a short write, and a failed final
  // flush counts as failure.
  return std::fclose(file) == 0 && written;
}

}  // namespace platform::cpu
