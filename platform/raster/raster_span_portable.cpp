// The span kernels in plain C++: the reference the vector forms agree with, and what runs
// where there are none.
#include <algorithm>

#include "platform/raster/raster_span_kernels.h"

namespace platform::raster {
namespace {

// The top byte of a source value is 255 minus its alpha and its colour is already multiplied by
// that alpha, so the destination is weighted by the top byte alone. Value j covers pixels j *
// repeat up to (j + 1) * repeat - 1 of every row.
template <Depth DEPTH>
void BlendOver(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t repeat,
               size_t rows) {
  for (size_t r = 0; r < rows; ++r, dst += stride) {
    for (size_t j = 0; j < count; ++j) {
      // Clear texels leave the pixels, solid ones replace them: what the formula gives.
      const uint32_t s = src[j], inverse = s >> 24;
      // Relies on a clear value having black colour, as ModulatePixel gives when premultiplying:
      // any colour left in it would be dropped here.
      if (inverse == 255) continue;
      uint32_t* out = dst + j * repeat;
      for (size_t k = 0; k < repeat; ++k)
        out[k] = Quantise(DEPTH, inverse == 0 ? s : OverPixel(out[k], s));
    }
  }
}

// Sums stop at 255 per channel, so 200 + 100 stores 255 before Quantise; the source's top byte
// plays no part.
template <Depth DEPTH>
void BlendAdd(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t rows) {
  for (size_t r = 0; r < rows; ++r, dst += stride)
    for (size_t i = 0; i < count; ++i) dst[i] = Quantise(DEPTH, AddPixel(dst[i], src[i]));
}

// Needs no DEPTH, since it writes source values and not stored pixels. Premultiplied, texel
// 0x80FF0000 under white becomes 0x7F800000: inverse alpha 127, red 128.
void Modulate(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse,
              bool premultiply) {
  for (size_t i = 0; i < count; ++i) out[i] = ModulatePixel(texels[i], diffuse, premultiply);
}

template <Depth DEPTH>
void ModulateOver(uint32_t* dst, size_t stride, const uint32_t* texels, size_t count, size_t repeat,
                  size_t rows, uint32_t diffuse) {
  ModulateOverInPieces(AtDepth(PORTABLE_SPAN_KERNELS, DEPTH), dst, stride, texels, count, repeat,
                       rows, diffuse);
}

template <Depth DEPTH>
void ModulateRunsOver(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count,
                      size_t repeat, uint32_t diffuse) {
  ModulateRunsOverOneByOne(AtDepth(PORTABLE_SPAN_KERNELS, DEPTH), dst, stride, runs, count, repeat,
                           diffuse);
}

void Repeat(uint32_t* out, const uint32_t* texels, size_t count, size_t repeat) {
  if (repeat == 1) {
    std::copy_n(texels, count, out);
    return;
  }
  for (size_t j = 0; j < count; ++j, out += repeat) std::fill_n(out, repeat, texels[j]);
}

void Fill(uint32_t* out, size_t count, uint32_t value) { std::fill_n(out, count, value); }

// The initialisers are positional and must follow the field order of SpanKernelTable.
// ModulateRunsOver also fills modulateRunsOpaque: opaque products have inverse alpha 0, which
// BlendOver stores as replacements.
template <Depth DEPTH>
constexpr SpanKernelTable TableAt() {
  return {BlendOver<DEPTH>,        BlendAdd<DEPTH>,         Modulate, ModulateOver<DEPTH>,
          ModulateRunsOver<DEPTH>, ModulateRunsOver<DEPTH>, Repeat,   Fill};
}

}  // namespace

// AtDepth indexes by the enum's value, so these entries must keep the order of Depth.
constinit const SpanKernelTables PORTABLE_SPAN_KERNELS = {
    TableAt<Depth::Full>(), TableAt<Depth::Bits565>(), TableAt<Depth::Bits555>()};

void ModulateRunsOverOneByOne(const SpanKernelTable& kernels, uint32_t* dst, size_t stride,
                              const TexelRuns& runs, size_t count, size_t repeat,
                              uint32_t diffuse) {
  ForEachRun(dst, stride, runs, [&](uint32_t* out, const uint32_t* texels, size_t rows) {
    kernels.modulateOver(out, stride, texels, count, repeat, rows, diffuse);
  });
}

void ModulateOverInPieces(const SpanKernelTable& kernels, uint32_t* dst, size_t stride,
                          const uint32_t* texels, size_t count, size_t repeat, size_t rows,
                          uint32_t diffuse) {
  constexpr size_t PIECE = 64;
  uint32_t prepared[PIECE];
  // With count 150 the pieces are 64, 64 and 22 texels. Each is modulated once for all its rows,
  // and at repeat 2 the second starts at dst + 128.
  for (size_t j = 0; j < count; j += PIECE) {
    const size_t n = std::min(PIECE, count - j);
    // Must premultiply: blendOver reads the top byte as inverse alpha.
    kernels.modulate(texels + j, prepared, n, diffuse, true);
    kernels.blendOver(dst + j * repeat, stride, prepared, n, repeat, rows);
  }
}

}  // namespace platform::raster
