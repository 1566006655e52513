// The span kernels in plain C++: the reference the vector forms agree with, and what runs
// where there are none.
#include <algorithm>

#include "platform/cpu/raster_span_kernels.h"

namespace platform::cpu {
namespace {

// Each source value carries 255 - alpha in its top byte, so 0 there means solid and 255 clear.
// Value j covers repeat pixels from dst[j * repeat] on: with repeat 3, value 2 lands on pixels 6
// to 8 of every row.
void BlendOver(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t repeat,
               size_t rows) {
  for (size_t r = 0; r < rows; ++r, dst += stride) {
    for (size_t j = 0; j < count; ++j) {
      // Clear texels leave the pixels, solid ones replace them: what the formula gives.
      const uint32_t s = src[j], inverse = s >> 24;
      if (inverse == 255) continue;
      uint32_t* out = dst + j * repeat;
      // With an inverse of 0 the destination term vanishes, so the source colour with alpha 255 is
      // the whole result: 0x00102030 is stored as 0xFF102030.
      for (size_t k = 0; k < repeat; ++k) out[k] = inverse == 0 ? s | OPAQUE : OverPixel(out[k], s);
    }
  }
}

// AddPixel ignores the top byte of the source and clamps each colour channel, so 200 + 100 gives
// 255.
void BlendAdd(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t rows) {
  for (size_t r = 0; r < rows; ++r, dst += stride)
    for (size_t i = 0; i < count; ++i) dst[i] = AddPixel(dst[i], src[i]);
}

void Modulate(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse,
              bool premultiply) {
  for (size_t i = 0; i < count; ++i) out[i] = ModulatePixel(texels[i], diffuse, premultiply);
}

void Repeat(uint32_t* out, const uint32_t* texels, size_t count, size_t repeat) {
  if (repeat == 1) {
    std::copy_n(texels, count, out);
    return;
  }
  for (size_t j = 0; j < count; ++j, out += repeat) std::fill_n(out, repeat, texels[j]);
}

void Fill(uint32_t* out, size_t count, uint32_t value) { std::fill_n(out, count, value); }

}  // namespace

const SpanKernelTable PORTABLE_SPAN_KERNELS = {BlendOver, BlendAdd, Modulate, Repeat, Fill};

}  // namespace platform::cpu
