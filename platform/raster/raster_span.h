#pragma once
// Span kernels of the rectangle fast path: rows of prepared source values blended onto rows
// of the back buffer. Each comes in a portable form and in SIMD forms that give the same
// pixels; the fastest the build and the machine have is the one that runs.
//
// The kernels that draw into the back buffer are told its depth and store each pixel they draw
// as the buffer keeps it (Quantise), in the same pass, so that the next draw blends over what
// was kept, as on a real 16-bit buffer. A pixel under a clear texel may be stored again as it
// was read: the buffer holds only kept colours, and keeping one again changes nothing.
#include <cstddef>
#include <cstdint>

#include "platform/raster/raster_pixel.h"

namespace platform::raster {

// src holds (255 - alpha) << 24 | colour premultiplied by alpha (Mul8 per channel);
// dst.c = src.c + Mul8(dst.c, 255 - alpha), alpha opaque; onto each of rows rows of dst,
// stride pixels apart.
void BlendSpanOverRows(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t rows,
                       Depth depth = Depth::Full);
// The same for count prepared texels each covering repeat (at least 1) pixels of a row:
// sprites at a whole multiple of their size blend straight from their texels.
void BlendTexelsOverRows(uint32_t* dst, size_t stride, const uint32_t* texels, size_t count,
                         size_t repeat, size_t rows, Depth depth = Depth::Full);

// out = texel times diffuse per channel, alpha included (Mul8). With premultiply the
// result is made ready for the over kernels: (255 - alpha) << 24 | colour premultiplied.
void ModulateSpan(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse,
                  bool premultiply);

// The texel rows of a sprite and the pixel rows that show them, one below the other: the
// first texel row on firstRows pixel rows, then middle more on rows pixel rows each, then, when
// lastRows is not 0, one more on lastRows. Each texel row lies step texels after the one before.
struct TexelRuns {
  const uint32_t* texels;
  ptrdiff_t step;
  size_t firstRows, middle, rows, lastRows;
};
// Calls run(dst, texels, rows) for each texel row of runs and the first of its pixel rows.
template <typename Run>
inline void ForEachRun(uint32_t* dst, size_t stride, const TexelRuns& runs, Run run) {
  const uint32_t* texels = runs.texels;
  run(dst, texels, runs.firstRows);
  dst += runs.firstRows * stride;
  texels += runs.step;
  for (size_t k = 0; k < runs.middle; ++k, dst += runs.rows * stride, texels += runs.step)
    run(dst, texels, runs.rows);
  if (runs.lastRows != 0) run(dst, texels, runs.lastRows);
}

// ModulateSpan with premultiply, then BlendTexelsOverRows, for all the texel rows of a sprite
// in one pass, from dst on.
void ModulateTexelRunsOverRows(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count,
                               size_t repeat, uint32_t diffuse, Depth depth = Depth::Full);
// The same for texels that are all opaque under a diffuse colour of alpha 255: each texel
// times the diffuse replaces its pixels, and the destination is not read.
void ModulateOpaqueTexelRuns(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count,
                             size_t repeat, uint32_t diffuse, Depth depth = Depth::Full);

// dst.c = min(255, dst.c + src.c), alpha opaque; onto each of rows rows.
void BlendSpanAddRows(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t rows,
                      Depth depth = Depth::Full);

// Each of count texels repeat (at least 1) times over: out holds repeat * count pixels.
void RepeatSpan(uint32_t* out, const uint32_t* texels, size_t count, size_t repeat);

void FillSpan(uint32_t* out, size_t count, uint32_t value);

// The implementations, for tests and benchmarks to run each in turn.
enum class SpanKernels { Portable, Sse2, Avx2 };
// False, and nothing changes, when the build or the machine does not have them.
bool UseSpanKernels(SpanKernels kernels);
SpanKernels CurrentSpanKernels();

}  // namespace platform::raster
