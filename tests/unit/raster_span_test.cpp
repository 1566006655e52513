#include "platform/raster/raster_span.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace platform::raster {

const char* KernelsName(SpanKernels kernels) {
  switch (kernels) {
    case SpanKernels::Portable: return "Portable";
    case SpanKernels::Sse2: return "Sse2";
    case SpanKernels::Avx2: return "Avx2";
  }
  return "Unknown";
}

// For failure messages: the name, not the bytes.
void PrintTo(SpanKernels kernels, std::ostream* os) { *os << KernelsName(kernels); }

}  // namespace platform::raster

namespace {

using platform::raster::Depth;
using platform::raster::SpanKernels;

// a*b/255 rounded to nearest, written out independently of the rasteriser's own form.
uint32_t Scaled(uint32_t a, uint32_t b) { return (2 * a * b + 255) / 510; }
uint32_t Ch(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

uint32_t ExpectedOver(uint32_t d, uint32_t s) {
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) out |= (Ch(s, shift) + Scaled(Ch(d, shift), s >> 24)) << shift;
  return out;
}

uint32_t ExpectedAdd(uint32_t d, uint32_t s) {
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) out |= std::min<uint32_t>(255, Ch(d, shift) + Ch(s, shift)) << shift;
  return out;
}

uint32_t ExpectedModulate(uint32_t t, uint32_t tint, bool premultiply) {
  uint32_t a = Scaled(t >> 24, tint >> 24), out = 0;
  for (int shift : {0, 8, 16}) {
    uint32_t c = Scaled(Ch(t, shift), Ch(tint, shift));
    out |= (premultiply ? Scaled(c, a) : c) << shift;
  }
  return out | (premultiply ? 255 - a : a) << 24;
}

// What a back buffer of depth keeps of an opaque colour: the top bits of each channel, widened
// again by repeating them.
uint32_t Kept(Depth depth, uint32_t argb) {
  if (depth == Depth::Full) return argb | 0xFF000000u;
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const uint32_t bits = depth == Depth::Bits565 && shift == 8 ? 6 : 5;
    const uint32_t top = Ch(argb, shift) >> (8 - bits);
    out |= ((top << (8 - bits)) | (top >> (2 * bits - 8))) << shift;
  }
  return out;
}

constexpr Depth DEPTHS[] = {Depth::Full, Depth::Bits565, Depth::Bits555};

// A destination of rows rows, stride pixels apart: the pixels [offset, offset + width) of each
// row hold colours a back buffer of depth keeps, the margins around them any colour, which the
// kernels must leave exactly as it is.
std::vector<uint32_t> Destination(std::mt19937& rng, Depth depth, size_t stride, size_t rows,
                                  size_t offset, size_t width) {
  std::vector<uint32_t> pixels(stride * rows);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const size_t column = i % stride;
    const uint32_t colour = rng() | 0xFF000000u;
    pixels[i] = column >= offset && column < offset + width ? Kept(depth, colour) : colour;
  }
  return pixels;
}

// Runs of one kind at a time, as sprite art has them: clear, solid or in between, so that
// vectors of every mixture come up.
std::vector<uint32_t> Texels(std::mt19937& rng, size_t count) {
  std::vector<uint32_t> t(count);
  uint32_t kind = 0;
  for (size_t i = 0; i < count; ++i) {
    if (rng() % 5 == 0) kind = rng() % 3;
    uint32_t colour = rng() & 0x00FFFFFFu;
    uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
    t[i] = alpha << 24 | colour;
  }
  return t;
}

// Source values prepared for the over kernel: colour never above alpha, as premultiplying leaves
// it.
std::vector<uint32_t> Prepared(std::mt19937& rng, size_t count) {
  std::vector<uint32_t> s = Texels(rng, count);
  for (uint32_t& v : s) v = ExpectedModulate(v, 0xFFFFFFFFu, true);
  return s;
}

// One texel row onto rows rows.
void ModulateOverRows(uint32_t* dst, size_t stride, const uint32_t* texels, size_t count,
                      size_t repeat, size_t rows, uint32_t tint, Depth depth = Depth::Full) {
  platform::raster::ModulateTexelRunsOverRows(dst, stride, {texels, 0, rows, 0, 0, 0}, count,
                                              repeat, tint, depth);
}

class SpanKernelsTest : public testing::TestWithParam<SpanKernels> {
 protected:
  void SetUp() override {
    saved_ = platform::raster::CurrentSpanKernels();
    if (!platform::raster::UseSpanKernels(GetParam()))
      GTEST_SKIP() << "not in this build or on this machine";
  }
  void TearDown() override { platform::raster::UseSpanKernels(saved_); }

  std::mt19937 rng_{12345};

 private:
  SpanKernels saved_ = SpanKernels::Portable;
};

// Lengths around every vector width, starting at every offset within one, onto one to three
// rows with a margin between them that must stay as it was.
constexpr size_t MAX_COUNT = 37, MARGIN = 3, ROWS = 3;

// Each pixel drawn is stored as the back buffer's depth keeps it.
TEST_P(SpanKernelsTest, BlendingRowsFollowsTheFormulasAndStaysInTheSpan) {
  // add: BlendSpanAddRows; tint: ModulateTexelRunsOverRows with that diffuse colour, from raw
  // texels shown by all the rows; otherwise the over kernels, from prepared values.
  struct Kind {
    bool add;
    size_t repeat;  // pixels a source value covers
    uint32_t tint;
  };
  const Kind kinds[] = {{false, 1, 0},
                        {false, 2, 0},
                        {false, 3, 0},
                        {false, 4, 0},
                        {false, 8, 0},
                        {false, 16, 0},
                        {true, 1, 0},
                        {false, 1, 0xFFFFFFFFu},
                        {false, 2, 0xFF40C080u},
                        {false, 4, 0xFFFFFFFFu},
                        {false, 4, 0x80FF8040u},
                        {false, 8, 0xC0FFFFFFu},
                        {false, 3, 0xFF808080u}};
  for (Depth depth : DEPTHS) {
    for (const Kind& kind : kinds) {
      for (size_t count = 0; count <= MAX_COUNT; ++count) {
        for (size_t offset = 0; offset < 8; ++offset) {
          const size_t width = count * kind.repeat;
          const size_t rows = 1 + (count + offset) % ROWS, stride = offset + width + MARGIN;
          const std::vector<uint32_t> src =
              kind.add || kind.tint ? Texels(rng_, count) : Prepared(rng_, count);
          const std::vector<uint32_t> before =
              Destination(rng_, depth, stride, rows, offset, width);
          std::vector<uint32_t> dst = before;
          uint32_t* out = dst.data() + offset;
          const size_t repeat = kind.repeat;
          if (kind.add)
            platform::raster::BlendSpanAddRows(out, stride, src.data(), count, rows, depth);
          else if (kind.tint)
            ModulateOverRows(out, stride, src.data(), count, repeat, rows, kind.tint, depth);
          else if (repeat == 1)
            platform::raster::BlendSpanOverRows(out, stride, src.data(), count, rows, depth);
          else
            platform::raster::BlendTexelsOverRows(out, stride, src.data(), count, repeat, rows,
                                                  depth);
          for (size_t i = 0; i < dst.size(); ++i) {
            const size_t column = i % stride;
            uint32_t expected = before[i];
            if (column >= offset && column < offset + width) {
              uint32_t s = src[(column - offset) / repeat];
              if (kind.tint) s = ExpectedModulate(s, kind.tint, true);
              expected =
                  Kept(depth, kind.add ? ExpectedAdd(before[i], s) : ExpectedOver(before[i], s));
            }
            ASSERT_EQ(dst[i], expected)
                << (kind.add ? "add" : "over") << " repeat " << repeat << std::hex << " tint "
                << kind.tint << std::dec << " depth " << int(depth) << " count " << count
                << " offset " << offset << " pixel " << i;
          }
        }
      }
    }
  }
}

// The kernels pass over clear texels a vector at a time: one faint texel anywhere among clear
// ones must still be drawn, at every repeat and position.
TEST_P(SpanKernelsTest, AFaintTexelAmongClearOnesIsDrawn) {
  constexpr size_t COUNT = 16;
  for (size_t repeat : {1, 2, 4, 8}) {
    for (uint32_t texel : {0x01000000u, 0x80000000u, 0xC0000000u, 0xFF000000u, 0x40FF0000u}) {
      for (size_t at = 0; at < COUNT; ++at) {
        std::vector<uint32_t> raw(COUNT, 0);
        raw[at] = texel;
        std::vector<uint32_t> prepared(COUNT);
        for (size_t i = 0; i < COUNT; ++i)
          prepared[i] = ExpectedModulate(raw[i], 0xFFFFFFFFu, true);
        const uint32_t grey = 0xFF808080u, expected = ExpectedOver(grey, prepared[at]);
        ASSERT_NE(expected, grey);
        for (bool modulate : {false, true}) {
          std::vector<uint32_t> dst(COUNT * repeat, grey);
          if (modulate)
            ModulateOverRows(dst.data(), 0, raw.data(), COUNT, repeat, 1, 0xFFFFFFFFu);
          else
            platform::raster::BlendTexelsOverRows(dst.data(), 0, prepared.data(), COUNT, repeat, 1);
          for (size_t i = 0; i < dst.size(); ++i)
            ASSERT_EQ(dst[i], i / repeat == at ? expected : grey)
                << std::hex << "texel " << texel << std::dec << " at " << at << " repeat " << repeat
                << " modulate " << modulate << " pixel " << i;
        }
      }
    }
  }
}

// Rows longer than the 64 texels modulated at a time on the stack come out whole too. Opaque
// texels under an opaque tint have a kernel of their own that must give the same pixels, kept
// as the back buffer's depth keeps them.
TEST_P(SpanKernelsTest, ModulatingRunsPutsEachTexelRowOnItsOwnRows) {
  // The rows of the first, middle and last texel rows, and how many middle ones: as many rows
  // as a texel is pixels wide is the square sprite the kernels have a form for.
  struct Shape {
    size_t firstRows, middle, rows, lastRows;
  };
  const Shape shapes[] = {{1, 0, 0, 0}, {2, 3, 2, 1}, {3, 2, 4, 0}, {4, 1, 4, 4},
                          {1, 2, 8, 3}, {2, 0, 4, 2}, {1, 3, 1, 1}};
  for (Depth depth : DEPTHS) {
    for (size_t repeat : {1, 2, 3, 4, 8}) {
      for (uint32_t tint : {0xFFFFFFFFu, 0xFF20A0F0u, 0x80FFFFFFu}) {
        for (size_t count : {1, 7, 8, 16, 21, 65, 150}) {
          const bool opaque = tint >> 24 == 255 && count % 2 == 1;
          const Shape& shape = shapes[(repeat + count) % std::size(shapes)];
          // Texel rows of a made-up texture, walked down or (mirrored sprites) up.
          const size_t texelRows = shape.middle + 2;
          const ptrdiff_t step = count % 3 == 0 ? -ptrdiff_t(count) : ptrdiff_t(count);
          std::vector<uint32_t> texture = Texels(rng_, count * texelRows);
          if (opaque)
            for (uint32_t& t : texture) t |= 0xFF000000u;
          const uint32_t* first = texture.data() + (step < 0 ? count * (texelRows - 1) : 0);
          const platform::raster::TexelRuns runs{first,        step,       shape.firstRows,
                                                 shape.middle, shape.rows, shape.lastRows};
          // Each pixel row's texel row, with a row past the last one that must stay as it was.
          std::vector<const uint32_t*> shown(shape.firstRows, first);
          for (size_t k = 1; k <= shape.middle; ++k)
            shown.resize(shown.size() + shape.rows, first + ptrdiff_t(k) * step);
          shown.resize(shown.size() + shape.lastRows, first + ptrdiff_t(shape.middle + 1) * step);
          shown.push_back(nullptr);
          const size_t width = count * repeat, stride = width + MARGIN, height = shown.size();
          std::vector<uint32_t> before = Destination(rng_, depth, stride, height, 0, width);
          for (size_t x = 0; x < stride; ++x) before[(height - 1) * stride + x] = rng_();
          std::vector<uint32_t> dst = before;
          (opaque ? platform::raster::ModulateOpaqueTexelRuns
                  : platform::raster::ModulateTexelRunsOverRows)(dst.data(), stride, runs, count,
                                                                 repeat, tint, depth);
          for (size_t y = 0; y < height; ++y) {
            for (size_t x = 0; x < stride; ++x) {
              const size_t i = y * stride + x;
              const uint32_t expected =
                  x < width && shown[y] != nullptr
                      ? Kept(depth, ExpectedOver(before[i], ExpectedModulate(shown[y][x / repeat],
                                                                             tint, true)))
                      : before[i];
              ASSERT_EQ(dst[i], expected)
                  << "repeat " << repeat << std::hex << " tint " << tint << std::dec << " depth "
                  << int(depth) << " count " << count << " opaque " << opaque << " step " << step
                  << " row " << y << " pixel " << x;
            }
          }
        }
      }
    }
  }
}

TEST_P(SpanKernelsTest, ModulateFollowsTheFormula) {
  const uint32_t tints[] = {0xFFFFFFFFu, 0xFF808080u, 0xFFFF0000u, 0x80FFFFFFu,
                            0xC0408020u, 0x00FFFFFFu, 0xFF000000u};
  for (uint32_t tint : tints) {
    for (bool premultiply : {false, true}) {
      for (size_t count = 0; count <= MAX_COUNT; ++count) {
        const std::vector<uint32_t> texels = Texels(rng_, count);
        std::vector<uint32_t> out(count + MARGIN, 0x5A5A5A5Au);
        platform::raster::ModulateSpan(texels.data(), out.data(), count, tint, premultiply);
        for (size_t i = 0; i < count; ++i)
          ASSERT_EQ(out[i], ExpectedModulate(texels[i], tint, premultiply))
              << std::hex << "tint " << tint << " texel " << texels[i] << std::dec
              << " premultiply " << premultiply << " count " << count << " at " << i;
        for (size_t i = count; i < out.size(); ++i)
          ASSERT_EQ(out[i], 0x5A5A5A5Au) << "written past the span";
      }
    }
  }
}

TEST_P(SpanKernelsTest, RepeatAndFillWriteExactlyTheirPixels) {
  for (size_t repeat : {1, 2, 3, 4, 5, 8, 16}) {
    for (size_t count = 0; count <= 11; ++count) {
      const std::vector<uint32_t> texels = Texels(rng_, count);
      std::vector<uint32_t> out(repeat * count + MARGIN, 0x5A5A5A5Au);
      platform::raster::RepeatSpan(out.data(), texels.data(), count, repeat);
      for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], i < repeat * count ? texels[i / repeat] : 0x5A5A5A5Au)
            << "repeat " << repeat << " count " << count << " at " << i;
    }
  }
  for (size_t count = 0; count <= MAX_COUNT; ++count) {
    std::vector<uint32_t> out(count + MARGIN, 0x5A5A5A5Au);
    platform::raster::FillSpan(out.data(), count, 0xFF123456u);
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], i < count ? 0xFF123456u : 0x5A5A5A5Au) << count;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, SpanKernelsTest,
                         testing::Values(SpanKernels::Portable, SpanKernels::Sse2,
                                         SpanKernels::Avx2),
                         [](const testing::TestParamInfo<SpanKernels>& info) {
                           return std::string(platform::raster::KernelsName(info.param));
                         });

TEST(SpanKernels, TheFastestAvailableRunsUnlessTold) {
  const SpanKernels current = platform::raster::CurrentSpanKernels();
  // Whatever is chosen must be one the build and machine accept; nothing better is left unused.
  EXPECT_TRUE(platform::raster::UseSpanKernels(current));
  for (SpanKernels better : {SpanKernels::Avx2, SpanKernels::Sse2}) {
    if (better == current) break;
    EXPECT_FALSE(platform::raster::UseSpanKernels(better))
        << platform::raster::KernelsName(better) << " is available but unused";
  }
  platform::raster::UseSpanKernels(current);
  EXPECT_EQ(platform::raster::CurrentSpanKernels(), current);
  EXPECT_TRUE(platform::raster::UseSpanKernels(SpanKernels::Portable));
  EXPECT_EQ(platform::raster::CurrentSpanKernels(), SpanKernels::Portable);
  platform::raster::UseSpanKernels(current);
}

}  // namespace
