/*
 * Checks DecodeDds and EncodeDdsArgb against DDS files built in memory, so no test needs a file on
 * disk. A DdsHeader holds the fields a test wants to change, MakeDds serialises it and appends the
 * texel data, and Decode passes the bytes to the decoder. Pixels supplies raw uncompressed texels,
 * while ColourBlock and CompressedFile supply block-compressed ones. Expected values are written
 * out as 0xAARRGGBB words, or worked out from the block format, instead of being taken from the
 * encoder. Tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/image/image.h"

namespace {

using platform::image::DecodeDds;
using platform::image::EncodeDdsArgb;
using platform::image::Image;

// The fields of a DDS header that tests vary; defaults describe a valid file.
struct DdsHeader {
  uint32_t magic = 0x20534444;  // "DDS "
  uint32_t size = 124;
  // The 0x1000 bit marks the pixel format as present. Neither 0x8 (pitch) nor 0x80000 (linear
  // size) is set, so the zero in pitchOrLinearSize makes no claim about the data; a test that
  // wants the field read must set one of them.
  uint32_t flags = 0x1007;  // caps, height, width
  uint32_t height = 1;
  uint32_t width = 1;
  uint32_t pitchOrLinearSize = 0;
  uint32_t formatSize = 32;
  uint32_t formatFlags = 0x40;  // RGB
  uint32_t fourCc = 0;
  uint32_t bitCount = 32;
  // The zero alpha mask makes the default an X8R8G8B8 file, whose texels decode as opaque whatever
  // their top byte holds.
  uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};  // R, G, B, A
};

// Writes the low byte first whatever the host's byte order: 0x1007 at offset 8 becomes 07 10 00
// 00. The vector must already reach at + 4, as nothing here grows it.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
}

// The texels start at 128: four bytes of magic and the 124-byte header. Offsets here count from
// the start of the file, so they are four more than offsets within the header. The data is not
// compared with the width, height or format, which is what lets tests build files that are cut
// short.
std::vector<uint8_t> MakeDds(const DdsHeader& h, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes(128 + data.size(), 0);
  Put32(bytes, 0, h.magic);
  Put32(bytes, 4, h.size);
  Put32(bytes, 8, h.flags);
  Put32(bytes, 12, h.height);
  Put32(bytes, 16, h.width);
  Put32(bytes, 20, h.pitchOrLinearSize);
  Put32(bytes, 76, h.formatSize);
  Put32(bytes, 80, h.formatFlags);
  Put32(bytes, 84, h.fourCc);
  Put32(bytes, 88, h.bitCount);
  for (size_t i = 0; i < 4; ++i) Put32(bytes, 92 + 4 * i, h.masks[i]);
  // The texture bit of the caps field, the same in every file built here.
  Put32(bytes, 108, 0x1000);
  std::copy(data.begin(), data.end(), bytes.begin() + 128);
  return bytes;
}

// Little-endian pixels of the given byte width.
std::vector<uint8_t> Pixels(uint32_t bytesPerPixel, std::initializer_list<uint32_t> values) {
  // Bytes above the given width are dropped: with 3 bytes per pixel, 0x102030 gives 30 20 10.
  // There is no padding between values, so a test with a pitch has to supply its own.
  std::vector<uint8_t> data;
  for (uint32_t v : values)
    for (uint32_t i = 0; i < bytesPerPixel; ++i) data.push_back(uint8_t(v >> (8 * i)));
  return data;
}

bool Decode(const std::vector<uint8_t>& file, Image& image, std::string* error = nullptr) {
  return DecodeDds(file.data(), file.size(), image, error);
}

// The six texels differ in every channel or in alpha, so swapped channels, swapped rows or a lost
// alpha would all break the comparison. Fully and partly transparent texels must keep their exact
// values.
TEST(Dds, EncodedArgbDecodesToTheSameImage) {
  Image original;
  original.width = 3;
  original.height = 2;
  original.argb = {0xFF000000, 0x00000000, 0x80FF8040, 0xFFFFFFFF, 0x12345678, 0x7F010203};
  const std::vector<uint8_t> file = EncodeDdsArgb(original);
  ASSERT_EQ(file.size(), 128u + 6 * 4);
  uint32_t pitch;
  std::memcpy(&pitch, file.data() + 20, 4);
  // Three texels of four bytes each, with no padding after the row.
  EXPECT_EQ(pitch, 12u);
  Image decoded;
  std::string error;
  ASSERT_TRUE(Decode(file, decoded, &error)) << error;
  EXPECT_EQ(decoded.width, 3u);
  EXPECT_EQ(decoded.height, 2u);
  EXPECT_EQ(decoded.argb, original.argb);
}

// Pins the exact bytes, which a round trip cannot do: an encoder and a decoder that shared the
// same mistake would still agree with each other.
TEST(Dds, EncoderWritesAnA8R8G8B8HeaderAndBgraTexels) {
  Image image;
  image.width = 3;
  image.height = 2;
  image.argb = {0x80FF8040, 0x01020304, 0, 0, 0, 0xFFFFFFFF};
  const std::vector<uint8_t> file = EncodeDdsArgb(image);
  ASSERT_EQ(file.size(), 128u + 6 * 4);

  std::vector<uint8_t> header(128, 0);  // every field not listed is zero
  Put32(header, 0, 0x20534444);         // "DDS "
  Put32(header, 4, 124);                // header size
  Put32(header, 8, 0x100F);             // caps, height, width, pitch, pixel format
  Put32(header, 12, 2);                 // height
  Put32(header, 16, 3);                 // width
  Put32(header, 20, 12);                // pitch: bytes per row
  Put32(header, 76, 32);                // pixel format size
  Put32(header, 80, 0x41);              // RGB with alpha
  Put32(header, 88, 32);                // bits per texel
  Put32(header, 92, 0x00FF0000);        // red, green, blue and alpha masks
  Put32(header, 96, 0x0000FF00);
  Put32(header, 100, 0x000000FF);
  Put32(header, 104, 0xFF000000);
  Put32(header, 108, 0x1000);  // a plain texture
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 128), header);
  // The first two texels. 0x80FF8040 is stored low byte first as 40 80 FF 80, that is blue, green,
  // red, alpha.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 128, file.begin() + 136),
            (std::vector<uint8_t>{0x40, 0x80, 0xFF, 0x80, 0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// Three texels cannot fill 2x2, and a default Image has nothing to encode. The encoder reports
// both by returning an empty vector, so callers have to test for that before using the bytes.
TEST(Dds, EncoderRefusesAnInconsistentImage) {
  Image image;
  image.width = 2;
  image.height = 2;
  image.argb = {1, 2, 3};
  EXPECT_TRUE(EncodeDdsArgb(image).empty());
  EXPECT_TRUE(EncodeDdsArgb(Image{}).empty());
}

// One uncompressed layout. The masks are in the order red, green, blue, alpha; pixels are raw
// values as wide as bitCount, and expected holds the 0xAARRGGBB result for each of them.
struct MaskCase {
  const char* name;
  uint32_t formatFlags;
  uint32_t bitCount;
  uint32_t masks[4];
  std::vector<uint32_t> pixels;
  std::vector<uint32_t> expected;
};

TEST(Dds, UncompressedFormatsDecodeToArgb) {
  // Narrow channels are widened to the full 0 to 255 range. For R5G6B5, 0x8410 holds red 16, green
  // 32 and blue 16: 16 of 31 becomes 0x84 and 32 of 63 becomes 0x82, giving 0xFF848284. Four-bit
  // channels repeat their digit, so 0x8F21 becomes 0x88FF2211. With the luminance flag 0x20000,
  // the red mask alone feeds all three colours.
  const MaskCase cases[] = {
      {"A8R8G8B8",
       0x41,
       32,
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       {0x80102030, 0x00FFFFFF},
       {0x80102030, 0x00FFFFFF}},
      {"X8R8G8B8 ignores the unused byte",
       0x40,
       32,
       {0xFF0000, 0xFF00, 0xFF, 0},
       {0x00102030, 0x55ABCDEF},
       {0xFF102030, 0xFFABCDEF}},
      {"A8B8G8R8", 0x41, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {0x40302010}, {0x40102030}},
      {"R8G8B8",
       0x40,
       24,
       {0xFF0000, 0xFF00, 0xFF, 0},
       {0x102030, 0xFFFFFF},
       {0xFF102030, 0xFFFFFFFF}},
      {"R5G6B5",
       0x40,
       16,
       {0xF800, 0x07E0, 0x001F, 0},
       {0xF800, 0x07E0, 0x001F, 0x8410, 0x0000},
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284, 0xFF000000}},
      {"X1R5G5B5",
       0x40,
       16,
       {0x7C00, 0x03E0, 0x001F, 0},
       {0x7C00, 0x801F, 0x0421},
       {0xFFFF0000, 0xFF0000FF, 0xFF080808}},
      {"A1R5G5B5",
       0x41,
       16,
       {0x7C00, 0x03E0, 0x001F, 0x8000},
       {0x7C00, 0x83E0},
       {0x00FF0000, 0xFF00FF00}},
      {"A4R4G4B4",
       0x41,
       16,
       {0x0F00, 0x00F0, 0x000F, 0xF000},
       {0x8F21, 0xF000},
       {0x88FF2211, 0xFF000000}},
      {"L8", 0x20000, 8, {0xFF, 0, 0, 0}, {0x7F}, {0xFF7F7F7F}},
      {"A8L8", 0x20001, 16, {0x00FF, 0, 0, 0xFF00}, {0x4020}, {0x40202020}},
      // Channels without a mask are 0; only a missing alpha is opaque.
      {"A8 is black with alpha",
       0x2,
       8,
       {0, 0, 0, 0xFF},
       {0x80, 0x00, 0xFF},
       {0x80000000, 0x00000000, 0xFF000000}},
      {"A8 ignores stray colour masks", 0x2, 8, {0xFF, 0xFF, 0xFF, 0xFF}, {0x80}, {0x80000000}},
      {"G8B8 has no red",
       0x40,
       16,
       {0, 0xFF00, 0x00FF, 0},
       {0x1234, 0xFFFF},
       {0xFF001234, 0xFF00FFFF}},
      {"R8B8 has no green", 0x40, 16, {0xFF00, 0, 0x00FF, 0}, {0x1234}, {0xFF120034}},
      {"R8G8 has no blue", 0x40, 16, {0xFF00, 0x00FF, 0, 0}, {0x1234}, {0xFF123400}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    DdsHeader h;
    // Each case is a single row with one texel per value, so a row's length follows from the width
    // and bit count without a pitch.
    h.width = uint32_t(c.pixels.size());
    h.formatFlags = c.formatFlags;
    h.bitCount = c.bitCount;
    std::memcpy(h.masks, c.masks, sizeof h.masks);
    std::vector<uint8_t> data;
    for (uint32_t p : c.pixels) {
      // Two R8G8B8 texels come to 6 bytes here, not rounded up to 8, so the decoder has to accept
      // tightly packed rows when no pitch is given.
      const std::vector<uint8_t> one = Pixels(c.bitCount / 8, {p});
      data.insert(data.end(), one.begin(), one.end());
    }
    Image image;
    std::string error;
    ASSERT_TRUE(Decode(MakeDds(h, data), image, &error)) << error;
    EXPECT_EQ(image.argb, c.expected);
  }
}

TEST(Dds, RowsFollowThePitchTopRowFirst) {
  DdsHeader h;
  // Without this bit the pitch below would not count, and the padding word would be taken for the
  // second row.
  h.flags |= 0x8;
  h.width = 1;
  h.height = 2;
  h.pitchOrLinearSize = 8;  // 4 bytes of padding after each row
  h.bitCount = 32;
  // Row 0 is at byte 0 and row 1 at byte 8, with 0xDEADBEEF as the padding between them. The data
  // ends after 12 bytes, so the last row must be accepted without its own padding.
  const std::vector<uint8_t> data = Pixels(4, {0x00AA0000, 0xDEADBEEF, 0x000000BB});
  Image image;
  ASSERT_TRUE(Decode(MakeDds(h, data), image));
  EXPECT_EQ(image.argb, (std::vector<uint32_t>{0xFFAA0000, 0xFF0000BB}));
}

// Builds a one-block compressed file.
std::vector<uint8_t> CompressedFile(const char* fourCc, uint32_t width, uint32_t height,
                                    const std::vector<uint8_t>& blocks) {
  // The blocks are appended as given, so callers may pass several, or too few on purpose. They go
  // left to right, then down, 8 bytes each for DXT1 and 16 for DXT3 and DXT5.
  DdsHeader h;
  h.width = width;
  h.height = height;
  // Says that the format is named by the four-cc, so the bit count and masks are cleared below.
  h.formatFlags = 0x4;
  // Copies the four letters without the terminating zero. On a little-endian host, Put32 then
  // writes them to the file in reading order.
  std::memcpy(&h.fourCc, fourCc, 4);
  h.bitCount = 0;
  std::memset(h.masks, 0, sizeof h.masks);
  return MakeDds(h, blocks);
}

// Colour block: c0, c1 (R5G6B5), then 2-bit indices, texel 0 in the low bits.
std::vector<uint8_t> ColourBlock(uint16_t c0, uint16_t c1, uint32_t indices) {
  return {uint8_t(c0),
          uint8_t(c0 >> 8),
          uint8_t(c1),
          uint8_t(c1 >> 8),
          uint8_t(indices),
          uint8_t(indices >> 8),
          uint8_t(indices >> 16),
          uint8_t(indices >> 24)};
}

// Row of texel indices 0,1,2,3 repeated on every row.
constexpr uint32_t EACH_INDEX_PER_ROW = 0xE4E4E4E4;

// 0xE4 is 11 10 01 00 in binary, so read from the low bits a row uses indices 0, 1, 2, 3. As c0 is
// greater than c1, indices 2 and 3 are blends: two thirds of white is 170 (0xAA) and one third is
// 85 (0x55).
TEST(Dds, Dxt1FourColourBlock) {
  Image image;
  ASSERT_TRUE(
      Decode(CompressedFile("DXT1", 4, 4, ColourBlock(0xFFFF, 0x0000, EACH_INDEX_PER_ROW)), image));
  ASSERT_EQ(image.argb.size(), 16u);
  const uint32_t row[4] = {0xFFFFFFFF, 0xFF000000, 0xFFAAAAAA, 0xFF555555};
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(image.argb[i], row[i % 4]) << i;
}

TEST(Dds, Dxt1ThreeColourModeHasTransparentBlack) {
  // c0 <= c1: index 2 is the midpoint, index 3 transparent black.
  Image image;
  ASSERT_TRUE(
      Decode(CompressedFile("DXT1", 4, 4, ColourBlock(0x001F, 0xF800, EACH_INDEX_PER_ROW)), image));
  // The midpoint of blue and red has 255 / 2 in each of the two channels, rounded down to 0x7F.
  // Index 3 has zero alpha as well as zero colour, unlike the opaque black 0xFF000000.
  const uint32_t row[4] = {0xFF0000FF, 0xFFFF0000, 0xFF7F007F, 0x00000000};
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(image.argb[i], row[i % 4]) << i;
}

TEST(Dds, Dxt1SizeNotAMultipleOfFour) {
  // 5×3: two blocks across, one down; the second block's column 0 is image column 4.
  std::vector<uint8_t> blocks = ColourBlock(0xF800, 0xF800, 0);  // all red
  // Every index is 1, which picks c1, blue. Green in the result would mean that c0 was read
  // instead.
  const std::vector<uint8_t> second = ColourBlock(0x07E0, 0x001F, 0x55555555);
  blocks.insert(blocks.end(), second.begin(), second.end());
  Image image;
  ASSERT_TRUE(Decode(CompressedFile("DXT1", 5, 3, blocks), image));
  ASSERT_EQ(image.width, 5u);
  ASSERT_EQ(image.height, 3u);
  ASSERT_EQ(image.argb.size(), 15u);
  for (uint32_t y = 0; y < 3; ++y) {
    // Decoded rows are 5 texels long, not the 8 that two blocks cover: the second block's columns
    // 1 to 3 and the fourth row of both blocks are dropped.
    for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(image.argb[y * 5 + x], 0xFFFF0000u);
    EXPECT_EQ(image.argb[y * 5 + 4], 0xFF0000FFu);  // index 1 of the second block
  }
}

TEST(Dds, Dxt3ExplicitAlpha) {
  // Alpha nibbles 0..15 in texel order; colour white (4-colour mode even when c0 <= c1).
  std::vector<uint8_t> block;
  // The earlier texel sits in the low nibble: for i = 3 the byte is 6 | 7 << 4, or 0x76.
  for (uint32_t i = 0; i < 8; ++i) block.push_back(uint8_t((2 * i) | (2 * i + 1) << 4));
  // With c0 below c1, DXT1 would make index 3 transparent black. DXT3 has to blend instead, two
  // thirds of the way to white, hence 0xAAAAAA.
  const std::vector<uint8_t> colour = ColourBlock(0x0000, 0xFFFF, 0xFFFFFFFF);  // index 3
  block.insert(block.end(), colour.begin(), colour.end());
  Image image;
  ASSERT_TRUE(Decode(CompressedFile("DXT3", 4, 4, block), image));
  // A four-bit alpha n widens to n * 17, so 0 stays 0, 8 becomes 0x88 and 15 becomes 0xFF.
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(image.argb[i], (i * 17) << 24 | 0xAAAAAAu) << i;
}

TEST(Dds, Dxt5InterpolatedAlphaBothModes) {
  struct Case {
    uint8_t a0, a1;
    uint32_t expected[8];
  };
  // With a0 greater than a1, six blends lie between them: index 2 is (6 * 210 + 70) / 7 = 190.
  // Otherwise there are only four, index 2 being (4 * 50 + 100) / 5 = 60, and indices 6 and 7
  // stand for 0 and 255.
  const Case cases[] = {
      {210, 70, {210, 70, 190, 170, 150, 130, 110, 90}},
      {50, 100, {50, 100, 60, 70, 80, 90, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.a0));
    // Texel i uses alpha index i % 8; 3-bit indices packed little-endian.
    uint64_t bits = 0;
    // Sixteen 3-bit indices take 48 bits, so the value must be widened before the shift, which
    // reaches 45. Some indices straddle bytes: texel 5 takes bits 15 to 17.
    for (uint32_t i = 0; i < 16; ++i) bits |= uint64_t(i % 8) << (3 * i);
    std::vector<uint8_t> block = {c.a0, c.a1};
    for (uint32_t i = 0; i < 6; ++i) block.push_back(uint8_t(bits >> (8 * i)));
    const std::vector<uint8_t> colour = ColourBlock(0xF800, 0xF800, 0);
    block.insert(block.end(), colour.begin(), colour.end());
    Image image;
    ASSERT_TRUE(Decode(CompressedFile("DXT5", 4, 4, block), image));
    for (uint32_t i = 0; i < 16; ++i)
      EXPECT_EQ(image.argb[i], c.expected[i % 8] << 24 | 0xFF0000u) << i;
  }
}

// 12x8 texels, 3x2 blocks, each one colour and one alpha of its own: a block read from the
// wrong place or in the wrong order shows as the wrong colour or alpha.
TEST(Dds, Dxt3AndDxt5ImagesOfSeveralBlocks) {
  // Entry k of the three tables describes block k, counted left to right and then down. The first
  // two tables hold the same colours, as R5G6B5 and as 0xRRGGBB, using only full or empty channels
  // so that widening cannot blur the comparison.
  const uint16_t colours565[6] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0xF81F};
  const uint32_t colours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF00FF};
  const uint32_t alphas[6] = {0x11, 0x33, 0x55,
                              0x99, 0xCC, 0xFF};  // multiples of 17, as four bits hold them
  for (const char* fourCc : {"DXT3", "DXT5"}) {
    SCOPED_TRACE(fourCc);
    const bool explicitAlpha = fourCc[3] == '3';
    std::vector<uint8_t> blocks;
    for (uint32_t k = 0; k < 6; ++k) {
      std::vector<uint8_t> alpha;
      if (explicitAlpha) {
        // 0x99 / 17 is 9, and 9 * 0x11 puts that 9 in both nibbles.
        alpha.assign(8, uint8_t(alphas[k] / 17 * 0x11));  // every nibble the same
      } else {
        alpha = {uint8_t(alphas[k]), 0, 0, 0, 0, 0, 0, 0};  // every index 0: alpha a0
      }
      // Index 0 means c0 whatever the order of the two colours, so the black block, where both are
      // equal, needs no special care.
      const std::vector<uint8_t> colour =
          ColourBlock(colours565[k], 0x0000, 0);  // every index 0: c0
      blocks.insert(blocks.end(), alpha.begin(), alpha.end());
      blocks.insert(blocks.end(), colour.begin(), colour.end());
    }
    Image image;
    std::string error;
    ASSERT_TRUE(Decode(CompressedFile(fourCc, 12, 8, blocks), image, &error)) << error;
    ASSERT_EQ(image.argb.size(), 96u);
    for (uint32_t y = 0; y < 8; ++y) {
      for (uint32_t x = 0; x < 12; ++x) {
        // Texel (5, 6) lies in block column 1 and block row 1, so k = 1 * 3 + 1 = 4.
        const uint32_t k = (y / 4) * 3 + x / 4;
        ASSERT_EQ(image.argb[y * 12 + x], alphas[k] << 24 | colours[k]) << x << "," << y;
      }
    }
  }
}

TEST(Dds, MalformedFilesAreRejectedWithAReason) {
  // Exactly enough data for the default 1x1 header, so in the cases that use it the changed field
  // is what makes the file bad.
  const std::vector<uint8_t> onePixel = Pixels(4, {0x11223344});
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  // Starts from a fresh valid header each time, so one case's change cannot leak into the next.
  auto with = [&](auto change, std::vector<uint8_t> data) {
    DdsHeader h;
    change(h);
    return MakeDds(h, data);
  };
  std::vector<uint8_t> truncatedHeader = MakeDds({}, onePixel);
  truncatedHeader.resize(100);
  // Several cases carry all the data their size calls for, such as 4097 texels in a row or 1025
  // DXT1 blocks, so that the size limit has to refuse them and not a shortage of bytes. Others
  // fall just short: 5x4 in DXT5 needs two blocks of 16 bytes and gets one. The split mask
  // 0x00F0F000 has a gap between its two runs of bits.
  const Case cases[] = {
      {"empty", {}},
      {"truncated header", truncatedHeader},
      {"wrong magic", with([](DdsHeader& h) { h.magic = 0x20534445; }, onePixel)},
      {"header size", with([](DdsHeader& h) { h.size = 128; }, onePixel)},
      {"pixel format size", with([](DdsHeader& h) { h.formatSize = 24; }, onePixel)},
      {"no dimension flags", with([](DdsHeader& h) { h.flags = 0x1001; }, onePixel)},
      {"zero width", with([](DdsHeader& h) { h.width = 0; }, onePixel)},
      {"zero height", with([](DdsHeader& h) { h.height = 0; }, onePixel)},
      {"huge width", with([](DdsHeader& h) { h.width = 16385; }, onePixel)},
      {"width past the largest",
       with([](DdsHeader& h) { h.width = 4097; }, std::vector<uint8_t>(4097 * 4, 1))},
      {"height past the largest",
       with([](DdsHeader& h) { h.height = 4097; }, std::vector<uint8_t>(4097 * 4, 1))},
      {"huge both", with([](DdsHeader& h) { h.width = h.height = 0xFFFFFFFF; }, onePixel)},
      {"truncated pixels", with([](DdsHeader& h) { h.width = 2; }, onePixel)},
      {"no pixels", with([](DdsHeader&) {}, {})},
      {"pitch shorter than a row", with(
                                       [](DdsHeader& h) {
                                         h.flags |= 0x8;
                                         h.height = 2;
                                         // A row of one 32-bit texel takes 4 bytes, so with a
                                         // pitch of 2 the rows would overlap.
                                         h.pitchOrLinearSize = 2;
                                       },
                                       Pixels(4, {1, 2}))},
      {"pitch past the data", with(
                                  [](DdsHeader& h) {
                                    h.flags |= 0x8;
                                    h.height = 2;
                                    h.pitchOrLinearSize = 0xFFFFFFF0;
                                  },
                                  Pixels(4, {1, 2}))},
      {"rows overflowing 32 bits", with(
                                       [](DdsHeader& h) {
                                         h.width = h.height = 4096;
                                         h.flags |= 0x8;
                                         // 4096 rows of 0x80000000 bytes are 2^43 bytes, which is
                                         // 0 when cut to 32 bits. A size check done in 32 bits
                                         // would therefore accept this file of one texel.
                                         h.pitchOrLinearSize = 0x80000000;
                                       },
                                       onePixel)},
      {"odd bit count", with([](DdsHeader& h) { h.bitCount = 12; }, onePixel)},
      {"zero bit count", with([](DdsHeader& h) { h.bitCount = 0; }, onePixel)},
      {"mask wider than the pixel", with(
                                        [](DdsHeader& h) {
                                          h.bitCount = 16;
                                          // Bits 16 to 19 lie outside a 16-bit texel.
                                          h.masks[0] = 0xF0000;
                                        },
                                        onePixel)},
      {"split mask", with([](DdsHeader& h) { h.masks[0] = 0x00F0F000; }, onePixel)},
      {"no masks", with([](DdsHeader& h) { std::memset(h.masks, 0, sizeof h.masks); }, onePixel)},
      {"no format kind", with([](DdsHeader& h) { h.formatFlags = 0; }, onePixel)},
      {"unknown four-cc", CompressedFile("DX10", 4, 4, std::vector<uint8_t>(64, 0))},
      {"truncated DXT1 block", CompressedFile("DXT1", 4, 4, std::vector<uint8_t>(7, 0))},
      {"second DXT5 block missing", CompressedFile("DXT5", 5, 4, std::vector<uint8_t>(16, 0))},
      {"huge DXT1", CompressedFile("DXT1", 16384, 16384, std::vector<uint8_t>(64, 0))},
      // 64 MiB of blocks, a file the loader reads whole, but wider than any texture read.
      {"DXT1 of 16384x8176", CompressedFile("DXT1", 16384, 8176, std::vector<uint8_t>(64, 0))},
      {"DXT1 one block wider than the largest",
       CompressedFile("DXT1", 4100, 4, std::vector<uint8_t>(1025 * 8, 0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    // A marker: if the decoder wrote the size before finding the fault, the 7 would be gone.
    image.width = 7;
    std::string error;
    EXPECT_FALSE(Decode(c.file, image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.width, 7u) << "output must stay unchanged";
  }
  Image image;
  // Also leaves out the error string, so a refusal has to work with nowhere to put the reason.
  EXPECT_FALSE(DecodeDds(nullptr, 0, image));
}

// The largest texture read is 4096 texels each way: every size up to it is decoded whole,
// one texel more either way is refused before any texel is decoded.
TEST(Dds, SizesUpToTheLargestAreReadOneMoreIsRefused) {
  struct Case {
    uint32_t width, height;
    bool accepted;
  };
  const Case cases[] = {
      {4096, 1, true},  {1, 4096, true},     {4096, 4096, true},  {4097, 1, false},
      {1, 4097, false}, {4097, 4096, false}, {4096, 4097, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    // DXT1: every texel of a block of c0 > c1 and index 1 is c1, pure blue here.
    const size_t blocks = size_t{(c.width + 3) / 4} * ((c.height + 3) / 4);
    std::vector<uint8_t> data;
    data.reserve(blocks * 8);
    for (size_t i = 0; i < blocks; ++i) {
      const std::vector<uint8_t> block = ColourBlock(0xFFFF, 0x001F, 0x55555555);
      data.insert(data.end(), block.begin(), block.end());
    }
    Image image;
    std::string error;
    ASSERT_EQ(Decode(CompressedFile("DXT1", c.width, c.height, data), image, &error), c.accepted)
        << error;
    if (!c.accepted) {
      // The exact text matters here, as it tells a refusal for size from one for missing data.
      EXPECT_EQ(error, "image too large");
      continue;
    }
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    // Only the first and last texels are compared below; with the exact count they show that
    // decoding reached the far corner without a check on up to 16 million texels.
    ASSERT_EQ(image.argb.size(), size_t{c.width} * c.height);
    EXPECT_EQ(image.argb.front(), 0xFF0000FFu);
    EXPECT_EQ(image.argb.back(), 0xFF0000FFu);
  }
}

TEST(Dds, LinearSizeSmallerThanTheBlocksIsRejected) {
  std::vector<uint8_t> file = CompressedFile("DXT1", 8, 4, std::vector<uint8_t>(16, 0));
  // Adds 0x80000 to the default flags, which makes the field at offset 20 count as the total size
  // of the blocks.
  Put32(file, 8, 0x81007);
  Put32(file, 20, 8);  // claims one block for an image of two
  Image image;
  EXPECT_FALSE(Decode(file, image));
  // 8x4 texels are two blocks of 8 bytes. With the exact size the same file decodes, so the
  // refusal above came from the claimed size alone.
  Put32(file, 20, 16);
  EXPECT_TRUE(Decode(file, image));
}

}  // namespace
