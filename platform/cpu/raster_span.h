#pragma once
// Span kernels of the rectangle fast path: one row of prepared source values blended onto
// one row of the back buffer. SIMD where the machine has it, identical results without.
#include <cstddef>
#include <cstdint>

namespace platform::cpu {

// src holds (255 - alpha) << 24 | colour premultiplied by alpha (Mul8 per channel);
// dst.c = src.c + Mul8(dst.c, 255 - alpha), alpha opaque.
void BlendSpanOver(uint32_t* dst, const uint32_t* src, size_t count);

// dst.c = min(255, dst.c + src.c), alpha opaque.
void BlendSpanAdd(uint32_t* dst, const uint32_t* src, size_t count);

}  // namespace platform::cpu
