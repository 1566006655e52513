// DDS files: uncompressed bit-mask formats and DXT1/3/5, first mip level only.
// Every field that sizes a read is checked against the bytes actually present, in
// 64-bit arithmetic, before anything is read.
#include <bit>

#include "platform/image/image.h"

namespace platform::image {
namespace {

// Turns the bytes of a DDS file into 0xAARRGGBB texels, and writes such texels back out as a
// 32-bit masked file. DecodeDds validates the header, then passes the pixel data to DecodeBlocks
// when the DDPF_FOURCC flag is set and to DecodeMasked otherwise. Both depend on its having proved
// that a whole header is present and that neither dimension is zero. Each fills a local Image and
// moves it to the caller as its last step, so a failure leaves the caller's image alone.
constexpr size_t HEADER_OFFSET = 4;
constexpr size_t DATA_OFFSET = HEADER_OFFSET + 124;
// LoadTextureImage limits its read using DDS_HEADER_BYTES, so the two sizes must agree or the
// largest texture could be cut short.
static_assert(DATA_OFFSET == DDS_HEADER_BYTES);
constexpr uint32_t MAX_DIMENSION = MAX_TEXTURE_SIZE;

constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_WIDTH = 0x4;
constexpr uint32_t DDSD_PITCH = 0x8;
constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;
constexpr uint32_t DDSD_LINEARSIZE = 0x80000;

constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;

constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;

// The first character lands in the lowest byte, matching what Read32 gives for the same four bytes
// in a file: "DDS " is 0x20534444.
constexpr uint32_t FourCc(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

// Assembled byte by byte, so neither alignment nor the host's byte order matters. The caller
// guarantees four readable bytes.
uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t Read16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

bool Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

// Widens an n-bit channel value to 8 bits, rounding to the nearest level.
uint32_t Expand(uint32_t value, uint32_t bits) {
  // Wide channels keep their top eight bits; exactly eight pass through unchanged.
  if (bits >= 8) return value >> (bits - 8);
  // Zero bits would divide by zero here; Extract returns before that. For 5 bits, 16 becomes (4080
  // + 15) / 31 = 132, and 31 becomes 255.
  const uint32_t max = (1u << bits) - 1;
  return (value * 255 + max / 2) / max;
}

struct Channel {
  uint32_t shift = 0;
  uint32_t bits = 0;  // 0: the channel is absent
};

// A mask must be one run of set bits inside the pixel.
bool MakeChannel(uint32_t mask, uint32_t bitCount, Channel& channel) {
  channel = {};
  if (mask == 0) return true;
  // Shifting a 32-bit value by 32 is undefined, hence the test on bitCount first; a 32-bit pixel
  // has no bits outside it anyway.
  if (bitCount < 32 && (mask >> bitCount) != 0) return false;
  channel.shift = uint32_t(std::countr_zero(mask));
  // Mask 0x07E0 gives shift 5 and run 0x3F; 0x3F & 0x40 is 0, so it is accepted with 6 bits. A gap
  // such as 0x5 fails, since 0x5 & 0x6 is 4. A full 32-bit run wraps to 0 when incremented and
  // passes.
  const uint32_t run = mask >> channel.shift;
  if ((run & (run + 1)) != 0) return false;
  channel.bits = uint32_t(std::popcount(run));
  return true;
}

// The caller chooses what a missing channel reads as: DecodeMasked passes 0 for colour and 255 for
// alpha, so files without alpha come out opaque.
uint32_t Extract(uint32_t pixel, const Channel& channel, uint32_t absent) {
  if (channel.bits == 0) return absent;
  const uint32_t run = channel.bits == 32 ? 0xFFFFFFFFu : (1u << channel.bits) - 1;
  return Expand((pixel >> channel.shift) & run, channel.bits);
}

bool DecodeMasked(const uint8_t* file, size_t size, uint32_t width, uint32_t height, uint32_t flags,
                  uint32_t pitchField, const uint8_t* format, Image& out, std::string* error) {
  const uint32_t pfFlags = Read32(format + 4);
  const uint32_t bitCount = Read32(format + 12);
  if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return Fail(error, "unsupported bits per pixel");
  const bool luminance = (pfFlags & DDPF_LUMINANCE) != 0;
  // With neither RGB nor luminance flagged, the colour masks are ignored and the texels are black
  // with the file's alpha. For luminance only the red mask is read, and its value is later copied
  // to green and blue.
  const bool alphaOnly = (pfFlags & (DDPF_RGB | DDPF_LUMINANCE)) == 0;
  const bool hasAlpha = (pfFlags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) != 0;
  Channel red, green, blue, alpha;
  if (!MakeChannel(alphaOnly ? 0 : Read32(format + 16), bitCount, red) ||
      !MakeChannel(alphaOnly || luminance ? 0 : Read32(format + 20), bitCount, green) ||
      !MakeChannel(alphaOnly || luminance ? 0 : Read32(format + 24), bitCount, blue) ||
      !MakeChannel(hasAlpha ? Read32(format + 28) : 0, bitCount, alpha))
    return Fail(error, "bad channel mask");
  if (red.bits + green.bits + blue.bits + alpha.bits == 0) return Fail(error, "no channel masks");

  const uint32_t bytesPerPixel = bitCount / 8;
  const uint64_t rowBytes = uint64_t(width) * bytesPerPixel;
  uint64_t pitch = rowBytes;
  if (flags & DDSD_PITCH) {
    if (pitchField < rowBytes) return Fail(error, "pitch shorter than a row");
    pitch = pitchField;
  }
  // The last row need not carry its padding. Three 24-bit pixels at pitch 12 over two rows need 12
  // + 9 = 21 bytes. Both subtractions depend on DecodeDds: height is at least 1 and size at least
  // DATA_OFFSET.
  const uint64_t needed = pitch * (height - 1) + rowBytes;
  if (needed > size - DATA_OFFSET) return Fail(error, "pixel data truncated");

  Image image;
  image.width = width;
  image.height = height;
  image.argb.resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = file + DATA_OFFSET + pitch * y;
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = row + size_t(x) * bytesPerPixel;
      uint32_t pixel = 0;
      // Reads just the pixel's own bytes, lowest first; a four-byte read of a 24-bit pixel could
      // run past the end of the data.
      for (uint32_t i = 0; i < bytesPerPixel; ++i) pixel |= uint32_t(p[i]) << (8 * i);
      const uint32_t r = Extract(pixel, red, 0);
      const uint32_t g = luminance ? r : Extract(pixel, green, 0);
      const uint32_t b = luminance ? r : Extract(pixel, blue, 0);
      const uint32_t a = Extract(pixel, alpha, 255);
      image.argb[size_t(y) * width + x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  out = std::move(image);
  return true;
}

uint32_t Colour565(uint32_t c) {
  return 0xFF000000u | Expand(c >> 11, 5) << 16 | Expand((c >> 5) & 63, 6) << 8 | Expand(c & 31, 5);
}

// Weighted mean of each colour channel, rounded down, with alpha forced opaque: 255 and 0 at
// weights 2 and 1 give 170.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) {
  uint32_t result = 0xFF000000u;
  for (uint32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
    result |= ((ca * wa + cb * wb) / (wa + wb)) << shift;
  }
  return result;
}

// The 16 texels of one colour block; colour-only DXT1 blocks may use the
// three-colour mode with index 3 as transparent black.
void DecodeColourBlock(const uint8_t* block, bool allowTransparent, uint32_t texels[16]) {
  const uint32_t c0 = Read16(block), c1 = Read16(block + 2);
  uint32_t palette[4] = {Colour565(c0), Colour565(c1), 0, 0};
  // The raw 16-bit values are compared, not the expanded colours, and their order selects the
  // mode. Equal values take the three-colour mode if it is allowed.
  if (c0 > c1 || !allowTransparent) {
    palette[2] = Mix(palette[0], palette[1], 2, 1);
    palette[3] = Mix(palette[0], palette[1], 1, 2);
  } else {
    palette[2] = Mix(palette[0], palette[1], 1, 1);
    palette[3] = 0;
  }
  // Two bits per texel, row by row, with the first texel in the lowest bits.
  const uint32_t indices = Read32(block + 4);
  for (uint32_t i = 0; i < 16; ++i) texels[i] = palette[(indices >> (2 * i)) & 3];
}

void ApplyExplicitAlpha(const uint8_t* block, uint32_t texels[16]) {
  for (uint32_t i = 0; i < 16; ++i) {
    // Two texels share a byte, the even one in the low half. Multiplying by 17 spreads 0-15 evenly
    // over 0-255: 8 becomes 136.
    const uint32_t a = (block[i / 2] >> (4 * (i & 1))) & 15;
    texels[i] = (texels[i] & 0x00FFFFFFu) | (a * 17) << 24;
  }
}

void ApplyInterpolatedAlpha(const uint8_t* block, uint32_t texels[16]) {
  const uint32_t a0 = block[0], a1 = block[1];
  uint32_t alphas[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
  // A larger first value gives six steps between the ends, the last overwriting the preset 255:
  // from 255 to 0, index 2 is 1530 / 7 = 218. Otherwise there are four steps, and indices 6 and 7
  // keep their preset 0 and 255.
  if (a0 > a1) {
    for (uint32_t k = 1; k < 7; ++k) alphas[k + 1] = ((7 - k) * a0 + k * a1) / 7;
  } else {
    for (uint32_t k = 1; k < 5; ++k) alphas[k + 1] = ((5 - k) * a0 + k * a1) / 5;
  }
  // The 16 three-bit indices fill 48 bits and straddle byte boundaries, so all six bytes are
  // gathered before any is extracted.
  uint64_t bits = 0;
  for (uint32_t i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t a = alphas[(bits >> (3 * i)) & 7];
    texels[i] = (texels[i] & 0x00FFFFFFu) | a << 24;
  }
}

bool DecodeBlocks(const uint8_t* file, size_t size, uint32_t width, uint32_t height, uint32_t flags,
                  uint32_t linearSize, uint32_t fourCc, Image& out, std::string* error) {
  const uint32_t blockBytes = fourCc == FourCc('D', 'X', 'T', '1') ? 8 : 16;
  // Partial blocks are stored whole, so sizes round up: a 5x5 DXT1 image takes 2 x 2 blocks, 32
  // bytes.
  const uint64_t blocksWide = (uint64_t(width) + 3) / 4;
  const uint64_t blocksHigh = (uint64_t(height) + 3) / 4;
  const uint64_t needed = blocksWide * blocksHigh * blockBytes;
  // A linear size of zero counts as not given; the check against the real data below still
  // applies.
  if ((flags & DDSD_LINEARSIZE) && linearSize != 0 && linearSize < needed)
    return Fail(error, "linear size shorter than the blocks");
  if (needed > size - DATA_OFFSET) return Fail(error, "block data truncated");

  Image image;
  image.width = width;
  image.height = height;
  image.argb.resize(size_t(width) * height);
  const uint8_t* block = file + DATA_OFFSET;
  for (uint64_t by = 0; by < blocksHigh; ++by) {
    for (uint64_t bx = 0; bx < blocksWide; ++bx, block += blockBytes) {
      uint32_t texels[16];
      if (blockBytes == 8) {
        DecodeColourBlock(block, true, texels);
      } else {
        // The colour half follows the eight alpha bytes. It must be decoded first, because the
        // alpha functions replace only the top byte of texels already there.
        DecodeColourBlock(block + 8, false, texels);
        if (fourCc == FourCc('D', 'X', 'T', '3'))
          ApplyExplicitAlpha(block, texels);
        else
          ApplyInterpolatedAlpha(block, texels);
      }
      for (uint32_t i = 0; i < 16; ++i) {
        const uint64_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
        // Drops the padding texels of right and bottom edge blocks, which would otherwise land in
        // the next row or past the end.
        if (x < width && y < height) image.argb[size_t(y * width + x)] = texels[i];
      }
    }
  }
  out = std::move(image);
  return true;
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

}  // namespace

bool DecodeDds(const uint8_t* data, size_t size, Image& out, std::string* error) {
  // Comes before any read: the header fields used all lie within these 128 bytes, and the decoders
  // subtract DATA_OFFSET from size without a check of their own.
  if (data == nullptr || size < DATA_OFFSET) return Fail(error, "file shorter than a DDS header");
  if (Read32(data) != FourCc('D', 'D', 'S', ' ')) return Fail(error, "not a DDS file");
  const uint8_t* header = data + HEADER_OFFSET;
  if (Read32(header) != 124) return Fail(error, "bad header size");
  const uint32_t flags = Read32(header + 4);
  if ((flags & (DDSD_HEIGHT | DDSD_WIDTH)) != (DDSD_HEIGHT | DDSD_WIDTH))
    return Fail(error, "header gives no dimensions");
  // Height precedes width in the header; EncodeDdsArgb writes them in the same order.
  const uint32_t height = Read32(header + 8);
  const uint32_t width = Read32(header + 12);
  if (width == 0 || height == 0) return Fail(error, "empty image");
  if (width > MAX_DIMENSION || height > MAX_DIMENSION) return Fail(error, "image too large");
  const uint32_t pitchOrLinearSize = Read32(header + 16);
  const uint8_t* format = header + 72;
  if (Read32(format) != 32) return Fail(error, "bad pixel format size");
  const uint32_t pfFlags = Read32(format + 4);
  // This flag wins over any mask flags set beside it.
  if (pfFlags & DDPF_FOURCC) {
    const uint32_t fourCc = Read32(format + 8);
    if (fourCc != FourCc('D', 'X', 'T', '1') && fourCc != FourCc('D', 'X', 'T', '3') &&
        fourCc != FourCc('D', 'X', 'T', '5'))
      return Fail(error, "unsupported compressed format");
    return DecodeBlocks(data, size, width, height, flags, pitchOrLinearSize, fourCc, out, error);
  }
  if ((pfFlags & (DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHA)) == 0)
    return Fail(error, "unsupported pixel format");
  return DecodeMasked(data, size, width, height, flags, pitchOrLinearSize, format, out, error);
}

// Returns no bytes for an image that is empty, too large or whose texel count does not match its
// size. DecodeDds reads the result back to the same texels.
std::vector<uint8_t> EncodeDdsArgb(const Image& image) {
  if (image.width == 0 || image.height == 0 || image.width > MAX_DIMENSION ||
      image.height > MAX_DIMENSION || image.argb.size() != size_t(image.width) * image.height)
    return {};
  std::vector<uint8_t> bytes(DATA_OFFSET + image.argb.size() * 4, 0);
  Put32(bytes, 0, FourCc('D', 'D', 'S', ' '));
  Put32(bytes, HEADER_OFFSET, 124);
  Put32(bytes, HEADER_OFFSET + 4,
        DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT);
  Put32(bytes, HEADER_OFFSET + 8, image.height);
  Put32(bytes, HEADER_OFFSET + 12, image.width);
  Put32(bytes, HEADER_OFFSET + 16, image.width * 4);
  const size_t format = HEADER_OFFSET + 72;
  Put32(bytes, format, 32);
  // Without DDPF_ALPHAPIXELS, DecodeMasked would ignore the alpha mask and read every texel as
  // opaque.
  Put32(bytes, format + 4, DDPF_RGB | DDPF_ALPHAPIXELS);
  Put32(bytes, format + 12, 32);
  Put32(bytes, format + 16, 0x00FF0000);
  Put32(bytes, format + 20, 0x0000FF00);
  Put32(bytes, format + 24, 0x000000FF);
  Put32(bytes, format + 28, 0xFF000000);
  Put32(bytes, HEADER_OFFSET + 104, DDSCAPS_TEXTURE);
  // The masks above match the layout of an argb word, so each texel is stored whole, lowest byte
  // first.
  for (size_t i = 0; i < image.argb.size(); ++i) Put32(bytes, DATA_OFFSET + 4 * i, image.argb[i]);
  return bytes;
}

}  // namespace platform::image
