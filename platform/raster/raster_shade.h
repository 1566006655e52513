#pragma once
// One pixel of a draw: texel addressing and filtering, stage 0's operations, blending.
// Both the triangle path and the rectangle path call these, so their pixels agree.
#include <algorithm>
#include <cstdint>

#include "platform/graphics.h"
#include "platform/raster/raster_pixel.h"

namespace platform::raster {

// Texture coordinates are fixed point: 1/65536 texel.
constexpr int64_t TEXEL_ONE = 65536;

constexpr uint32_t TA_SELECTMASK = 0x0F;
constexpr uint32_t TA_CURRENT = 1;
constexpr uint32_t TOP_SELECT_ARG2 = 3;
constexpr uint32_t TOP_MODULATE_2X = 5;
constexpr uint32_t TOP_MODULATE_4X = 6;
constexpr uint32_t TOP_ADD = 7;
constexpr uint32_t TADDRESS_MIRROR = 2;
constexpr uint32_t BLEND_SRC_COLOR = 3;
constexpr uint32_t BLEND_INV_SRC_COLOR = 4;
constexpr uint32_t BLEND_DEST_ALPHA = 7;
constexpr uint32_t BLEND_INV_DEST_ALPHA = 8;
constexpr uint32_t BLEND_DEST_COLOR = 9;
constexpr uint32_t BLEND_INV_DEST_COLOR = 10;

struct TextureView {
  const uint32_t* texels;
  uint32_t width, height;
  // Where known, width + 1 counts a row: how many of the row's first i texels are not
  // opaque, so that a block of texels is known opaque from two of them a row.
  const uint16_t* translucent = nullptr;

  // Whether the texels of columns [x0, x1) and rows [y0, y1) are all opaque: false when
  // not known.
  bool Opaque(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) const {
    if (translucent == nullptr) return false;
    for (uint32_t y = y0; y < y1; ++y) {
      const uint16_t* row = translucent + size_t{y} * (width + 1);
      if (row[x1] != row[x0]) return false;
    }
    return true;
  }
};

inline uint32_t Address(int64_t i, uint32_t size, uint32_t mode) {
  int64_t n = size;
  if (mode == TADDRESS_CLAMP) return static_cast<uint32_t>(std::clamp<int64_t>(i, 0, n - 1));
  if (mode == TADDRESS_WRAP) return static_cast<uint32_t>(((i % n) + n) % n);
  if (mode == TADDRESS_MIRROR) {
    int64_t m = ((i % (2 * n)) + 2 * n) % (2 * n);
    return static_cast<uint32_t>(m < n ? m : 2 * n - 1 - m);
  }
  return static_cast<uint32_t>(std::clamp<int64_t>(i, 0, n - 1));
}

inline uint32_t Fetch(const TextureView& t, uint32_t addressU, uint32_t addressV, int64_t ts,
                      int64_t tt) {
  return t
      .texels[size_t{Address(tt, t.height, addressV)} * t.width + Address(ts, t.width, addressU)];
}

// The texel at (s, t), point sampled or bilinear.
inline uint32_t SampleTexture(const TextureView& tex, uint32_t addressU, uint32_t addressV,
                              uint32_t filter, int64_t s, int64_t t) {
  if (filter != TEXF_LINEAR) return Fetch(tex, addressU, addressV, s >> 16, t >> 16);
  // Texel centres sit at half-texel positions.
  s -= TEXEL_ONE / 2;
  t -= TEXEL_ONE / 2;
  int64_t s0 = s >> 16, t0 = t >> 16;
  uint32_t fx = static_cast<uint32_t>((s >> 8) & 0xFF), fy = static_cast<uint32_t>((t >> 8) & 0xFF);
  uint32_t c00 = Fetch(tex, addressU, addressV, s0, t0),
           c10 = Fetch(tex, addressU, addressV, s0 + 1, t0),
           c01 = Fetch(tex, addressU, addressV, s0, t0 + 1),
           c11 = Fetch(tex, addressU, addressV, s0 + 1, t0 + 1);
  uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy,
           w11 = fx * fy;
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    uint32_t c = Channel(c00, shift) * w00 + Channel(c10, shift) * w10 + Channel(c01, shift) * w01 +
                 Channel(c11, shift) * w11;
    out |= ((c + 32768) >> 16) << shift;
  }
  return out;
}

// a + (b - a) * weight / 256 channel by channel, rounded to nearest.
inline uint32_t LerpTexel(uint32_t a, uint32_t b, uint32_t weight) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8)
    out |= ((Channel(a, shift) * (256 - weight) + Channel(b, shift) * weight + 128) >> 8) << shift;
  return out;
}

struct Stage0 {
  uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
};

inline uint32_t Argument(uint32_t arg, uint32_t texel, uint32_t diffuse) {
  return (arg & TA_SELECTMASK) == TA_TEXTURE ? texel : diffuse;
}

inline uint32_t Combine(uint32_t op, uint32_t a, uint32_t b) {  // one 8-bit channel
  switch (op) {
    case TOP_SELECT_ARG1: return a;
    case TOP_SELECT_ARG2: return b;
    case TOP_MODULATE_2X: return std::min<uint32_t>(255, 2 * Mul8(a, b));
    case TOP_MODULATE_4X: return std::min<uint32_t>(255, 4 * Mul8(a, b));
    case TOP_ADD: return std::min<uint32_t>(255, a + b);
    default: return Mul8(a, b);
  }
}

// Stage 0's colour and alpha operations on one texel and the diffuse colour.
inline uint32_t Shade(const Stage0& st, uint32_t texel, uint32_t diffuse) {
  uint32_t rgb, alpha;
  if (st.colorOp == TOP_DISABLE) {
    rgb = diffuse & 0x00FFFFFF;
  } else {
    uint32_t a = Argument(st.colorArg1, texel, diffuse), b = Argument(st.colorArg2, texel, diffuse);
    rgb = PackArgb(0, Combine(st.colorOp, Channel(a, 16), Channel(b, 16)),
                   Combine(st.colorOp, Channel(a, 8), Channel(b, 8)),
                   Combine(st.colorOp, Channel(a, 0), Channel(b, 0)));
  }
  if (st.alphaOp == TOP_DISABLE || st.colorOp == TOP_DISABLE) {
    alpha = diffuse >> 24;
  } else {
    alpha = Combine(st.alphaOp, Argument(st.alphaArg1, texel, diffuse) >> 24,
                    Argument(st.alphaArg2, texel, diffuse) >> 24);
  }
  return alpha << 24 | rgb;
}

// Stage 0 as the frame bracket leaves it: texture times diffuse for colour and alpha.
inline bool ModulatesTextureByDiffuse(const Stage0& st) {
  auto pair = [](uint32_t a, uint32_t b) {
    return ((a & TA_SELECTMASK) == TA_TEXTURE) != ((b & TA_SELECTMASK) == TA_TEXTURE);
  };
  return st.colorOp == TOP_MODULATE && st.alphaOp == TOP_MODULATE &&
         pair(st.colorArg1, st.colorArg2) && pair(st.alphaArg1, st.alphaArg2);
}

enum class BlendMode { Copy, Over, Add, Generic };

// The back buffer keeps no alpha: destination alpha reads as opaque.
inline uint32_t Factor(uint32_t factor, uint32_t s, uint32_t d, int shift) {
  switch (factor) {
    case BLEND_ZERO: return 0;
    case BLEND_SRC_COLOR: return Channel(s, shift);
    case BLEND_INV_SRC_COLOR: return 255 - Channel(s, shift);
    case BLEND_SRC_ALPHA: return s >> 24;
    case BLEND_INV_SRC_ALPHA: return 255 - (s >> 24);
    case BLEND_INV_DEST_ALPHA: return 0;
    case BLEND_DEST_COLOR: return Channel(d, shift);
    case BLEND_INV_DEST_COLOR: return 255 - Channel(d, shift);
    case BLEND_DEST_ALPHA:
    default: return 255;
  }
}

inline uint32_t BlendGeneric(uint32_t src, uint32_t dst, uint32_t srcFactor, uint32_t dstFactor) {
  uint32_t out = OPAQUE;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t c = Mul8(Channel(src, shift), Factor(srcFactor, src, dst, shift)) +
                 Mul8(Channel(dst, shift), Factor(dstFactor, src, dst, shift));
    out |= std::min<uint32_t>(c, 255) << shift;
  }
  return out;
}

inline uint32_t Blend(BlendMode mode, uint32_t srcBlend, uint32_t dstBlend, uint32_t src,
                      uint32_t dst) {
  switch (mode) {
    case BlendMode::Copy: return src | OPAQUE;
    case BlendMode::Generic: return BlendGeneric(src, dst, srcBlend, dstBlend);
    default:
      return BlendGeneric(src, dst, mode == BlendMode::Add ? BLEND_ONE : BLEND_SRC_ALPHA,
                          mode == BlendMode::Add ? BLEND_ONE : BLEND_INV_SRC_ALPHA);
  }
}

}  // namespace platform::raster
