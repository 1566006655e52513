#pragma once
// Behind the scaler: one table of kernels per instruction set, and the per-pixel blend that
// the portable table is made of and the vector ones agree with bit for bit.
#include <cstddef>
#include <cstdint>

// SSE2 wherever the compiler targets it; AVX2 on x86-64 besides, taken only when the machine
// has it. GARDEN_PORTABLE_KERNELS leaves both out.
#if !defined(GARDEN_PORTABLE_KERNELS) && defined(__SSE2__)
#define GARDEN_SCALE_SSE2 1
#else
#define GARDEN_SCALE_SSE2 0
#endif
#if GARDEN_SCALE_SSE2 && defined(__x86_64__)
#define GARDEN_SCALE_AVX2 1
#else
#define GARDEN_SCALE_AVX2 0
#endif

namespace platform::scale {

struct ScaleKernelTable {
  // out[i] = src[first[i]] and src[second[i]] blended by the low half of weights[i].
  void (*scaleRow)(const uint32_t* src, const int32_t* first, const int32_t* second,
                   const uint32_t* weights, uint32_t* out, size_t count);
  // Into the output, which is read by nobody soon: the vector kernels store past the cache.
  void (*copyRow)(const uint32_t* src, uint32_t* out, size_t count);
  void (*blendRows)(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out,
                    size_t count);
  // After the last row: what was stored past the cache is seen by everyone.
  void (*finish)();
};

// Each 8-bit channel (a (256 - w) + b w + 128) / 256, w in 0..256.
inline uint32_t BlendPixel(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t rb = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8;
  const uint32_t ag =
      ((a >> 8 & 0x00FF00FFu) * keep + (b >> 8 & 0x00FF00FFu) * weight + 0x00800080u);
  return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

extern const ScaleKernelTable PORTABLE_SCALE_KERNELS;
#if GARDEN_SCALE_SSE2
extern const ScaleKernelTable SSE2_SCALE_KERNELS;
#endif
#if GARDEN_SCALE_AVX2
extern const ScaleKernelTable AVX2_SCALE_KERNELS;
#endif

}  // namespace platform::scale
