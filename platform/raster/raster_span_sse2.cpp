// The span kernels four pixels at a time in SSE2, the per-pixel forms for what is left over.
#include "platform/raster/raster_span_kernels.h"

#if GARDEN_SPAN_SSE2
#include <emmintrin.h>

#include <cstring>

namespace platform::raster {
namespace {

inline __m128i Load(const uint32_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline bool All(__m128i mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }

// Four opaque pixels as a back buffer of DEPTH keeps them: as they are in 32 bits, else the top
// bits of each channel replicated into the low ones, as Quantise does.
template <Depth DEPTH>
struct KeepAs {
  __m128i operator()(__m128i pixels) const {
    if constexpr (DEPTH == Depth::Full) {
      return pixels;
    } else {
      constexpr bool G6 = DEPTH == Depth::Bits565;  // six bits of green
      const __m128i kept =
          _mm_and_si128(pixels, _mm_set1_epi32(G6 ? int(0xFFF8FCF8u) : int(0xFFF8F8F8u)));
      __m128i low =
          _mm_and_si128(_mm_srli_epi32(kept, 5), _mm_set1_epi32(G6 ? 0x070007 : 0x070707));
      if constexpr (G6)
        low = _mm_or_si128(low, _mm_and_si128(_mm_srli_epi32(kept, 6), _mm_set1_epi32(0x300)));
      return _mm_or_si128(kept, low);
    }
  }
};

// Mul8 of eight 16-bit lanes, exactly as the scalar form: (t + (t >> 8)) >> 8 is
// (t * 257) >> 16 for every 16-bit t, one multiply for two shifts and an add.
inline __m128i Mul8x8(__m128i a, __m128i b) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// The alpha of two pixels in 16-bit lanes spread over their four channel lanes.
inline __m128i SpreadAlpha(__m128i pixels16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, _MM_SHUFFLE(3, 3, 3, 3)),
                             _MM_SHUFFLE(3, 3, 3, 3));
}

// Four pixels of source s over the same four pixels of each row. Atlas art is mostly fully
// transparent or fully opaque texels: no arithmetic for those, and the choice is made once
// for every row.
template <Depth DEPTH>
inline void OverRows(uint32_t* out, size_t stride, size_t rows, __m128i s) {
  const KeepAs<DEPTH> keep{};
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(OPAQUE));
  const __m128i zero = _mm_setzero_si128();
  const __m128i ia = _mm_and_si128(s, alpha);
  if (All(_mm_cmpeq_epi32(ia, alpha))) return;
  const __m128i opaque = keep(_mm_or_si128(s, alpha)), solid = _mm_cmpeq_epi32(ia, zero);
  if (All(solid)) {
    for (size_t r = 0; r < rows; ++r, out += stride) Store(out, opaque);
    return;
  }
  // Only clear and solid pixels, as at the edge of keyed sprite art: keep or replace.
  if (All(_mm_or_si128(solid, _mm_cmpeq_epi32(ia, alpha)))) {
    const __m128i put = _mm_or_si128(_mm_and_si128(solid, opaque), alpha);
    for (size_t r = 0; r < rows; ++r, out += stride)
      Store(out, _mm_or_si128(_mm_andnot_si128(solid, Load(out)), put));
    return;
  }
  const __m128i iaLo = SpreadAlpha(_mm_unpacklo_epi8(s, zero)),
                iaHi = SpreadAlpha(_mm_unpackhi_epi8(s, zero));
  for (size_t r = 0; r < rows; ++r, out += stride) {
    __m128i d = Load(out);
    __m128i lo = Mul8x8(_mm_unpacklo_epi8(d, zero), iaLo);
    __m128i hi = Mul8x8(_mm_unpackhi_epi8(d, zero), iaHi);
    Store(out, keep(_mm_or_si128(_mm_add_epi8(_mm_packus_epi16(lo, hi), s), alpha)));
  }
}

template <Depth DEPTH>
void BlendOver(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t repeat,
               size_t rows) {
  size_t j = 0;  // source values done
  if (repeat == 1) {
    for (; j + 4 <= count; j += 4) OverRows<DEPTH>(dst + j, stride, rows, Load(src + j));
  } else if (repeat == 2) {
    for (; j + 2 <= count; j += 2) {
      const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + j));
      OverRows<DEPTH>(dst + 2 * j, stride, rows, _mm_unpacklo_epi32(pair, pair));
    }
  } else if (repeat % 4 == 0) {
    for (; j < count; ++j) {
      if ((src[j] >> 24) == 255) continue;
      const __m128i s = _mm_set1_epi32(static_cast<int>(src[j]));
      for (size_t k = 0; k < repeat; k += 4) OverRows<DEPTH>(dst + j * repeat + k, stride, rows, s);
    }
  }
  if (j == count) return;
  for (size_t r = 0; r < rows; ++r, dst += stride)
    for (size_t t = j; t < count; ++t)
      for (size_t k = t * repeat; k < (t + 1) * repeat; ++k)
        dst[k] = Quantise(DEPTH, OverPixel(dst[k], src[t]));
}

template <Depth DEPTH>
void BlendAdd(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t rows) {
  const KeepAs<DEPTH> keep{};
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(OPAQUE));
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i s = _mm_and_si128(Load(src + i), colour);
    if (All(_mm_cmpeq_epi32(s, zero))) continue;
    uint32_t* out = dst + i;
    for (size_t r = 0; r < rows; ++r, out += stride)
      Store(out, keep(_mm_or_si128(_mm_adds_epu8(Load(out), s), alpha)));
  }
  if (i == count) return;
  for (size_t r = 0; r < rows; ++r, dst += stride)
    for (size_t k = i; k < count; ++k) dst[k] = Quantise(DEPTH, AddPixel(dst[k], src[k]));
}

template <bool WHITE, bool PREMULTIPLY>
void ModulateAs(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(OPAQUE));
  const __m128i tint = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(diffuse)), zero);
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i full = _mm_set1_epi16(255);
  auto premultiply = [&](__m128i m16) {
    __m128i a = SpreadAlpha(m16);
    __m128i colour = _mm_and_si128(Mul8x8(m16, a), colourLanes);
    return _mm_or_si128(colour, _mm_andnot_si128(colourLanes, _mm_sub_epi16(full, a)));
  };
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i t = Load(texels + i);
    __m128i m = t, lo = zero, hi = zero;
    if constexpr (!WHITE) {
      lo = Mul8x8(_mm_unpacklo_epi8(t, zero), tint);
      hi = Mul8x8(_mm_unpackhi_epi8(t, zero), tint);
      m = _mm_packus_epi16(lo, hi);
    }
    if constexpr (!PREMULTIPLY) {
      Store(out + i, m);
      continue;
    }
    // Alpha 255 premultiplies to the colour itself, alpha 0 to black (Mul8 by 255 and by 0).
    const __m128i a = _mm_and_si128(m, alpha);
    const __m128i opaque = _mm_cmpeq_epi32(a, alpha);
    if (All(_mm_or_si128(opaque, _mm_cmpeq_epi32(a, zero)))) {
      Store(out + i, _mm_or_si128(_mm_and_si128(opaque, _mm_andnot_si128(alpha, m)),
                                  _mm_andnot_si128(m, alpha)));
      continue;
    }
    if constexpr (WHITE) {
      lo = _mm_unpacklo_epi8(t, zero);
      hi = _mm_unpackhi_epi8(t, zero);
    }
    Store(out + i, _mm_packus_epi16(premultiply(lo), premultiply(hi)));
  }
  for (; i < count; ++i) out[i] = ModulatePixel(texels[i], diffuse, PREMULTIPLY);
}

void Modulate(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse,
              bool premultiply) {
  // Times white is the texel itself (Mul8(x, 255) == x): untinted sprites skip the product.
  bool white = diffuse == 0xFFFFFFFFu;
  if (premultiply && white) ModulateAs<true, true>(texels, out, count, diffuse);
  if (premultiply && !white) ModulateAs<false, true>(texels, out, count, diffuse);
  if (!premultiply && white) ModulateAs<true, false>(texels, out, count, diffuse);
  if (!premultiply && !white) ModulateAs<false, false>(texels, out, count, diffuse);
}

template <Depth DEPTH>
void ModulateOver(uint32_t* dst, size_t stride, const uint32_t* texels, size_t count, size_t repeat,
                  size_t rows, uint32_t diffuse) {
  ModulateOverInPieces(AtDepth(SSE2_SPAN_KERNELS, DEPTH), dst, stride, texels, count, repeat, rows,
                       diffuse);
}

template <Depth DEPTH>
void ModulateRunsOver(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count,
                      size_t repeat, uint32_t diffuse) {
  ModulateRunsOverOneByOne(AtDepth(SSE2_SPAN_KERNELS, DEPTH), dst, stride, runs, count, repeat,
                           diffuse);
}

void Repeat(uint32_t* out, const uint32_t* texels, size_t count, size_t repeat) {
  size_t j = 0;
  if (repeat % 4 == 0) {
    for (; j < count; ++j) {
      const __m128i v = _mm_set1_epi32(static_cast<int>(texels[j]));
      for (size_t k = 0; k < repeat; k += 4, out += 4) Store(out, v);
    }
    return;
  }
  if (repeat == 2) {
    for (; j + 2 <= count; j += 2, out += 4) {
      const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + j));
      Store(out, _mm_unpacklo_epi32(pair, pair));
    }
  } else if (repeat == 1) {
    if (count) std::memcpy(out, texels, count * sizeof *out);
    return;
  }
  for (; j < count; ++j)
    for (size_t k = 0; k < repeat; ++k) *out++ = texels[j];
}

void Fill(uint32_t* out, size_t count, uint32_t value) {
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) Store(out + i, v);
  for (; i < count; ++i) out[i] = value;
}

template <Depth DEPTH>
constexpr SpanKernelTable TableAt() {
  return {BlendOver<DEPTH>,        BlendAdd<DEPTH>,         Modulate, ModulateOver<DEPTH>,
          ModulateRunsOver<DEPTH>, ModulateRunsOver<DEPTH>, Repeat,   Fill};
}

}  // namespace

constinit const SpanKernelTables SSE2_SPAN_KERNELS = {
    TableAt<Depth::Full>(), TableAt<Depth::Bits565>(), TableAt<Depth::Bits555>()};

}  // namespace platform::raster
#endif
