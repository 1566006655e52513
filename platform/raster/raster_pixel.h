#pragma once
// Per-pixel maths of the rasteriser, shared by the span kernels and the triangle path so
// that both give bit-identical pixels.
#include <cstdint>

namespace platform::raster {

// Back-buffer pixels keep their alpha opaque.
constexpr uint32_t OPAQUE = 0xFF000000u;

// a*b/255 rounded to nearest; exact for all 8-bit a and b. The span kernels do the same
// in 16-bit lanes (no intermediate exceeds 65535).
inline uint32_t Mul8(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

inline uint32_t PackArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// What a 5/6/5 back buffer keeps of a colour, expanded again to 8 bits per channel
// (the top bits replicated into the low ones), alpha opaque.
inline uint32_t Quantise565(uint32_t argb) {
  uint32_t kept = argb & 0x00F8FCF8u;
  return OPAQUE | kept | ((kept >> 5) & 0x00070007u) | ((kept >> 6) & 0x00000300u);
}

// The same for a 5/5/5 back buffer.
inline uint32_t Quantise555(uint32_t argb) {
  uint32_t kept = argb & 0x00F8F8F8u;
  return OPAQUE | kept | ((kept >> 5) & 0x00070707u);
}

// What the back buffer keeps of a colour.
enum class Depth { Full, Bits565, Bits555 };

// A colour as a back buffer of that depth stores it, alpha opaque.
inline uint32_t Quantise(Depth depth, uint32_t argb) {
  switch (depth) {
    case Depth::Bits565: return Quantise565(argb);
    case Depth::Bits555: return Quantise555(argb);
    default: return argb | OPAQUE;
  }
}

}  // namespace platform::raster
