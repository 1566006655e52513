// The span kernels eight pixels at a time in AVX2. Only these functions are built for AVX2
// (a target pragma, not a flag for the whole file), so nothing shared with the rest of the
// program can pick up instructions an older machine lacks. What a span leaves after its
// last whole vector goes to the SSE2 kernels. The pieces the kernels are made of are always
// inlined: with kernels for each back-buffer depth the compiler's inlining budget runs out
// otherwise, and calls are left in the inner loops.
#include "platform/raster/raster_span_kernels.h"

#if GARDEN_SPAN_AVX2
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace platform::raster {
namespace {

inline __m256i Load(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void Store(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline bool All(__m256i mask) { return _mm256_movemask_epi8(mask) == -1; }

// A constant made once a kernel call and kept in a register: left a constant, the compiler
// builds it anew in each unrolled piece of a kernel.
inline __m256i Pinned(__m256i value) {
  __asm__("" : "+x"(value));
  return value;
}

// Opaque alpha in every pixel.
inline __m256i AlphaLanes() { return Pinned(_mm256_set1_epi32(static_cast<int>(OPAQUE))); }

// Eight opaque pixels as a back buffer of DEPTH keeps them: as they are in 32 bits, else the
// top bits of each channel replicated into the low ones, as Quantise does. Each depth has
// kernels of its own, so that the test is made once, when the table is chosen.
template <Depth DEPTH>
struct KeepAs {
  [[gnu::always_inline]] __m256i operator()(__m256i pixels) const {
    if constexpr (DEPTH == Depth::Full) {
      return pixels;
    } else {
      constexpr bool G6 = DEPTH == Depth::Bits565;  // six bits of green
      const __m256i kept =
          _mm256_and_si256(pixels, _mm256_set1_epi32(G6 ? int(0xFFF8FCF8u) : int(0xFFF8F8F8u)));
      __m256i low =
          _mm256_and_si256(_mm256_srli_epi32(kept, 5), _mm256_set1_epi32(G6 ? 0x070007 : 0x070707));
      if constexpr (G6)
        low = _mm256_or_si256(
            low, _mm256_and_si256(_mm256_srli_epi32(kept, 6), _mm256_set1_epi32(0x300)));
      return _mm256_or_si256(kept, low);
    }
  }
};

// Mul8 of sixteen 16-bit lanes, exactly as the scalar form: (t + (t >> 8)) >> 8 is
// (t * 257) >> 16 for every 16-bit t, one multiply for two shifts and an add.
inline __m256i Mul8x16(__m256i a, __m256i b, __m256i half = _mm256_set1_epi16(128),
                       __m256i by257 = _mm256_set1_epi16(257)) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), half), by257);
}

// The alpha of four pixels in 16-bit lanes spread over their channel lanes. Unpacking to
// 16 bits and packing back both work within 128-bit halves, so pixels keep their order.
inline __m256i SpreadAlpha(__m256i pixels16) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pixels16, _MM_SHUFFLE(3, 3, 3, 3)),
                                _MM_SHUFFLE(3, 3, 3, 3));
}

// Rows of a run: ROWS when the caller knows it (a sprite at a square whole scale, where
// every run but the first and last is as many rows as a texel is pixels across), so that the
// loops over the rows unroll; else rows.
template <size_t ROWS>
constexpr size_t RowCount(size_t rows) {
  return ROWS != 0 ? ROWS : rows;
}

// Eight pixels of source s over the same eight pixels of each row, stored as keep keeps them;
// clear and solid vectors take no arithmetic. opaque is keep(s | alpha), what solid pixels
// store: kept once for all the vectors that eight texels spread over.
template <size_t ROWS = 0, Depth DEPTH>
[[gnu::always_inline]] inline void OverRows(uint32_t* out, size_t stride, size_t rows, __m256i s,
                                            __m256i opaque, __m256i alpha, KeepAs<DEPTH> keep) {
  rows = RowCount<ROWS>(rows);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ia = _mm256_and_si256(s, alpha);
  if (All(_mm256_cmpeq_epi32(ia, alpha))) return;
  if (_mm256_testz_si256(ia, ia)) {
#pragma GCC unroll 4
    for (size_t r = 0; r < rows; ++r, out += stride) Store(out, opaque);
    return;
  }
  // Only clear and solid pixels, as at the edge of keyed sprite art: keep or replace.
  const __m256i solid = _mm256_cmpeq_epi32(ia, zero);
  if (All(_mm256_or_si256(solid, _mm256_cmpeq_epi32(ia, alpha)))) {
#pragma GCC unroll 4
    for (size_t r = 0; r < rows; ++r, out += stride)
      Store(out, _mm256_or_si256(_mm256_blendv_epi8(Load(out), opaque, solid), alpha));
    return;
  }
  const __m256i iaLo = SpreadAlpha(_mm256_unpacklo_epi8(s, zero));
  const __m256i iaHi = SpreadAlpha(_mm256_unpackhi_epi8(s, zero));
#pragma GCC unroll 4
  for (size_t r = 0; r < rows; ++r, out += stride) {
    __m256i d = Load(out);
    __m256i lo = Mul8x16(_mm256_unpacklo_epi8(d, zero), iaLo);
    __m256i hi = Mul8x16(_mm256_unpackhi_epi8(d, zero), iaHi);
    Store(out, keep(_mm256_or_si256(_mm256_add_epi8(_mm256_packus_epi16(lo, hi), s), alpha)));
  }
}

// Texel times diffuse for eight texels, and premultiplied for the over kernel if asked.
template <bool WHITE, bool PREMULTIPLY>
class Modulator {
 public:
  explicit Modulator(uint32_t diffuse)
      : tint_(_mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(diffuse)),
                                   _mm256_setzero_si256())),
        half_(Pinned(_mm256_set1_epi16(128))),
        by257_(Pinned(_mm256_set1_epi16(257))) {}

  [[gnu::always_inline]] __m256i operator()(__m256i t) const {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(OPAQUE));
    __m256i m = t, lo = zero, hi = zero;
    if constexpr (!WHITE) {
      lo = Mul8x16(_mm256_unpacklo_epi8(t, zero), tint_, half_, by257_);
      hi = Mul8x16(_mm256_unpackhi_epi8(t, zero), tint_, half_, by257_);
      m = _mm256_packus_epi16(lo, hi);
    }
    if constexpr (!PREMULTIPLY) return m;
    // Alpha 255 premultiplies to the colour itself, alpha 0 to black (Mul8 by 255 and by 0).
    const __m256i a = _mm256_and_si256(m, alpha);
    const __m256i opaque = _mm256_cmpeq_epi32(a, alpha);
    if (All(_mm256_or_si256(opaque, _mm256_cmpeq_epi32(a, zero))))
      return _mm256_or_si256(_mm256_and_si256(opaque, _mm256_andnot_si256(alpha, m)),
                             _mm256_andnot_si256(m, alpha));
    if constexpr (WHITE) {
      lo = _mm256_unpacklo_epi8(t, zero);
      hi = _mm256_unpackhi_epi8(t, zero);
    }
    return _mm256_packus_epi16(Premultiply(lo), Premultiply(hi));
  }

 private:
  static __m256i Premultiply(__m256i m16) {
    const __m256i colourLanes = _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll);
    __m256i a = SpreadAlpha(m16);
    __m256i colour = _mm256_and_si256(Mul8x16(m16, a), colourLanes);
    return _mm256_or_si256(
        colour, _mm256_andnot_si256(colourLanes, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
  }

  __m256i tint_;
  __m256i half_, by257_;  // the constants of the tint's Mul8, made once
};

// Stores eight pixels onto each row.
template <size_t ROWS = 0>
[[gnu::always_inline]] inline void StoreRows(uint32_t* out, size_t stride, size_t rows,
                                             __m256i pixels) {
  rows = RowCount<ROWS>(rows);
#pragma GCC unroll 4
  for (size_t r = 0; r < rows; ++r, out += stride) Store(out, pixels);
}

// Eight opaque pixels onto the 8 * repeat pixels they cover in each row. SPREAD is the
// repeat when 1, 2 or 4, and stands for any multiple of 8 when 8.
template <size_t SPREAD, size_t ROWS = 0>
[[gnu::always_inline]] inline void StoreTexels(uint32_t* dst, size_t stride, size_t rows,
                                               __m256i solid, size_t repeat) {
  if constexpr (SPREAD == 1) {
    StoreRows<ROWS>(dst, stride, rows, solid);
  } else if constexpr (SPREAD == 2) {
    StoreRows<ROWS>(dst, stride, rows,
                    _mm256_permutevar8x32_epi32(solid, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3)));
    StoreRows<ROWS>(dst + 8, stride, rows,
                    _mm256_permutevar8x32_epi32(solid, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7)));
  } else {
    constexpr unsigned GROUP = SPREAD == 4 ? 2 : 1;
    const __m256i spread =
        SPREAD == 4 ? _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1) : _mm256_setzero_si256();
#pragma GCC unroll 8
    for (unsigned k = 0; k < 8; k += GROUP) {
      const __m256i v = _mm256_permutevar8x32_epi32(
          solid, _mm256_add_epi32(spread, _mm256_set1_epi32(static_cast<int>(k))));
      for (size_t p = 0; p < GROUP * repeat; p += 8)
        StoreRows<ROWS>(dst + k * repeat + p, stride, rows, v);
    }
  }
}

// Eight prepared texels over the 8 * repeat pixels they cover in each row, SPREAD as above.
template <size_t SPREAD, size_t ROWS = 0, Depth DEPTH>
[[gnu::always_inline]] inline void OverTexels(uint32_t* dst, size_t stride, size_t rows,
                                              __m256i texels, size_t repeat, __m256i alpha,
                                              KeepAs<DEPTH> keep) {
  const __m256i opaque = keep(_mm256_or_si256(texels, alpha));
  if constexpr (SPREAD == 1) {
    OverRows<ROWS>(dst, stride, rows, texels, opaque, alpha, keep);
    return;
  }
  const __m256i ia = _mm256_and_si256(texels, alpha);
  // Eight solid texels, as background tiles are, replace their pixels with no more tests.
  if (_mm256_testz_si256(ia, ia)) {
    StoreTexels<SPREAD, ROWS>(dst, stride, rows, opaque, repeat);
    return;
  }
  if constexpr (SPREAD == 2) {
    const __m256i left = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i right = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    OverRows<ROWS>(dst, stride, rows, _mm256_permutevar8x32_epi32(texels, left),
                   _mm256_permutevar8x32_epi32(opaque, left), alpha, keep);
    OverRows<ROWS>(dst + 8, stride, rows, _mm256_permutevar8x32_epi32(texels, right),
                   _mm256_permutevar8x32_epi32(opaque, right), alpha, keep);
  } else {
    // Which of the eight are clear, from one compare: sprite rows are often clear throughout.
    const unsigned clear = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(ia, alpha))));
    if (clear == 0xFF) return;
    constexpr unsigned GROUP = SPREAD == 4 ? 2 : 1;  // texels in one vector of eight pixels
    constexpr unsigned ALL = (1u << GROUP) - 1;
    const __m256i spread =
        SPREAD == 4 ? _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1) : _mm256_setzero_si256();
#pragma GCC unroll 8
    for (unsigned k = 0; k < 8; k += GROUP) {
      if (((clear >> k) & ALL) == ALL) continue;
      const __m256i order = _mm256_add_epi32(spread, _mm256_set1_epi32(static_cast<int>(k)));
      const __m256i s = _mm256_permutevar8x32_epi32(texels, order);
      const __m256i put = _mm256_permutevar8x32_epi32(opaque, order);
      if constexpr (SPREAD == 4)
        OverRows<ROWS>(dst + k * 4, stride, rows, s, put, alpha, keep);
      else
        for (size_t p = 0; p < repeat; p += 8)
          OverRows<ROWS>(dst + k * repeat + p, stride, rows, s, put, alpha, keep);
    }
  }
}

template <size_t SPREAD, Depth DEPTH>
size_t BlendOverAs(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t repeat,
                   size_t rows, KeepAs<DEPTH> keep) {
  const __m256i alpha = AlphaLanes();
  size_t j = 0;
  for (; j + 8 <= count; j += 8)
    OverTexels<SPREAD>(dst + j * repeat, stride, rows, Load(src + j), repeat, alpha, keep);
  return j;
}

// SOLID: the texels are all opaque and so is the diffuse colour, and each texel times the
// diffuse replaces its pixels as blending it over would.
template <bool SOLID, bool WHITE, size_t SPREAD, size_t ROWS = 0, Depth DEPTH>
size_t ModulateOverAs(uint32_t* dst, size_t stride, const uint32_t* texels, size_t count,
                      size_t repeat, size_t rows, const Modulator<WHITE, !SOLID>& modulate,
                      KeepAs<DEPTH> keep) {
  const __m256i alpha = AlphaLanes();
  size_t j = 0;
  for (; j + 8 <= count; j += 8) {
    const __m256i t = Load(texels + j);
    if constexpr (SOLID) {
      StoreTexels<SPREAD, ROWS>(dst + j * repeat, stride, rows,
                                keep(_mm256_or_si256(modulate(t), alpha)), repeat);
      continue;
    }
    // Texels of alpha 0 stay clear whatever the tint: nothing to modulate.
    if (_mm256_testz_si256(t, alpha)) continue;
    OverTexels<SPREAD, ROWS>(dst + j * repeat, stride, rows, modulate(t), repeat, alpha, keep);
  }
  return j;
}

template <Depth DEPTH>
void BlendOver(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t repeat,
               size_t rows) {
  const KeepAs<DEPTH> keep;
  size_t j = 0;  // source values done
  if (repeat == 1)
    j = BlendOverAs<1>(dst, stride, src, count, repeat, rows, keep);
  else if (repeat == 2)
    j = BlendOverAs<2>(dst, stride, src, count, repeat, rows, keep);
  else if (repeat == 4)
    j = BlendOverAs<4>(dst, stride, src, count, repeat, rows, keep);
  else if (repeat % 8 == 0)
    j = BlendOverAs<8>(dst, stride, src, count, repeat, rows, keep);
  if (j < count)
    AtDepth(SSE2_SPAN_KERNELS, DEPTH)
        .blendOver(dst + j * repeat, stride, src + j, count - j, repeat, rows);
}

// One texel row onto rows rows, ROWS as in RowCount; what is left after the last whole vector
// goes to the SSE2 kernel.
template <bool SOLID, bool WHITE, size_t SPREAD, size_t ROWS = 0, Depth DEPTH>
inline void ModulateRowOver(uint32_t* dst, size_t stride, const uint32_t* texels, size_t count,
                            size_t repeat, size_t rows, const Modulator<WHITE, !SOLID>& modulate,
                            uint32_t diffuse, KeepAs<DEPTH> keep) {
  const size_t done = ModulateOverAs<SOLID, WHITE, SPREAD, ROWS>(dst, stride, texels, count, repeat,
                                                                 rows, modulate, keep);
  if (done < count)
    AtDepth(SSE2_SPAN_KERNELS, DEPTH)
        .modulateOver(dst + done * repeat, stride, texels + done, count - done, repeat, rows,
                      diffuse);
}

template <bool SOLID, bool WHITE, size_t SPREAD, Depth DEPTH>
void ModulateRunsOverAs(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count,
                        size_t repeat, uint32_t diffuse, KeepAs<DEPTH> keep) {
  const Modulator<WHITE, !SOLID> modulate(diffuse);
  const uint32_t* texels = runs.texels;
  const ptrdiff_t step = runs.step;
  const size_t middle = runs.middle, rows = runs.rows, lastRows = runs.lastRows;
  ModulateRowOver<SOLID, WHITE, SPREAD>(dst, stride, texels, count, repeat, runs.firstRows,
                                        modulate, diffuse, keep);
  dst += runs.firstRows * stride;
  texels += step;
  // Runs as many rows as a texel is pixels wide, as square sprites have between their first
  // and last: known rows.
  constexpr size_t SQUARE = SPREAD <= 4 ? SPREAD : 0;
  if (SQUARE != 0 && rows == SQUARE) {
    for (size_t k = 0; k < middle; ++k, dst += SQUARE * stride, texels += step)
      ModulateRowOver<SOLID, WHITE, SPREAD, SQUARE>(dst, stride, texels, count, repeat, SQUARE,
                                                    modulate, diffuse, keep);
  } else {
    for (size_t k = 0; k < middle; ++k, dst += rows * stride, texels += step)
      ModulateRowOver<SOLID, WHITE, SPREAD>(dst, stride, texels, count, repeat, rows, modulate,
                                            diffuse, keep);
  }
  if (lastRows != 0)
    ModulateRowOver<SOLID, WHITE, SPREAD>(dst, stride, texels, count, repeat, lastRows, modulate,
                                          diffuse, keep);
}

template <bool SOLID, bool WHITE, Depth DEPTH>
void ModulateRunsOverSpread(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count,
                            size_t repeat, uint32_t diffuse, KeepAs<DEPTH> keep) {
  if (repeat == 1)
    return ModulateRunsOverAs<SOLID, WHITE, 1>(dst, stride, runs, count, repeat, diffuse, keep);
  if (repeat == 2)
    return ModulateRunsOverAs<SOLID, WHITE, 2>(dst, stride, runs, count, repeat, diffuse, keep);
  if (repeat == 4)
    return ModulateRunsOverAs<SOLID, WHITE, 4>(dst, stride, runs, count, repeat, diffuse, keep);
  if (repeat % 8 == 0)
    return ModulateRunsOverAs<SOLID, WHITE, 8>(dst, stride, runs, count, repeat, diffuse, keep);
  ModulateRunsOverOneByOne(AtDepth(SSE2_SPAN_KERNELS, DEPTH), dst, stride, runs, count, repeat,
                           diffuse);
}

// modulateRunsOver (SOLID false) and modulateRunsOpaque (SOLID true).
template <bool SOLID, Depth DEPTH>
void ModulateRuns(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count, size_t repeat,
                  uint32_t diffuse) {
  const KeepAs<DEPTH> keep;
  if (diffuse == 0xFFFFFFFFu)
    ModulateRunsOverSpread<SOLID, true>(dst, stride, runs, count, repeat, diffuse, keep);
  else
    ModulateRunsOverSpread<SOLID, false>(dst, stride, runs, count, repeat, diffuse, keep);
}

template <Depth DEPTH>
void ModulateOver(uint32_t* dst, size_t stride, const uint32_t* texels, size_t count, size_t repeat,
                  size_t rows, uint32_t diffuse) {
  ModulateRuns<false, DEPTH>(dst, stride, TexelRuns{texels, 0, rows, 0, 0, 0}, count, repeat,
                             diffuse);
}

template <Depth DEPTH>
void BlendAdd(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t rows) {
  const KeepAs<DEPTH> keep;
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(OPAQUE));
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i s = _mm256_and_si256(Load(src + i), colour);
    if (_mm256_testz_si256(s, s)) continue;
    uint32_t* out = dst + i;
    for (size_t r = 0; r < rows; ++r, out += stride)
      Store(out, keep(_mm256_or_si256(_mm256_adds_epu8(Load(out), s), alpha)));
  }
  if (i < count)
    AtDepth(SSE2_SPAN_KERNELS, DEPTH).blendAdd(dst + i, stride, src + i, count - i, rows);
}

template <bool WHITE, bool PREMULTIPLY>
size_t ModulateAs(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse) {
  const Modulator<WHITE, PREMULTIPLY> modulate(diffuse);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) Store(out + i, modulate(Load(texels + i)));
  return i;
}

void Modulate(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse,
              bool premultiply) {
  bool white = diffuse == 0xFFFFFFFFu;
  size_t done = premultiply ? (white ? ModulateAs<true, true>(texels, out, count, diffuse)
                                     : ModulateAs<false, true>(texels, out, count, diffuse))
                            : (white ? ModulateAs<true, false>(texels, out, count, diffuse)
                                     : ModulateAs<false, false>(texels, out, count, diffuse));
  if (done < count)
    AtDepth(SSE2_SPAN_KERNELS, Depth::Full)
        .modulate(texels + done, out + done, count - done, diffuse, premultiply);
}

void Repeat(uint32_t* out, const uint32_t* texels, size_t count, size_t repeat) {
  size_t j = 0;
  if (repeat % 8 == 0) {
    for (; j < count; ++j) {
      const __m256i v = _mm256_set1_epi32(static_cast<int>(texels[j]));
      for (size_t k = 0; k < repeat; k += 8, out += 8) Store(out, v);
    }
    return;
  }
  if (repeat == 4) {
    const __m256i order = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    for (; j + 2 <= count; j += 2, out += 8) {
      const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + j));
      Store(out, _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(pair), order));
    }
  } else if (repeat == 2) {
    const __m256i order = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    for (; j + 4 <= count; j += 4, out += 8) {
      const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + j));
      Store(out, _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(four), order));
    }
  }
  if (j < count) AtDepth(SSE2_SPAN_KERNELS, Depth::Full).repeat(out, texels + j, count - j, repeat);
}

void Fill(uint32_t* out, size_t count, uint32_t value) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) Store(out + i, v);
  if (i < count) AtDepth(SSE2_SPAN_KERNELS, Depth::Full).fill(out + i, count - i, value);
}

template <Depth DEPTH>
constexpr SpanKernelTable TableAt() {
  return {BlendOver<DEPTH>,           BlendAdd<DEPTH>,           Modulate, ModulateOver<DEPTH>,
          ModulateRuns<false, DEPTH>, ModulateRuns<true, DEPTH>, Repeat,   Fill};
}

}  // namespace

constinit const SpanKernelTables AVX2_SPAN_KERNELS = {
    TableAt<Depth::Full>(), TableAt<Depth::Bits565>(), TableAt<Depth::Bits555>()};

}  // namespace platform::raster

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
