/*
 * Exercises the PNG writer, reader and in-memory encoder on real files in a temporary folder.
 * Images are made by two small generators, written or encoded, then read back and compared as
 * 32-bit words with alpha in the top byte. The failure tests also compare state taken before and
 * after the call, because a refused write must leave the folder unchanged and a failed read must
 * leave the caller's image unchanged. Each test gets a fresh fixture and so builds all the files
 * it needs itself.
 */
#include "platform/image/png.h"
#include "support/file_bytes.h"
#include "support/process.h"
#include "support/special_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::image::Image;
using platform::image::ReadPng;
using platform::image::WritePng;
using testsupport::Bytes;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

Image Filled(uint32_t width, uint32_t height, uint32_t argb) {
  // The product is taken in size_t, because two uint32_t factors would wrap at 32 bits before the
  // vector saw the count.
  return Image{width, height, std::vector<uint32_t>(size_t(width) * height, argb)};
}

// Every channel of every texel different from its neighbours, every alpha from 0 to 255,
// colour under zero alpha included: a reader that premultiplies or swaps channels shows.
Image Noisy(uint32_t width, uint32_t height) {
  // The texel vector starts empty since the loop appends; sizing it here as well would leave twice
  // the texels the dimensions call for.
  Image image{width, height, {}};
  // The multiplier is odd, so modulo 2^32 no two indices give the same word, and a texel that
  // lands in the wrong place cannot match by chance.
  for (uint32_t i = 0; i < width * height; ++i) image.argb.push_back(i * 2654435761u + 0x01234567u);
  // These four fixed texels need an image of at least four texels; the smallest one used here is
  // 8x8. Two have colour under zero alpha, one is opaque black and one is half transparent.
  image.argb[0] = 0x00FFFFFFu;
  image.argb[1] = 0x00123456u;
  image.argb[2] = 0xFF000000u;
  image.argb[3] = 0x80FF8001u;
  return image;
}

class PngTest : public testing::Test {
 protected:
  std::string PathOf(const char* name) const { return scratch_.PathOf(name); }
  testsupport::TempFolder scratch_{"garden-png"};
  // This reference is bound from scratch_, so it must stay declared after it: members are
  // initialised in declaration order.
  const fs::path& folder_ = scratch_.Path();
};

TEST_F(PngTest, WriteThenReadGivesTheExactTexels) {
  // Not square and not a multiple of any row filter's step, so rows and columns cannot trade
  // places.
  for (const auto& [width, height] :
       {std::pair{37u, 5u}, std::pair{1u, 300u}, std::pair{640u, 480u}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const Image written = Noisy(width, height);
    // Each size is written to the same name, so from the second round on the call must also
    // replace an existing file.
    ASSERT_TRUE(WritePng(PathOf("round.png").c_str(), written));
    Bytes file = ReadBytes(PathOf("round.png"));
    // Fatal, because the comparison below takes eight bytes from the start and would run past the
    // end of a shorter file.
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));

    Image read;
    std::string error;
    ASSERT_TRUE(ReadPng(PathOf("round.png").c_str(), read, &error)) << error;
    EXPECT_EQ(read.width, width);
    EXPECT_EQ(read.height, height);
    // Fatal, because the loop indexes both vectors by the same i. At width 640 a mismatch at i =
    // 641 is reported as texel 1,1.
    ASSERT_EQ(read.argb.size(), written.argb.size());
    for (size_t i = 0; i < read.argb.size(); ++i)
      ASSERT_EQ(read.argb[i], written.argb[i]) << "texel " << i % width << "," << i / width;
  }
}

TEST_F(PngTest, ReadsAFileWrittenByAnotherEncoder) {
  // 3x2 RGBA, 8 bits, maximum compression, no colour-space chunks.
  WriteBytes(PathOf("other.png"),
             {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
              0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00,
              0x00, 0x9D, 0x74, 0x66, 0x1A, 0x00, 0x00, 0x00, 0x23, 0x49, 0x44, 0x41, 0x54, 0x78,
              0xDA, 0x63, 0x10, 0x54, 0x32, 0x76, 0xF9, 0xCF, 0xD0, 0xF0, 0x9F, 0x91, 0x89, 0x99,
              0x81, 0x61, 0xC1, 0x86, 0x03, 0x17, 0x18, 0x18, 0x18, 0xFE, 0xFF, 0xBB, 0xB3, 0x6B,
              0x06, 0x00, 0x6B, 0x8A, 0x0A, 0x3A, 0x74, 0x6D, 0xE8, 0x57, 0x00, 0x00, 0x00, 0x00,
              0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82});
  Image read;
  std::string error;
  ASSERT_TRUE(ReadPng(PathOf("other.png").c_str(), read, &error)) << error;
  EXPECT_EQ(read.width, 3u);
  EXPECT_EQ(read.height, 2u);
  // The third texel has zero alpha yet keeps its colour 010203, which a premultiplying reader
  // would turn to 0.
  EXPECT_EQ(read.argb, (std::vector<uint32_t>{0x44112233u, 0xFFFF0080u, 0x00010203u,  //
                                              0xD0A0B0C0u, 0xFF000000u, 0x98FEDCBAu}));
}

TEST_F(PngTest, AFlatFrameCompressesToAFewKilobytes) {
  // Stored blocks made 1.2 MB of this.
  ASSERT_TRUE(WritePng(PathOf("flat.png").c_str(), Filled(640, 480, 0xFF336699u)));
  // The raw texels take 640 * 480 * 4 = 1228800 bytes, so the limit demands a reduction of 300 to
  // 1.
  EXPECT_LT(fs::file_size(PathOf("flat.png")), 4096u);
  Image read;
  ASSERT_TRUE(ReadPng(PathOf("flat.png").c_str(), read));
  EXPECT_EQ(read.argb, Filled(640, 480, 0xFF336699u).argb);
}

// Encoded in memory, an image is byte for byte the file WritePng writes, so it reads back the
// same and a flat frame stays small; an image WritePng refuses encodes to nothing.
TEST_F(PngTest, EncodingInMemoryGivesTheBytesOfTheFile) {
  for (const Image& image : {Noisy(37, 5), Filled(640, 480, 0xFF336699u)}) {
    ASSERT_TRUE(WritePng(PathOf("file.png").c_str(), image));
    Bytes encoded;
    ASSERT_TRUE(platform::image::EncodePng(image, encoded));
    EXPECT_EQ(encoded, ReadBytes(PathOf("file.png")));
  }
  Bytes flat;
  ASSERT_TRUE(platform::image::EncodePng(Filled(640, 480, 0xFF336699u), flat));
  EXPECT_LT(flat.size(), 4096u);
  Image mismatched = Filled(2, 2, 0xFFFFFFFFu);
  // Leaves three texels where 2x2 calls for four.
  mismatched.argb.pop_back();
  for (const Image& refused : {Image{}, Image{0, 3, {}}, mismatched}) {
    Bytes none;
    EXPECT_FALSE(platform::image::EncodePng(refused, none));
    EXPECT_TRUE(none.empty());
  }
}

TEST_F(PngTest, NothingIsWrittenForAnImageWithoutTexelsOrToAMissingFolder) {
  Image mismatched = Filled(2, 2, 0xFFFFFFFFu);
  mismatched.argb.pop_back();
  EXPECT_FALSE(WritePng(PathOf("empty.png").c_str(), Image{}));
  EXPECT_FALSE(WritePng(PathOf("empty-row.png").c_str(), Image{0, 3, {}}));
  EXPECT_FALSE(WritePng(PathOf("mismatched.png").c_str(), mismatched));
  EXPECT_FALSE(WritePng(PathOf("missing/folder.png").c_str(), Filled(2, 2, 0xFFFFFFFFu)));
  EXPECT_FALSE(WritePng(nullptr, Filled(2, 2, 0xFFFFFFFFu)));
  // Also shows that the folder "missing" was not created on the way to the file inside it.
  EXPECT_TRUE(fs::is_empty(folder_));
}

// A write that fails part-way, or is refused, leaves what was at the path as it was, with
// nothing beside it, and says why.
TEST_F(PngTest, AFailedWriteLeavesWhatWasThereAndSaysWhy) {
  ASSERT_TRUE(WritePng(PathOf("old.png").c_str(), Noisy(64, 64)));
  const Bytes old = ReadBytes(PathOf("old.png"));
  const fs::path device = testsupport::LinkToDevice(folder_ / "device.png");
  // Skips the whole test, including the size limit part below, when there is no device to link to.
  if (device.empty()) GTEST_SKIP() << "root here cannot make a device node of its own";
  fs::create_directory(folder_ / "folder.png");
  // Listed after the device link and the folder are in place, so any later difference comes from
  // the writes under test.
  const std::vector<std::string> before = testsupport::SortedNames(folder_);

  std::string error;
  // Starts true so that only the call's own result can satisfy the check after the block. That
  // check and the file reads run once the limit has gone out of scope.
  bool written = true;
  {
    // A file size limit makes the write fail part-way, as a full disk would.
    const testsupport::ScopedFileSizeLimit limit(1000);
    ASSERT_TRUE(limit.Set());
    written = WritePng(PathOf("old.png").c_str(), Noisy(640, 480), &error);
  }
  EXPECT_FALSE(written);
  // EFBIG is the POSIX error for a write that would pass the process's file size limit.
  EXPECT_EQ(error, std::strerror(EFBIG));
  EXPECT_EQ(ReadBytes(PathOf("old.png")), old);

  const struct {
    const char* name;
    // Held as a string because strerror may reuse its buffer, and the table calls it twice.
    std::string reason;
  } refused[] = {
      {"device.png", "not a regular file"},
      {"folder.png", std::strerror(EISDIR)},
      {"missing/x.png", std::strerror(ENOENT)},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(WritePng(PathOf(c.name).c_str(), Noisy(8, 8), &error));
    // The same string serves every case without being cleared, so equality holds only if each
    // failure replaces the earlier text.
    EXPECT_EQ(error, c.reason);
  }
  // Replacing the path by a rename would have put a regular file where the device link was.
  EXPECT_TRUE(testsupport::IsCharacterDevice(device));
  EXPECT_TRUE(fs::is_empty(folder_ / "folder.png"));
  EXPECT_EQ(testsupport::SortedNames(folder_), before);
}

TEST_F(PngTest, ReadingFailsWithAReasonAndLeavesTheImageAlone) {
  ASSERT_TRUE(WritePng(PathOf("good.png").c_str(), Noisy(64, 64)));
  const Bytes good = ReadBytes(PathOf("good.png"));
  WriteBytes(PathOf("truncated.png"),
             Bytes(good.begin(), good.begin() + ptrdiff_t(good.size() / 2)));
  Bytes corrupt = good;
  // Flipping all eight bits guarantees that the byte changes, whatever its value.
  corrupt[corrupt.size() / 2] ^=
      0xFF;  // inside the compressed data: its checksum no longer matches
  WriteBytes(PathOf("corrupt.png"), corrupt);
  WriteBytes(PathOf("text.png"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  WriteBytes(PathOf("empty.png"), {});
  fs::create_directory(PathOf("folder.png"));

  for (const char* name :
       {"missing.png", "truncated.png", "corrupt.png", "text.png", "empty.png", "folder.png"}) {
    SCOPED_TRACE(name);
    // A recognisable one-texel image, so a reader that resizes or fills its output before failing
    // is caught below.
    Image image = Filled(1, 1, 0xDEADBEEFu);
    std::string error;
    EXPECT_FALSE(ReadPng(PathOf(name).c_str(), image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.width, 1u);
    EXPECT_EQ(image.argb, std::vector<uint32_t>{0xDEADBEEFu});
  }
  Image image;
  EXPECT_FALSE(ReadPng(nullptr, image));
}

}  // namespace
