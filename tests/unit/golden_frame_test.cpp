// The garden scene rendered by one real tick on the null backend, through our raster device
// and the built atlas, against the checked-in picture, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/cpu/png.h"
#include "tools/sample/garden_scene.h"

namespace {

constexpr const char* GOLDEN = GARDEN_GOLDEN_DIR "/garden_scene.png";
// Beside the test's working folder, for looking at what differs.
constexpr const char* ACTUAL = "garden_scene.actual.png";
constexpr int DIFFERENCES_SHOWN = 8;

TEST(GoldenFrame, TheGardenSceneFromAFixedFieldMatchesItsPictureExactly) {
  const platform::cpu::Image frame = sample::RenderGardenScene(GARDEN_ATLAS_FILE);
  ASSERT_EQ(frame.width, 640u) << "cannot render with " << GARDEN_ATLAS_FILE;
  ASSERT_EQ(frame.height, 480u);

  platform::cpu::Image golden;
  std::string error;
  ASSERT_TRUE(platform::cpu::ReadPng(GOLDEN, golden, &error)) << GOLDEN << ": " << error;
  ASSERT_EQ(golden.width, frame.width);
  ASSERT_EQ(golden.height, frame.height);

  int differing = 0;
  for (size_t i = 0; i < frame.argb.size(); ++i) {
    if (frame.argb[i] == golden.argb[i]) continue;
    if (++differing <= DIFFERENCES_SHOWN) {
      ADD_FAILURE() << "pixel (" << i % frame.width << ", " << i / frame.width << ") is "
                    << std::hex << frame.argb[i] << ", the picture has " << golden.argb[i];
    }
  }
  if (differing > 0) {
    platform::cpu::WritePng(ACTUAL, frame);
    ADD_FAILURE() << differing << " pixels differ; this frame is in " << ACTUAL
                  << ". If the change is meant, write the picture again with "
                     "`cmake --build <build> --target golden_frames` and look at it before "
                     "committing it.";
  }
}

}  // namespace
