// The scaler's kernels four pixels at a time in SSE2. Output rows are stored past the cache:
// a frame is far larger than it, and the next reader is the display.
#include "platform/scale/scale_kernels.h"

#if GARDEN_SCALE_SSE2
#include <emmintrin.h>

namespace platform::scale {
namespace {

// Each 16-bit lane (a (256 - w) + b w + 128) >> 8, as BlendPixel computes it.
inline __m128i Blend16(__m128i a, __m128i b, __m128i weight) {
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), weight);
  const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, weight));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Four pixels; weights holds each pixel's weight in both 16-bit halves of its lane.
inline __m128i Blend4(__m128i a, __m128i b, __m128i weights) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = Blend16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                              _mm_unpacklo_epi32(weights, weights));
  const __m128i high = Blend16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                               _mm_unpackhi_epi32(weights, weights));
  return _mm_packus_epi16(low, high);
}

inline __m128i Load(const uint32_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline __m128i Pick(const uint32_t* src, const int32_t* index) {
  return _mm_set_epi32(static_cast<int>(src[index[3]]), static_cast<int>(src[index[2]]),
                       static_cast<int>(src[index[1]]), static_cast<int>(src[index[0]]));
}

void ScaleRow(const uint32_t* src, const int32_t* first, const int32_t* second,
              const uint32_t* weights, uint32_t* out, size_t count) {
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i a = Pick(src, first + i), w = Load(weights + i);
    const __m128i shown = _mm_movemask_epi8(_mm_cmpeq_epi32(w, _mm_setzero_si128())) == 0xFFFF
                              ? a
                              : Blend4(a, Pick(src, second + i), w);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), shown);
  }
  for (; i < count; ++i) out[i] = BlendPixel(src[first[i]], src[second[i]], weights[i] & 0xFFFFu);
}

// Up to the first 16-byte boundary of out one pixel at a time; the caller does the tail.
template <typename Pixel>
size_t Head(uint32_t* out, size_t count, Pixel pixel) {
  size_t i = 0;
  while (i < count && (reinterpret_cast<uintptr_t>(out + i) & 15) != 0) {
    out[i] = pixel(i);
    ++i;
  }
  return i;
}

void CopyRow(const uint32_t* src, uint32_t* out, size_t count) {
  size_t i = Head(out, count, [&](size_t k) { return src[k]; });
  for (; i + 8 <= count; i += 8) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), Load(src + i));
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + 4), Load(src + i + 4));
  }
  for (; i < count; ++i) out[i] = src[i];
}

void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, size_t count) {
  size_t i = Head(out, count, [&](size_t k) { return BlendPixel(a[k], b[k], weight); });
  const __m128i w = _mm_set1_epi32(static_cast<int>(weight * 0x10001u));
  for (; i + 4 <= count; i += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), Blend4(Load(a + i), Load(b + i), w));
  }
  for (; i < count; ++i) out[i] = BlendPixel(a[i], b[i], weight);
}

void Finish() { _mm_sfence(); }

}  // namespace

const ScaleKernelTable SSE2_SCALE_KERNELS = {ScaleRow, CopyRow, BlendRows, Finish};

}  // namespace platform::scale
#endif
