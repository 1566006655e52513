/*
 * Span-level pixel work for the rasteriser: blending, shading, repeating and filling runs of
 * 32-bit pixels. Most entry points forward to a kernel table held in a file-wide pointer, which
 * starts out portable and is switched during start-up to the fastest set the machine runs. The two
 * repeat blends bypass that table: their SSE2 or scalar form is fixed when compiling, so switching
 * kernels leaves them unchanged.
 */
#include "platform/cpu/raster_span.h"

#include <initializer_list>

#include "platform/cpu/raster_span_kernels.h"

#if GARDEN_SPAN_SSE2
#include <emmintrin.h>
#endif

namespace platform::cpu {
namespace {

// Null means the set cannot be used here: either its case was not compiled in and the default
// answers, or the processor lacks AVX2.
const SpanKernelTable* TableOf(SpanKernels kernels) {
  switch (kernels) {
    case SpanKernels::Portable: return &PORTABLE_SPAN_KERNELS;
#if GARDEN_SPAN_SSE2
    case SpanKernels::Sse2: return &SSE2_SPAN_KERNELS;
#endif
#if GARDEN_SPAN_AVX2
    case SpanKernels::Avx2:
      __builtin_cpu_init();  // may run before the constructors that would have done it
      return __builtin_cpu_supports("avx2") ? &AVX2_SPAN_KERNELS : nullptr;
#endif
    default: return nullptr;
  }
}

SpanKernels Fastest() {
  for (SpanKernels k : {SpanKernels::Avx2, SpanKernels::Sse2})
    if (TableOf(k)) return k;
  return SpanKernels::Portable;
}

// The portable table until start-up has looked at the machine, so that no kernel called
// from another file's start-up ever finds none.
constinit const SpanKernelTable* Active = &PORTABLE_SPAN_KERNELS;
constinit SpanKernels ActiveKind = SpanKernels::Portable;
// Needed for the call, not the value. Both variables above are constant-initialised, so this
// run-time choice comes later and is not overwritten.
const bool Chosen = UseSpanKernels(Fastest());

}  // namespace

// A refused set leaves the current one in place. Table and kind change together, so
// CurrentSpanKernels names the table in use.
bool UseSpanKernels(SpanKernels kernels) {
  const SpanKernelTable* table = TableOf(kernels);
  if (table == nullptr) return false;
  Active = table;
  ActiveKind = kernels;
  return true;
}

SpanKernels CurrentSpanKernels() { return ActiveKind; }

void BlendSpanOver(uint32_t* dst, const uint32_t* src, size_t count) {
  Active->blendOver(dst, 0, src, count, 1);
}

void BlendSpanOverRows(uint32_t* dst, size_t stride, const uint32_t* src, size_t count,
                       size_t rows) {
  Active->blendOver(dst, stride, src, count, rows);
}

void BlendSpanAdd(uint32_t* dst, const uint32_t* src, size_t count) {
  Active->blendAdd(dst, 0, src, count, 1);
}

void BlendSpanAddRows(uint32_t* dst, size_t stride, const uint32_t* src, size_t count,
                      size_t rows) {
  Active->blendAdd(dst, stride, src, count, rows);
}

void ModulateSpan(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse,
                  bool premultiply) {
  Active->modulate(texels, out, count, diffuse, premultiply);
}

// count is in texels, not pixels: 12 pixels at repeat 4 take count 3.
void RepeatSpan(uint32_t* out, const uint32_t* texels, size_t count, size_t repeat) {
  Active->repeat(out, texels, count, repeat);
}

void FillSpan(uint32_t* out, size_t count, uint32_t value) { Active->fill(out, count, value); }

#if GARDEN_SPAN_SSE2
namespace {

// Rounded a * b / 255 in each 16-bit lane, for factors up to 255. For 200 * 128, t is 25728, and
// (25728 + 100) >> 8 gives 100. The largest sum, 65407, still fits the lane.
inline __m128i Mul8x8(__m128i a, __m128i b) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

}  // namespace
#endif

void BlendSpanOverRepeat4(uint32_t* dst, const uint32_t* texels, size_t count) {
#if GARDEN_SPAN_SSE2
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(OPAQUE));
  const __m128i zero = _mm_setzero_si128();
  for (size_t j = 0; j < count; ++j, dst += 4) {
    uint32_t texel = texels[j];
    uint32_t inverse = texel >> 24;
    // Inverse alpha 255 means fully transparent; premultiplied colour is then zero, so the pixels
    // stay as they are.
    if (inverse == 255) continue;
    __m128i s = _mm_set1_epi32(static_cast<int>(texel));
    __m128i* out = reinterpret_cast<__m128i*>(dst);
    if (inverse == 0) {
      _mm_storeu_si128(out, _mm_or_si128(s, alpha));
      continue;
    }
    __m128i ia = _mm_set1_epi16(static_cast<short>(inverse));
    __m128i d = _mm_loadu_si128(out);
    __m128i lo = Mul8x8(_mm_unpacklo_epi8(d, zero), ia);
    __m128i hi = Mul8x8(_mm_unpackhi_epi8(d, zero), ia);
    // Premultiplied colour is at most 255 - inverse and the scaled destination at most inverse, so
    // colour bytes cannot wrap. The top byte may, but the OR sets it to 255.
    _mm_storeu_si128(out, _mm_or_si128(_mm_add_epi8(_mm_packus_epi16(lo, hi), s), alpha));
  }
#else
  for (size_t j = 0; j < count; ++j, dst += 4)
    for (size_t k = 0; k < 4; ++k) dst[k] = OverPixel(dst[k], texels[j]);
#endif
}

void BlendSpanOverRepeat2(uint32_t* dst, const uint32_t* texels, size_t count) {
  size_t j = 0;
#if GARDEN_SPAN_SSE2
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(OPAQUE));
  const __m128i zero = _mm_setzero_si128();
  for (; j + 2 <= count; j += 2, dst += 4) {
    uint32_t t0 = texels[j], t1 = texels[j + 1];
    uint32_t both = t0 & t1;
    // The AND has 255 on top only if both texels are transparent. A mixed pair takes the full
    // blend, where factors 0 and 255 are exact.
    if ((both >> 24) == 255) continue;
    __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + j));
    // Doubles each texel, giving t0 t0 t1 t1, so the low half below scales by t0's inverse alpha
    // and the high half by t1's.
    __m128i s = _mm_unpacklo_epi32(pair, pair);
    __m128i* out = reinterpret_cast<__m128i*>(dst);
    if (((t0 | t1) >> 24) == 0) {
      _mm_storeu_si128(out, _mm_or_si128(s, alpha));
      continue;
    }
    __m128i d = _mm_loadu_si128(out);
    __m128i lo = Mul8x8(_mm_unpacklo_epi8(d, zero), _mm_set1_epi16(static_cast<short>(t0 >> 24)));
    __m128i hi = Mul8x8(_mm_unpackhi_epi8(d, zero), _mm_set1_epi16(static_cast<short>(t1 >> 24)));
    _mm_storeu_si128(out, _mm_or_si128(_mm_add_epi8(_mm_packus_epi16(lo, hi), s), alpha));
  }
#endif
  // Takes the odd last texel after the SSE2 pairs, or the whole span without SSE2.
  for (; j < count; ++j, dst += 2) {
    dst[0] = OverPixel(dst[0], texels[j]);
    dst[1] = OverPixel(dst[1], texels[j]);
  }
}

}  // namespace platform::cpu
