#include "platform/cpu/raster_span.h"

#include "platform/cpu/raster_pixel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::cpu {
namespace {

inline uint32_t OverPixel(uint32_t d, uint32_t s) {
  uint32_t ia = s >> 24;
  return OPAQUE | PackArgb(0, Channel(s, 16) + Mul8(Channel(d, 16), ia),
                           Channel(s, 8) + Mul8(Channel(d, 8), ia), Channel(s, 0) + Mul8(Channel(d, 0), ia));
}

inline uint32_t AddChannel(uint32_t d, uint32_t s, int shift) {
  uint32_t sum = Channel(d, shift) + Channel(s, shift);
  return sum > 255 ? 255 : sum;
}

inline uint32_t AddPixel(uint32_t d, uint32_t s) {
  return OPAQUE | PackArgb(0, AddChannel(d, s, 16), AddChannel(d, s, 8), AddChannel(d, s, 0));
}

#if defined(__SSE2__)
// Mul8 of eight 16-bit lanes, exactly as the scalar form.
inline __m128i Mul8x8(__m128i a, __m128i b) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// The inverse alpha of two pixels spread over their four channel lanes.
inline __m128i SpreadAlpha(__m128i pixels16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

}  // namespace

void BlendSpanOver(uint32_t* dst, const uint32_t* src, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(OPAQUE));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i ia = _mm_and_si128(s, alpha);
    // Atlas art is mostly fully transparent or fully opaque texels: no arithmetic for those.
    int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(ia, alpha));
    if (clear == 0xFFFF) continue;
    __m128i* out = reinterpret_cast<__m128i*>(dst + i);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(ia, zero)) == 0xFFFF) {
      _mm_storeu_si128(out, _mm_or_si128(s, alpha));
      continue;
    }
    __m128i d = _mm_loadu_si128(out);
    __m128i lo = Mul8x8(_mm_unpacklo_epi8(d, zero), SpreadAlpha(_mm_unpacklo_epi8(s, zero)));
    __m128i hi = Mul8x8(_mm_unpackhi_epi8(d, zero), SpreadAlpha(_mm_unpackhi_epi8(s, zero)));
    __m128i blended = _mm_add_epi8(_mm_packus_epi16(lo, hi), s);
    _mm_storeu_si128(out, _mm_or_si128(blended, alpha));
  }
#endif
  for (; i < count; ++i) dst[i] = OverPixel(dst[i], src[i]);
}

void BlendSpanOverRepeat4(uint32_t* dst, const uint32_t* texels, size_t count) {
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(OPAQUE));
  const __m128i zero = _mm_setzero_si128();
  for (size_t j = 0; j < count; ++j, dst += 4) {
    uint32_t texel = texels[j];
    uint32_t inverse = texel >> 24;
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
    _mm_storeu_si128(out, _mm_or_si128(_mm_add_epi8(_mm_packus_epi16(lo, hi), s), alpha));
  }
#else
  for (size_t j = 0; j < count; ++j, dst += 4)
    for (size_t k = 0; k < 4; ++k) dst[k] = OverPixel(dst[k], texels[j]);
#endif
}

void BlendSpanOverRepeat2(uint32_t* dst, const uint32_t* texels, size_t count) {
  size_t j = 0;
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(OPAQUE));
  const __m128i zero = _mm_setzero_si128();
  for (; j + 2 <= count; j += 2, dst += 4) {
    uint32_t t0 = texels[j], t1 = texels[j + 1];
    uint32_t both = t0 & t1;
    if ((both >> 24) == 255) continue;
    __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + j));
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
  for (; j < count; ++j, dst += 2) {
    dst[0] = OverPixel(dst[0], texels[j]);
    dst[1] = OverPixel(dst[1], texels[j]);
  }
}

namespace {

template <bool WHITE, bool PREMULTIPLY>
void ModulateSpanAs(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i tint = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(diffuse)), zero);
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i full = _mm_set1_epi16(255);
  auto half = [&](__m128i t16) {
    __m128i m = WHITE ? t16 : Mul8x8(t16, tint);
    if (!PREMULTIPLY) return m;
    __m128i alpha = SpreadAlpha(m);
    __m128i colour = _mm_and_si128(Mul8x8(m, alpha), colourLanes);
    return _mm_or_si128(colour, _mm_andnot_si128(colourLanes, _mm_sub_epi16(full, alpha)));
  };
  for (; i + 4 <= count; i += 4) {
    __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(half(_mm_unpacklo_epi8(t, zero)), half(_mm_unpackhi_epi8(t, zero))));
  }
#endif
  for (; i < count; ++i) {
    uint32_t t = texels[i];
    uint32_t a = Mul8(t >> 24, diffuse >> 24), r = Mul8(Channel(t, 16), Channel(diffuse, 16)),
             g = Mul8(Channel(t, 8), Channel(diffuse, 8)), b = Mul8(Channel(t, 0), Channel(diffuse, 0));
    out[i] = PREMULTIPLY ? PackArgb(255 - a, Mul8(r, a), Mul8(g, a), Mul8(b, a)) : PackArgb(a, r, g, b);
  }
}

}  // namespace

void ModulateSpan(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse, bool premultiply) {
  // Times white is the texel itself (Mul8(x, 255) == x): untinted sprites skip the product.
  bool white = diffuse == 0xFFFFFFFFu;
  if (premultiply && white) ModulateSpanAs<true, true>(texels, out, count, diffuse);
  if (premultiply && !white) ModulateSpanAs<false, true>(texels, out, count, diffuse);
  if (!premultiply && white) ModulateSpanAs<true, false>(texels, out, count, diffuse);
  if (!premultiply && !white) ModulateSpanAs<false, false>(texels, out, count, diffuse);
}

void BlendSpanAdd(uint32_t* dst, const uint32_t* src, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(OPAQUE));
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    __m128i s = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), colour);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
    __m128i* out = reinterpret_cast<__m128i*>(dst + i);
    _mm_storeu_si128(out, _mm_or_si128(_mm_adds_epu8(_mm_loadu_si128(out), s), alpha));
  }
#endif
  for (; i < count; ++i) dst[i] = AddPixel(dst[i], src[i]);
}

}  // namespace platform::cpu
