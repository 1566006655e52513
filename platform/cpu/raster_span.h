#pragma once
// Span kernels of the rectangle fast path: one row of prepared source values blended onto
// one row of the back buffer. SIMD where the machine has it, identical results without.
#include <cstddef>
#include <cstdint>

namespace platform::cpu {

// src holds (255 - alpha) << 24 | colour premultiplied by alpha (Mul8 per channel);
// dst.c = src.c + Mul8(dst.c, 255 - alpha), alpha opaque.
void BlendSpanOver(uint32_t* dst, const uint32_t* src, size_t count);

// out = texel times diffuse per channel, alpha included (Mul8). With premultiply the
// result is made ready for BlendSpanOver: (255 - alpha) << 24 | colour premultiplied.
void ModulateSpan(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse, bool premultiply);

// BlendSpanOver of count prepared texels each covering four (two) pixels: dst holds
// 4 * count (2 * count) pixels.
void BlendSpanOverRepeat4(uint32_t* dst, const uint32_t* texels, size_t count);
void BlendSpanOverRepeat2(uint32_t* dst, const uint32_t* texels, size_t count);

// dst.c = min(255, dst.c + src.c), alpha opaque.
void BlendSpanAdd(uint32_t* dst, const uint32_t* src, size_t count);

}  // namespace platform::cpu
