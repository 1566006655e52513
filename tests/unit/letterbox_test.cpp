#include "platform/system/letterbox.h"

#include <gtest/gtest.h>

namespace platform::system {
namespace {

TEST(Letterbox, KeepsTheAspectAndCentres) {
  struct Case {
    int32_t outWidth, outHeight;
    ViewRect expected;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},    {1024, 768, {0, 0, 1024, 768}},
      {1280, 720, {160, 0, 960, 720}}, {1920, 1080, {240, 0, 1440, 1080}},
      {640, 960, {0, 240, 640, 480}},  {1280, 1024, {0, 32, 1280, 960}},
      {641, 480, {0, 0, 640, 480}},    {0, 480, {0, 0, 0, 0}},
      {-5, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LetterboxRect(c.outWidth, c.outHeight, 640, 480), c.expected)
        << c.outWidth << "x" << c.outHeight;
  }
}

TEST(OutputToBackBuffer, NamesThePixelShownAndKeepsTheBarsOutside) {
  struct Case {
    ViewRect view;
    int32_t outX, outY;
    int32_t x, y;
  };
  const Case cases[] = {
      {{0, 0, 640, 480}, 0, 0, 0, 0},
      {{0, 0, 640, 480}, 639, 479, 639, 479},
      {{0, 0, 640, 480}, -3, 480, -3, 480},
      // Scaled by 1.5: an output pixel whose centre falls on a texel edge shows the left
      // one, as SDL's scaler steps in 16.16.
      {{160, 0, 960, 720}, 161, 1, 0, 0},
      {{160, 0, 960, 720}, 163, 4, 2, 2},
      // Very large outputs: the first pixel past the picture is still outside.
      {{0, 0, 9000, 6750}, 8999, 6749, 639, 479},
      {{0, 0, 9000, 6750}, 9000, 6750, 640, 480},
      // Extreme positions stay defined.
      {{160, 0, 960, 720}, INT32_MIN, INT32_MAX, -1431634027, 1431633919},
      // No picture at all: positions pass through.
      {{0, 0, 0, 0}, 12, 34, 12, 34},
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    OutputToBackBuffer(c.view, 640, 480, c.outX, c.outY, &x, &y);
    EXPECT_EQ(x, c.x) << c.view.width << " at " << c.outX;
    EXPECT_EQ(y, c.y) << c.view.height << " at " << c.outY;
  }
}

}  // namespace
}  // namespace platform::system
