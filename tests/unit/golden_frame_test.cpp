// The garden scene rendered by one real tick on the null backend, through our raster device
// and the built atlas, against the checked-in picture, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/image/png.h"
#include "tools/sample/garden_scene.h"

namespace {

constexpr int DIFFERENCES_SHOWN = 8;

// The frame against the picture golden, pixel for pixel; a differing frame is written to actual,
// beside the test's working folder, for looking at what differs.
void ExpectExactly(const platform::image::Image& frame, const char* golden, const char* actual) {
  ASSERT_EQ(frame.width, 640u) << "cannot render with " << GARDEN_ATLAS_FILE;
  ASSERT_EQ(frame.height, 480u);

  platform::image::Image picture;
  std::string error;
  ASSERT_TRUE(platform::image::ReadPng(golden, picture, &error)) << golden << ": " << error;
  ASSERT_EQ(picture.width, frame.width);
  ASSERT_EQ(picture.height, frame.height);

  int differing = 0;
  for (size_t i = 0; i < frame.argb.size(); ++i) {
    if (frame.argb[i] == picture.argb[i]) continue;
    if (++differing <= DIFFERENCES_SHOWN) {
      ADD_FAILURE() << "pixel (" << i % frame.width << ", " << i / frame.width << ") is "
                    << std::hex << frame.argb[i] << ", the picture has " << picture.argb[i];
    }
  }
  if (differing > 0) {
    platform::image::WritePng(actual, frame);
    ADD_FAILURE() << differing << " pixels differ; this frame is in " << actual
                  << ". If the change is meant, write the picture again with "
                     "`cmake --build <build> --target golden_frames` and look at it before "
                     "committing it.";
  }
}

TEST(GoldenFrame, TheGardenSceneFromAFixedFieldMatchesItsPictureExactly) {
  ExpectExactly(sample::RenderGardenScene(GARDEN_ATLAS_FILE), GARDEN_GOLDEN_DIR "/garden_scene.png",
                "garden_scene.actual.png");
}

// Full screen's R5G6B5 back buffer keeps each pixel a draw leaves in 16 bits, and the next
// draw blends over what it kept.
TEST(GoldenFrame, TheGardenSceneFullScreenMatchesItsSixteenBitPictureExactly) {
  ExpectExactly(sample::RenderGardenScene(GARDEN_ATLAS_FILE, game::ScreenModeKind::FullScreen),
                GARDEN_GOLDEN_DIR "/garden_scene_fullscreen.png",
                "garden_scene_fullscreen.actual.png");
}

// Glyph edges are anti-aliased by the machine's FreeType: where the title and its instructions
// stand, each channel may differ by a little; everywhere else the frame is exact.
TEST(GoldenFrame, TheTitleSceneMatchesItsPictureExactlyOutsideItsTexts) {
  constexpr const char* TITLE_GOLDEN = GARDEN_GOLDEN_DIR "/title_scene.png";
  constexpr const char* TITLE_ACTUAL = "title_scene.actual.png";
  constexpr int TEXT_TOLERANCE = 48;
  struct Band {
    uint32_t x0, y0, x1, y1;
  };
  // The title at (208, 64) in the 32-pixel font with its shadows, the eight lines from (166, 180)
  // every 24 pixels in the 16-pixel font; both run towards the right edge.
  constexpr Band TEXTS[] = {{200, 60, 640, 104}, {160, 176, 640, 376}};

  const platform::image::Image frame = sample::RenderTitleScene(GARDEN_ATLAS_FILE);
  ASSERT_EQ(frame.width, 640u) << "cannot render with " << GARDEN_ATLAS_FILE;
  ASSERT_EQ(frame.height, 480u);
  platform::image::Image golden;
  std::string error;
  ASSERT_TRUE(platform::image::ReadPng(TITLE_GOLDEN, golden, &error))
      << TITLE_GOLDEN << ": " << error;
  ASSERT_EQ(golden.width, frame.width);
  ASSERT_EQ(golden.height, frame.height);

  int differing = 0;
  for (size_t i = 0; i < frame.argb.size(); ++i) {
    const uint32_t x = static_cast<uint32_t>(i % frame.width);
    const uint32_t y = static_cast<uint32_t>(i / frame.width);
    bool inText = false;
    for (const Band& band : TEXTS) {
      inText = inText || (x >= band.x0 && x < band.x1 && y >= band.y0 && y < band.y1);
    }
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int a = static_cast<int>((frame.argb[i] >> shift) & 0xFF);
      const int b = static_cast<int>((golden.argb[i] >> shift) & 0xFF);
      worst = std::max(worst, std::abs(a - b));
    }
    if (worst <= (inText ? TEXT_TOLERANCE : 0)) continue;
    if (++differing <= DIFFERENCES_SHOWN) {
      ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << frame.argb[i]
                    << ", the picture has " << golden.argb[i];
    }
  }
  if (differing > 0) {
    platform::image::WritePng(TITLE_ACTUAL, frame);
    ADD_FAILURE() << differing << " pixels differ; this frame is in " << TITLE_ACTUAL
                  << ". If the change is meant, write the pictures again with "
                     "`cmake --build <build> --target golden_frames` and look at them before "
                     "committing them.";
  }
}

}  // namespace
