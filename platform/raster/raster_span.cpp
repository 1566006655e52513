/*
 * Forwards each span operation to a kernel table reached through one shared pointer. Start-up
 * points it at the fastest set the build and machine offer, and UseSpanKernels can switch it
 * later. The pointer is read afresh on each call and has no lock, so a switch must not overlap
 * drawing on another thread.
 */
#include "platform/raster/raster_span.h"

#include <initializer_list>

#include "platform/raster/raster_span_kernels.h"

namespace platform::raster {
namespace {

const SpanKernelTables* TableOf(SpanKernels kernels) {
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
    // Kinds the build left out land here, which lets Fastest name them in any build.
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
constinit const SpanKernelTables* Active = &PORTABLE_SPAN_KERNELS;
constinit SpanKernels ActiveKind = SpanKernels::Portable;
// Run for its side effect. Active and ActiveKind are initialised statically, so they cannot
// overwrite this choice afterwards.
const bool Chosen = UseSpanKernels(Fastest());

const SpanKernelTable& Kernels(Depth depth = Depth::Full) { return AtDepth(*Active, depth); }

}  // namespace

bool UseSpanKernels(SpanKernels kernels) {
  const SpanKernelTables* table = TableOf(kernels);
  if (table == nullptr) return false;
  // Both are set only after the null test, so the reported kind keeps matching the table.
  Active = table;
  ActiveKind = kernels;
  return true;
}

SpanKernels CurrentSpanKernels() { return ActiveKind; }

void BlendSpanOverRows(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t rows,
                       Depth depth) {
  Kernels(depth).blendOver(dst, stride, src, count, 1, rows);
}

void BlendTexelsOverRows(uint32_t* dst, size_t stride, const uint32_t* texels, size_t count,
                         size_t repeat, size_t rows, Depth depth) {
  // With AVX2, 10 texels at repeat 2 go as 8 texels onto 16 pixels, then 2 through SSE2 from dst +
  // 16.
  Kernels(depth).blendOver(dst, stride, texels, count, repeat, rows);
}

void BlendSpanAddRows(uint32_t* dst, size_t stride, const uint32_t* src, size_t count, size_t rows,
                      Depth depth) {
  Kernels(depth).blendAdd(dst, stride, src, count, rows);
}

void ModulateSpan(const uint32_t* texels, uint32_t* out, size_t count, uint32_t diffuse,
                  bool premultiply) {
  Kernels().modulate(texels, out, count, diffuse, premultiply);
}

void ModulateTexelRunsOverRows(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count,
                               size_t repeat, uint32_t diffuse, Depth depth) {
  // firstRows 2, middle 3, rows 4 and lastRows 1 draw 5 texel rows onto 2 + 12 + 1 = 15 pixel
  // rows.
  Kernels(depth).modulateRunsOver(dst, stride, runs, count, repeat, diffuse);
}

void ModulateOpaqueTexelRuns(uint32_t* dst, size_t stride, const TexelRuns& runs, size_t count,
                             size_t repeat, uint32_t diffuse, Depth depth) {
  Kernels(depth).modulateRunsOpaque(dst, stride, runs, count, repeat, diffuse);
}

void RepeatSpan(uint32_t* out, const uint32_t* texels, size_t count, size_t repeat) {
  Kernels().repeat(out, texels, count, repeat);
}

// Takes no depth: a colour meant for a 16-bit buffer must already be quantised.
void FillSpan(uint32_t* out, size_t count, uint32_t value) { Kernels().fill(out, count, value); }

}  // namespace platform::raster
