#include "platform/scale/scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/scale/scale_kernels.h"
#include "platform/system/letterbox.h"

namespace platform::scale {
namespace {

constexpr int32_t PICTURE_WIDTH = 640, PICTURE_HEIGHT = 480;
constexpr uint32_t CANARY = 0x5A5A5A5Au;

struct Output {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The picture scaled to width x height with the letterbox's taps, into rows pitch pixels
// apart; what lies beyond each row's width must stay as it was.
Output Scaled(const std::vector<uint32_t>& picture, int32_t pictureWidth, int32_t pictureHeight,
              int32_t width, int32_t height, ScaleKernels kernels, int32_t slack = 0) {
  Scaler scaler;
  scaler.Plan(pictureWidth, pictureHeight, system::AxisTaps(width, pictureWidth),
              system::AxisTaps(height, pictureHeight), kernels);
  const size_t pitch = size_t(width + slack);
  std::vector<uint32_t> rows(pitch * size_t(height), CANARY);
  scaler.Scale(picture.data(), rows.data(), pitch);
  Output out{width, height, {}};
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = rows.data() + size_t(y) * pitch;
    out.pixels.insert(out.pixels.end(), row, row + width);
    for (int32_t x = width; x < width + slack; ++x) EXPECT_EQ(row[x], CANARY) << x << "," << y;
  }
  return out;
}

std::vector<uint32_t> Noise(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> pixels(count);
  for (uint32_t& pixel : pixels) pixel = static_cast<uint32_t>(random());
  return pixels;
}

struct Size {
  int32_t width, height;
};

// Whole multiples, full screens of common desktops, odd sizes, smaller than the picture.
constexpr Size SIZES[] = {{640, 480},  {1280, 960}, {1440, 1080}, {2880, 2160}, {960, 720},
                          {1024, 768}, {1067, 800}, {641, 481},   {639, 479},   {320, 240},
                          {427, 320},  {13, 9},     {1, 1}};

TEST(ScaleKernels, EveryKernelSetGivesThePortablePixels) {
  const std::vector<uint32_t> picture = Noise(size_t(PICTURE_WIDTH) * PICTURE_HEIGHT, 19);
  for (const ScaleKernels kernels : {ScaleKernels::Sse2, ScaleKernels::Avx2}) {
    if (!ScaleKernelsAvailable(kernels)) continue;
    for (const Size& size : SIZES) {
      // Some slack unaligns every row after the first, as a window surface's rows may be.
      const Output portable = Scaled(picture, PICTURE_WIDTH, PICTURE_HEIGHT, size.width,
                                     size.height, ScaleKernels::Portable, 3);
      const Output vector =
          Scaled(picture, PICTURE_WIDTH, PICTURE_HEIGHT, size.width, size.height, kernels, 3);
      EXPECT_EQ(vector.pixels, portable.pixels)
          << "kernels " << int(kernels) << " at " << size.width << "x" << size.height;
    }
  }
}

// Whatever the kernels, a blend is the rounded weighted mean of each channel.
TEST(ScaleKernels, BlendsEachChannelByItsWeightRounded) {
  struct Case {
    uint32_t a, b, weight, blended;
  };
  const Case cases[] = {
      {0x00000000u, 0xFFFFFFFFu, 0, 0x00000000u},  {0x00000000u, 0xFFFFFFFFu, 128, 0x80808080u},
      {0x00000000u, 0xFFFFFFFFu, 64, 0x40404040u}, {0xFFFFFFFFu, 0x00000000u, 255, 0x01010101u},
      {0x10203040u, 0x10203040u, 77, 0x10203040u}, {0xFF000000u, 0x00FF0000u, 192, 0x40BF0000u},
      {0x000000FFu, 0x00000000u, 1, 0x000000FEu},  {0x00000001u, 0x00000002u, 128, 0x00000002u},
  };
  for (const ScaleKernels kernels :
       {ScaleKernels::Portable, ScaleKernels::Sse2, ScaleKernels::Avx2}) {
    if (!ScaleKernelsAvailable(kernels)) continue;
    for (const Case& c : cases) {
      // A picture of two columns shown three pixels wide: its middle pixel is a blend.
      Scaler scaler;
      scaler.Plan(2, 1, {{0, 0}, {0, c.weight}, {1, 0}}, {{0, 0}}, kernels);
      const uint32_t picture[2] = {c.a, c.b};
      uint32_t out[3] = {};
      scaler.Scale(picture, out, 3);
      EXPECT_EQ(out[1], c.blended) << std::hex << c.a << " " << c.b << " by " << std::dec
                                   << c.weight << " kernels " << int(kernels);
      EXPECT_EQ(BlendPixel(c.a, c.b, c.weight), c.blended);
    }
  }
}

TEST(Scaler, AWholeMultipleRepeatsEveryPixelAsASquare) {
  const std::vector<uint32_t> picture = Noise(size_t(PICTURE_WIDTH) * PICTURE_HEIGHT, 7);
  for (const int32_t multiple : {1, 2, 3}) {
    const Output out = Scaled(picture, PICTURE_WIDTH, PICTURE_HEIGHT, PICTURE_WIDTH * multiple,
                              PICTURE_HEIGHT * multiple, FastestScaleKernels());
    size_t wrong = 0;
    for (int32_t y = 0; y < out.height; ++y) {
      for (int32_t x = 0; x < out.width; ++x) {
        wrong +=
            out.At(x, y) != picture[size_t(y / multiple) * PICTURE_WIDTH + size_t(x / multiple)];
      }
    }
    EXPECT_EQ(wrong, 0u) << multiple;
  }
}

// Runs of one colour along a line of output pixels: each run's length, and how many pixels
// between it and the next are neither colour.
struct Runs {
  std::vector<int32_t> lengths, gaps;
};

Runs RunsOf(const std::vector<uint32_t>& line, uint32_t on, uint32_t off) {
  Runs runs;
  int32_t length = 0, gap = 0;
  uint32_t colour = 0;
  for (const uint32_t pixel : line) {
    if (pixel != on && pixel != off) {
      ++gap;
      continue;
    }
    if (length > 0 && pixel == colour && gap == 0) {
      ++length;
      continue;
    }
    if (length > 0) {
      runs.lengths.push_back(length);
      runs.gaps.push_back(gap);
    }
    colour = pixel;
    length = 1;
    gap = 0;
  }
  runs.lengths.push_back(length);
  return runs;
}

// Single-pixel columns (and rows) of black and white: at its own size and from twice it up,
// each is shown the same width give or take one screen pixel, with at most one blended pixel
// between two. (Below twice, a picture pixel may fall across two output pixels and be shown
// as two blends; the shares below still hold there.)
TEST(Scaler, SinglePixelLinesAreAllShownTheSameWidthGiveOrTakeOneBlendedPixel) {
  constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u;
  std::vector<uint32_t> columns(size_t(PICTURE_WIDTH) * PICTURE_HEIGHT), rows(columns.size());
  for (int32_t y = 0; y < PICTURE_HEIGHT; ++y) {
    for (int32_t x = 0; x < PICTURE_WIDTH; ++x) {
      columns[size_t(y) * PICTURE_WIDTH + size_t(x)] = x % 2 == 0 ? WHITE : BLACK;
      rows[size_t(y) * PICTURE_WIDTH + size_t(x)] = y % 2 == 0 ? WHITE : BLACK;
    }
  }
  size_t judged = 0;
  for (const Size& size : SIZES) {
    if (size.width != PICTURE_WIDTH && size.width < 2 * PICTURE_WIDTH) continue;
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    ++judged;
    const Output across = Scaled(columns, PICTURE_WIDTH, PICTURE_HEIGHT, size.width, size.height,
                                 FastestScaleKernels());
    const Output down =
        Scaled(rows, PICTURE_WIDTH, PICTURE_HEIGHT, size.width, size.height, FastestScaleKernels());
    std::vector<uint32_t> row(across.pixels.begin() + size_t(size.height / 2) * size.width,
                              across.pixels.begin() + size_t(size.height / 2 + 1) * size.width);
    std::vector<uint32_t> column;
    for (int32_t y = 0; y < size.height; ++y) column.push_back(down.At(size.width / 3, y));
    for (const auto& [line, count] : {std::pair{row, PICTURE_WIDTH}, {column, PICTURE_HEIGHT}}) {
      const Runs runs = RunsOf(line, WHITE, BLACK);
      ASSERT_EQ(runs.lengths.size(), size_t(count));
      const auto [shortest, longest] =
          std::minmax_element(runs.lengths.begin(), runs.lengths.end());
      EXPECT_LE(*longest - *shortest, 1) << "runs from " << *shortest << " to " << *longest;
      EXPECT_GE(*shortest, 1);
      for (const int32_t gap : runs.gaps) ASSERT_LE(gap, 1);
    }
  }
  EXPECT_EQ(judged, 4u);
}

// Columns of red, green and blue in turn, shown at every size larger than the picture: each
// column's share of the output, summed over the pixels it is in, is the scale's width.
TEST(Scaler, EveryColumnCoversTheSameShareOfTheOutput) {
  constexpr uint32_t COLOURS[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  std::vector<uint32_t> picture(size_t(PICTURE_WIDTH) * PICTURE_HEIGHT);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = COLOURS[i % PICTURE_WIDTH % 3];
  for (const Size& size : SIZES) {
    if (size.width <= PICTURE_WIDTH) continue;
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    const Output out = Scaled(picture, PICTURE_WIDTH, PICTURE_HEIGHT, size.width, size.height,
                              FastestScaleKernels());
    const double width = double(size.width) / PICTURE_WIDTH;
    // Along channel k the columns k, k + 3, ... are apart: each stretch where it shows is one
    // column's.
    for (int k = 0; k < 3; ++k) {
      const int shift = 16 - 8 * k;
      std::vector<double> shares;
      bool inside = false;
      for (int32_t x = 0; x < out.width; ++x) {
        const uint32_t level = out.At(x, out.height / 2) >> shift & 0xFF;
        if (level == 0) {
          inside = false;
          continue;
        }
        if (!inside) shares.push_back(0);
        inside = true;
        shares.back() += level / 255.0;
      }
      ASSERT_EQ(shares.size(), size_t((PICTURE_WIDTH - k + 2) / 3)) << "channel " << k;
      for (size_t c = 0; c < shares.size(); ++c) {
        ASSERT_NEAR(shares[c], width, 0.02) << "column " << 3 * c + size_t(k);
      }
    }
  }
}

}  // namespace
}  // namespace platform::scale
