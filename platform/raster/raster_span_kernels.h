#pragma once
// Behind the span kernels: one table of implementations per instruction set, and the
// per-pixel forms that the portable table is made of and the vector ones agree with.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/raster/raster_pixel.h"
#include "platform/raster/raster_span.h"

// SSE2 wherever the compiler targets it; AVX2 on x86-64 besides, taken only when the machine
// has it. GARDEN_PORTABLE_KERNELS leaves both out.
#if !defined(GARDEN_PORTABLE_KERNELS) && defined(__SSE2__)
#define GARDEN_SPAN_SSE2 1
#else
#define GARDEN_SPAN_SSE2 0
#endif
#if GARDEN_SPAN_SSE2 && defined(__x86_64__)
#define GARDEN_SPAN_AVX2 1
#else
#define GARDEN_SPAN_AVX2 0
#endif

namespace platform::raster {

// What raster_span.h promises, stride in pixels, for a back buffer of one depth: the kernels
// that draw store each pixel as such a buffer keeps it.
struct SpanKernelTable {
  // count source values, each covering repeat pixels.
  void (*blendOver)(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t repeat,
                    size_t rows);
  void (*blendAdd)(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t rows);
  void (*modulate)(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse,
                   bool premultiply);
  // modulateRunsOver for one texel row shown by rows rows: what the other forms build on.
  void (*modulateOver)(uint32_t* dst, size_t stride, const uint32_t* texels, size_t count,
                       size_t repeat, size_t rows, uint32_t diffuse);
  void (*modulateRunsOver)(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count,
                           size_t repeat, uint32_t diffuse);
  // modulateRunsOver for opaque texels under an opaque diffuse colour, which replace their
  // pixels: the over kernel gives the same pixels, where there is no form of its own.
  void (*modulateRunsOpaque)(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count,
                             size_t repeat, uint32_t diffuse);
  void (*repeat)(uint32_t* out, const uint32_t* texels, size_t count, size_t repeat);
  void (*fill)(uint32_t* out, size_t count, uint32_t value);
};

// One table per depth, in the order of Depth: each depth's loops are compiled on their own,
// so that a 32-bit buffer's pixels pay nothing for a 16-bit one's.
using SpanKernelTables = std::array<SpanKernelTable, 3>;

inline const SpanKernelTable& AtDepth(const SpanKernelTables& tables, Depth depth) {
  return tables[static_cast<size_t>(depth)];
}

// modulateOver by its parts: the texels modulated a piece at a time into a buffer on the stack,
// then blended by the same table's over kernel.
void ModulateOverInPieces(const SpanKernelTable& kernels, uint32_t* dst, size_t stride,
                          const uint32_t* texels, size_t count, size_t repeat, size_t rows,
                          uint32_t diffuse);

// modulateRunsOver run by run through the same table's modulateOver.
void ModulateRunsOverOneByOne(const SpanKernelTable& kernels, uint32_t* dst, size_t stride,
                              const TexelRuns& runs, size_t count, size_t repeat, uint32_t diffuse);

extern const SpanKernelTables PORTABLE_SPAN_KERNELS;
#if GARDEN_SPAN_SSE2
extern const SpanKernelTables SSE2_SPAN_KERNELS;
#endif
#if GARDEN_SPAN_AVX2
// Whole vectors of eight only; the rest of a span goes to the SSE2 table of the same depth.
extern const SpanKernelTables AVX2_SPAN_KERNELS;
#endif

inline uint32_t OverPixel(uint32_t d, uint32_t s) {
  uint32_t ia = s >> 24;
  return OPAQUE | PackArgb(0, Channel(s, 16) + Mul8(Channel(d, 16), ia),
                           Channel(s, 8) + Mul8(Channel(d, 8), ia),
                           Channel(s, 0) + Mul8(Channel(d, 0), ia));
}

inline uint32_t AddChannel(uint32_t d, uint32_t s, int shift) {
  uint32_t sum = Channel(d, shift) + Channel(s, shift);
  return sum > 255 ? 255 : sum;
}

inline uint32_t AddPixel(uint32_t d, uint32_t s) {
  return OPAQUE | PackArgb(0, AddChannel(d, s, 16), AddChannel(d, s, 8), AddChannel(d, s, 0));
}

inline uint32_t ModulatePixel(uint32_t t, uint32_t diffuse, bool premultiply) {
  uint32_t a = Mul8(t >> 24, diffuse >> 24), r = Mul8(Channel(t, 16), Channel(diffuse, 16)),
           g = Mul8(Channel(t, 8), Channel(diffuse, 8)),
           b = Mul8(Channel(t, 0), Channel(diffuse, 0));
  return premultiply ? PackArgb(255 - a, Mul8(r, a), Mul8(g, a), Mul8(b, a)) : PackArgb(a, r, g, b);
}

}  // namespace platform::raster
