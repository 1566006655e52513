#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/cpu/image.h"

namespace {

using platform::cpu::Image;
using platform::cpu::LoadTextureImage;

class TextureImage : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("texture_image_") + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(TextureImage, ColourKeyClearsOnlyExactMatches) {
  Image source;
  source.width = 4;
  source.height = 1;
  source.argb = {0xFF000000, 0xFF010000, 0x7F000000, 0xFFFFFFFF};
  const std::string path = Write("keyed.dds", platform::cpu::EncodeDdsArgb(source));

  Image keyed;
  std::string error;
  ASSERT_TRUE(LoadTextureImage(path.c_str(), 0xFF000000, keyed, &error)) << error;
  EXPECT_EQ(keyed.argb, (std::vector<uint32_t>{0x00000000, 0xFF010000, 0x7F000000, 0xFFFFFFFF}));

  Image unkeyed;
  ASSERT_TRUE(LoadTextureImage(path.c_str(), 0, unkeyed));
  EXPECT_EQ(unkeyed.argb, source.argb);
}

TEST_F(TextureImage, UnreadableFilesFail) {
  const std::string garbage = Write("garbage.dds", {'D', 'D', 'S', ' ', 1, 2, 3});
  const std::string directory = dir_.string();
  const std::string missing = (dir_ / "missing.dds").string();
  for (const std::string& path : {missing, garbage, directory}) {
    SCOPED_TRACE(path);
    Image image;
    std::string error;
    EXPECT_FALSE(LoadTextureImage(path.c_str(), 0xFF000000, image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.argb.empty());
  }
}

TEST_F(TextureImage, RefusesFilesBeyondTheSizeLimit) {
  // A valid header in front of more than 64 MiB: refused before decoding.
  Image one;
  one.width = one.height = 1;
  one.argb = {0xFFFFFFFF};
  std::vector<uint8_t> bytes = platform::cpu::EncodeDdsArgb(one);
  bytes.resize((size_t(64) << 20) + 1, 0);
  const std::string path = Write("huge.dds", bytes);
  Image image;
  std::string error;
  EXPECT_FALSE(LoadTextureImage(path.c_str(), 0, image, &error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
