#include "platform/system/letterbox.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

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
      // one.
      {{160, 0, 960, 720}, 161, 1, 0, 0},
      {{160, 0, 960, 720}, 163, 4, 2, 2},
      // Very large outputs: the first pixel past the picture is still outside.
      {{0, 0, 9000, 6750}, 8999, 6749, 639, 479},
      {{0, 0, 9000, 6750}, 9000, 6750, 640, 480},
      // Extreme positions stay defined: the exact centre of each, two thirds of the way.
      {{160, 0, 960, 720}, INT32_MIN, INT32_MAX, -1431655872, 1431655764},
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

TEST(PictureRect, WindowsShowAWholeMultipleFullScreenFills) {
  struct Case {
    int32_t outWidth, outHeight;
    Fit fit;
    ViewRect expected;
  };
  const Case cases[] = {
      {640, 480, Fit::WholeMultiple, {0, 0, 640, 480}},
      {1300, 1000, Fit::WholeMultiple, {10, 20, 1280, 960}},
      {1920, 1080, Fit::WholeMultiple, {320, 60, 1280, 960}},
      {1920, 1440, Fit::WholeMultiple, {0, 0, 1920, 1440}},
      {1279, 959, Fit::WholeMultiple, {319, 239, 640, 480}},
      {3840, 2160, Fit::WholeMultiple, {640, 120, 2560, 1920}},
      // No whole multiple fits: as large as fits.
      {639, 480, Fit::WholeMultiple, {0, 0, 639, 479}},
      {320, 400, Fit::WholeMultiple, {0, 80, 320, 240}},
      {1920, 1080, Fit::Fill, {240, 0, 1440, 1080}},
      {3840, 2160, Fit::Fill, {480, 0, 2880, 2160}},
      {1300, 1000, Fit::Fill, {0, 12, 1300, 975}},
      {0, 480, Fit::WholeMultiple, {}},
      {640, -1, Fit::Fill, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureRect(c.outWidth, c.outHeight, 640, 480, c.fit), c.expected)
        << c.outWidth << "x" << c.outHeight << (c.fit == Fit::Fill ? " filled" : "");
  }
}

// Extents a picture axis of 640 or 480 is shown across: whole multiples, full screens of
// common desktops, and smaller than the picture.
constexpr int32_t EXTENTS[][2] = {{640, 640}, {1280, 640}, {1920, 640}, {1440, 640}, {2880, 640},
                                  {960, 640}, {1024, 640}, {1067, 640}, {641, 640},  {639, 640},
                                  {320, 640}, {427, 640},  {1, 640},    {1080, 480}, {2160, 480},
                                  {768, 480}, {975, 480},  {240, 480},  {7, 3},      {3, 7}};

TEST(AxisTaps, StayInThePictureAndWalkItInOrder) {
  for (const auto& [extent, size] : EXTENTS) {
    const std::vector<scale::Tap> taps = AxisTaps(extent, size);
    ASSERT_EQ(taps.size(), static_cast<size_t>(extent));
    int32_t last = 0;
    for (size_t i = 0; i < taps.size(); ++i) {
      const scale::Tap& tap = taps[i];
      ASSERT_GE(tap.first, last) << extent << " of " << size << " at " << i;
      ASSERT_LT(tap.weight, scale::TAP_ONE);
      ASSERT_LT(tap.first + (tap.weight != 0 ? 1 : 0), size) << extent << " of " << size;
      last = tap.first;
    }
    // Larger, or down to half the size, the first and last picture pixels are shown.
    if (2 * extent >= size) {
      EXPECT_EQ(taps.front().first, 0) << extent << " of " << size;
      EXPECT_EQ(taps.back().first + (taps.back().weight != 0 ? 1 : 0), size - 1)
          << extent << " of " << size;
    }
  }
  EXPECT_TRUE(AxisTaps(0, 640).empty());
  EXPECT_TRUE(AxisTaps(640, 0).empty());
}

// What the pointer names is what weighs most where it points, at every output pixel.
TEST(AxisTaps, TheHeavierTapIsThePixelThePointerNames) {
  for (const auto& [extent, size] : EXTENTS) {
    const std::vector<scale::Tap> taps = AxisTaps(extent, size);
    const ViewRect view{0, 0, extent, extent};
    for (int32_t i = 0; i < extent; ++i) {
      const scale::Tap& tap = taps[static_cast<size_t>(i)];
      const int32_t heavier = tap.first + (tap.weight > scale::TAP_ONE / 2 ? 1 : 0);
      int32_t x = 0, y = 0;
      OutputToBackBuffer(view, size, size, i, i, &x, &y);
      ASSERT_EQ(x, heavier) << extent << " of " << size << " at " << i;
    }
  }
}

TEST(AxisTaps, WholeMultiplesBlendNothingAndFractionsWeighTheCoveredShare) {
  for (const scale::Tap& tap : AxisTaps(1920, 640)) EXPECT_EQ(tap.weight, 0u);
  // 2.25 output pixels a picture pixel: output 2 is three quarters the next one, output 4
  // half, output 6 a quarter.
  const std::vector<scale::Tap> fill = AxisTaps(1440, 640);
  const scale::Tap expected[] = {{0, 0}, {0, 0}, {0, 192}, {1, 0}, {1, 128}, {2, 0}, {2, 64}};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(fill[i], expected[i]) << i;
  // Half the size: each output pixel the mean of the two it covers.
  for (const scale::Tap& tap : AxisTaps(320, 640)) EXPECT_EQ(tap.weight, scale::TAP_ONE / 2);
}

TEST(PointToPixel, MapsThePointsCentreIntoRealPixels) {
  struct Case {
    int32_t clientWidth, clientHeight, drawnWidth, drawnHeight, x, y, pixelX, pixelY;
  };
  const Case cases[] = {
      {640, 480, 640, 480, 17, 400, 17, 400},
      {640, 480, 1280, 960, 0, 0, 1, 1},
      {640, 480, 1280, 960, 639, 479, 1279, 959},
      {640, 480, 960, 720, 1, 1, 2, 2},
      {640, 480, 1280, 960, -1, 480, -1, 961},
      {0, 480, 1280, 960, 5, 6, 5, 6},
      {800, 600, 1600, 1200, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
  };
  for (const Case& c : cases) {
    int32_t x = c.x, y = c.y;
    PointToPixel(c.clientWidth, c.clientHeight, c.drawnWidth, c.drawnHeight, &x, &y);
    EXPECT_EQ(x, c.pixelX) << c.clientWidth << " to " << c.drawnWidth << " at " << c.x;
    EXPECT_EQ(y, c.pixelY) << c.clientHeight << " to " << c.drawnHeight << " at " << c.y;
  }
}

}  // namespace
}  // namespace platform::system
