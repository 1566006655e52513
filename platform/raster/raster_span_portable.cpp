// The span kernels in plain C++: the reference the vector forms agree with, and what runs
// where there are none.
#include <algorithm>

#include "platform/raster/raster_span_kernels.h"

namespace platform::raster {
namespace {

void BlendOver(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t repeat,
               size_t rows, Depth depth) {
  for (size_t r = 0; r < rows; ++r, dst += stride) {
    for (size_t j = 0; j < count; ++j) {
      // Clear texels leave the pixels, solid ones replace them: what the formula gives.
      const uint32_t s = src[j], inverse = s >> 24;
      if (inverse == 255) continue;
      uint32_t* out = dst + j * repeat;
      for (size_t k = 0; k < repeat; ++k)
        out[k] = Quantise(depth, inverse == 0 ? s : OverPixel(out[k], s));
    }
  }
}

void BlendAdd(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t rows,
              Depth depth) {
  for (size_t r = 0; r < rows; ++r, dst += stride)
    for (size_t i = 0; i < count; ++i) dst[i] = Quantise(depth, AddPixel(dst[i], src[i]));
}

void Modulate(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse,
              bool premultiply) {
  for (size_t i = 0; i < count; ++i) out[i] = ModulatePixel(texels[i], diffuse, premultiply);
}

void ModulateOver(uint32_t* dst, size_t stride, const uint32_t* texels, size_t count, size_t repeat,
                  size_t rows, uint32_t diffuse, Depth depth) {
  ModulateOverInPieces(PORTABLE_SPAN_KERNELS, dst, stride, texels, count, repeat, rows, diffuse,
                       depth);
}

void ModulateRunsOver(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count,
                      size_t repeat, uint32_t diffuse, Depth depth) {
  ModulateRunsOverOneByOne(PORTABLE_SPAN_KERNELS, dst, stride, runs, count, repeat, diffuse, depth);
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

const SpanKernelTable PORTABLE_SPAN_KERNELS = {
    BlendOver, BlendAdd, Modulate, ModulateOver, ModulateRunsOver, ModulateRunsOver, Repeat, Fill};

void ModulateRunsOverOneByOne(const SpanKernelTable& kernels, uint32_t* dst, size_t stride,
                              const TexelRuns& runs, size_t count, size_t repeat, uint32_t diffuse,
                              Depth depth) {
  ForEachRun(dst, stride, runs, [&](uint32_t* out, const uint32_t* texels, size_t rows) {
    kernels.modulateOver(out, stride, texels, count, repeat, rows, diffuse, depth);
  });
}

void ModulateOverInPieces(const SpanKernelTable& kernels, uint32_t* dst, size_t stride,
                          const uint32_t* texels, size_t count, size_t repeat, size_t rows,
                          uint32_t diffuse, Depth depth) {
  constexpr size_t PIECE = 64;
  uint32_t prepared[PIECE];
  for (size_t j = 0; j < count; j += PIECE) {
    const size_t n = std::min(PIECE, count - j);
    kernels.modulate(texels + j, prepared, n, diffuse, true);
    kernels.blendOver(dst + j * repeat, stride, prepared, n, repeat, rows, depth);
  }
}

}  // namespace platform::raster
