// The scaler's kernels eight pixels at a time in AVX2. Only these functions are built for
// AVX2 (a target pragma, not a flag for the whole file), so nothing shared with the rest of
// the program can pick up instructions an older machine lacks. Output rows are stored past
// the cache: a frame is far larger than it, and the next reader is the display.
#include "platform/scale/scale_kernels.h"

#if GARDEN_SCALE_AVX2
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace platform::scale {
namespace {

inline __m256i Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }

// Each 16-bit lane (a (256 - w) + b w + 128) >> 8, as BlendPixel computes it.
inline __m256i Blend16(__m256i a, __m256i b, __m256i weight) {
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), weight);
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, keep), _mm256_mullo_epi16(b, weight));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Eight pixels; weights holds each pixel's weight in both 16-bit halves of its lane. The
// unpacks work within each 128-bit half, and the weights are spread the same way.
inline __m256i Blend8(__m256i a, __m256i b, __m256i weights) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = Blend16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero),
                              _mm256_unpacklo_epi32(weights, weights));
  const __m256i high = Blend16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero),
                               _mm256_unpackhi_epi32(weights, weights));
  return _mm256_packus_epi16(low, high);
}

// Eight pixels by their indices. Loaded one by one: on some machines a gather instruction
// is slower than that.
inline __m256i Gather(const uint32_t* src, const int32_t* index) {
  return _mm256_setr_epi32(static_cast<int>(src[index[0]]), static_cast<int>(src[index[1]]),
                           static_cast<int>(src[index[2]]), static_cast<int>(src[index[3]]),
                           static_cast<int>(src[index[4]]), static_cast<int>(src[index[5]]),
                           static_cast<int>(src[index[6]]), static_cast<int>(src[index[7]]));
}

void ScaleRow(const uint32_t* src, const int32_t* first, const int32_t* second,
              const uint32_t* weights, uint32_t* out, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i a = Gather(src, first + i), w = Load(weights + i);
    const __m256i shown = _mm256_testz_si256(w, w) ? a : Blend8(a, Gather(src, second + i), w);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), shown);
  }
  for (; i < count; ++i) out[i] = BlendPixel(src[first[i]], src[second[i]], weights[i] & 0xFFFFu);
}

// Up to the first 32-byte boundary of out one pixel at a time; the caller does the tail.
template <typename Pixel>
size_t Head(uint32_t* out, size_t count, Pixel pixel) {
  size_t i = 0;
  while (i < count && (reinterpret_cast<uintptr_t>(out + i) & 31) != 0) {
    out[i] = pixel(i);
    ++i;
  }
  return i;
}

void CopyRow(const uint32_t* src, uint32_t* out, size_t count) {
  size_t i = Head(out, count, [&](size_t k) { return src[k]; });
  for (; i + 16 <= count; i += 16) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i), Load(src + i));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i + 8), Load(src + i + 8));
  }
  for (; i < count; ++i) out[i] = src[i];
}

void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, size_t count) {
  size_t i = Head(out, count, [&](size_t k) { return BlendPixel(a[k], b[k], weight); });
  const __m256i w = _mm256_set1_epi32(static_cast<int>(weight * 0x10001u));
  for (; i + 8 <= count; i += 8) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i), Blend8(Load(a + i), Load(b + i), w));
  }
  for (; i < count; ++i) out[i] = BlendPixel(a[i], b[i], weight);
}

void Finish() { _mm_sfence(); }

}  // namespace

const ScaleKernelTable AVX2_SCALE_KERNELS = {ScaleRow, CopyRow, BlendRows, Finish};

}  // namespace platform::scale

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
