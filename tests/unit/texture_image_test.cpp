#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/image/image.h"
#include "support/special_files.h"

namespace {

using platform::image::Image;
using platform::image::LoadTextureImage;

class TextureImage : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name keeps tests of one process apart, and the process id keeps simultaneous runs
    // apart.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("texture_image_") + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  // Runs even when an ASSERT ends the test early, because ASSERT only returns from the test body.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller can load the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(TextureImage, ColourKeyClearsOnlyExactMatches) {
  Image source;
  source.width = 4;
  source.height = 1;
  source.argb = {0xFF000000, 0xFF010000, 0x7F000000, 0xFFFFFFFF};
  const std::string path = Write("keyed.dds", platform::image::EncodeDdsArgb(source));

  Image keyed;
  std::string error;
  ASSERT_TRUE(LoadTextureImage(path.c_str(), 0xFF000000, keyed, &error)) << error;
  EXPECT_EQ(keyed.argb, (std::vector<uint32_t>{0x00000000, 0xFF010000, 0x7F000000, 0xFFFFFFFF}));

  Image unkeyed;
  ASSERT_TRUE(LoadTextureImage(path.c_str(), 0, unkeyed));
  EXPECT_EQ(unkeyed.argb, source.argb);
}

TEST_F(TextureImage, UnreadableFilesFail) {
  // Has the right four opening characters but ends after seven bytes, far short of a header.
  const std::string garbage = Write("garbage.dds", {'D', 'D', 'S', ' ', 1, 2, 3});
  const std::string directory = dir_.string();
  const std::string missing = (dir_ / "missing.dds").string();
  for (const std::string& path : {missing, garbage, directory}) {
    SCOPED_TRACE(path);
    // A fresh image for each path, so texels left by an earlier pass cannot affect the emptiness
    // check.
    Image image;
    std::string error;
    EXPECT_FALSE(LoadTextureImage(path.c_str(), 0xFF000000, image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.argb.empty());
  }
}

// A FIFO or a device at a texture's path is refused at once, without waiting for a
// writer or reading a byte, even a whole DDS file waiting in the FIFO; a missing file says so.
TEST_F(TextureImage, OnlyARegularFileIsRead) {
  const std::string pipe = (dir_ / "pipe.dds").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::filesystem::path device = testsupport::LinkToDevice(dir_ / "device.dds");
  if (device.empty()) GTEST_SKIP() << "root here cannot make a device node of its own";
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {pipe, "not a regular file"},
      {(dir_ / "device.dds").string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {(dir_ / "missing.dds").string(), "missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Image image;
    std::string error;
    EXPECT_FALSE(LoadTextureImage(c.path.c_str(), 0, image, &error));
    EXPECT_EQ(error, c.reason);
  }

  Image one;
  one.width = one.height = 1;
  one.argb = {0xFF123456};
  const std::vector<uint8_t> dds = platform::image::EncodeDdsArgb(one);
  const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, dds.data(), dds.size()), ssize_t(dds.size()));
  Image image;
  EXPECT_FALSE(LoadTextureImage(pipe.c_str(), 0, image));
  EXPECT_TRUE(image.argb.empty());
  std::vector<uint8_t> left(dds.size() + 1);
  EXPECT_EQ(::read(writer, left.data(), left.size()), ssize_t(dds.size()));
  ::close(writer);
}

// A file is read only as far as the header and the largest first level reach: what lies
// after that (smaller levels, anything) is never read, however large the file.
TEST_F(TextureImage, ReadsNoFurtherThanTheLargestFirstLevel) {
  Image one;
  one.width = one.height = 1;
  one.argb = {0xFF123456};
  std::vector<uint8_t> bytes = platform::image::EncodeDdsArgb(one);
  bytes.resize(
      platform::image::DDS_HEADER_BYTES + platform::image::MAX_DDS_FIRST_LEVEL_BYTES + 4096, 0xAB);
  Image image;
  std::string error;
  ASSERT_TRUE(LoadTextureImage(Write("long.dds", bytes).c_str(), 0, image, &error)) << error;
  EXPECT_EQ(image.argb, one.argb);

  // The largest texture read, followed by the first bytes of its next level: all its texels
  // come from inside the part read. One byte less of it and the level is incomplete.
  Image largest;
  largest.width = largest.height = platform::image::MAX_TEXTURE_SIZE;
  largest.argb.assign(size_t{largest.width} * largest.height, 0xFF00FF00u);
  largest.argb.back() = 0x80112233u;
  bytes = platform::image::EncodeDdsArgb(largest);
  ASSERT_EQ(bytes.size(),
            platform::image::DDS_HEADER_BYTES + platform::image::MAX_DDS_FIRST_LEVEL_BYTES);
  bytes.insert(bytes.end(), 64, 0xCD);
  ASSERT_TRUE(LoadTextureImage(Write("largest.dds", bytes).c_str(), 0, image, &error)) << error;
  EXPECT_EQ(image.width, platform::image::MAX_TEXTURE_SIZE);
  EXPECT_EQ(image.argb.back(), 0x80112233u);
  EXPECT_EQ(image.argb.front(), 0xFF00FF00u);
  bytes.resize(bytes.size() - 64 - 1);
  EXPECT_FALSE(LoadTextureImage(Write("largest-cut.dds", bytes).c_str(), 0, image, &error));
  EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

// Each way a file fails has its own reason, which the player is shown.
TEST_F(TextureImage, EachFailureSaysWhy) {
  Image huge;
  huge.width = 1;
  huge.height = 1;
  huge.argb = {0};
  std::vector<uint8_t> tooLarge = platform::image::EncodeDdsArgb(huge);
  tooLarge[16] = 0x01;  // the width field: 65537 texels across
  tooLarge[18] = 0x01;
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {(dir_ / "missing.dds").string(), "missing"},
      {dir_.string(), "cannot read it: Is a directory"},
      {Write("short.dds", {'D', 'D', 'S', ' ', 1, 2, 3}), "file shorter than a DDS header"},
      {Write("png.dds", std::vector<uint8_t>(200, 0x89)), "not a DDS file"},
      {Write("huge.dds", tooLarge), "image too large"},
  };
  for (const auto& c : cases) {
    Image image;
    std::string error;
    EXPECT_FALSE(LoadTextureImage(c.path.c_str(), 0, image, &error)) << c.path;
    EXPECT_EQ(error, c.reason) << c.path;
  }
}

}  // namespace
