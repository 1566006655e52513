// The scaler's kernels in plain C++: what every machine can run, and what the vector ones
// are checked against.
#include <cstring>

#include "platform/scale/scale_kernels.h"

namespace platform::scale {
namespace {

void ScaleRow(const uint32_t* src, const int32_t* first, const int32_t* second,
              const uint32_t* weights, uint32_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    out[i] = BlendPixel(src[first[i]], src[second[i]], weights[i] & 0xFFFFu);
  }
}

void CopyRow(const uint32_t* src, uint32_t* out, size_t count) {
  std::memcpy(out, src, count * sizeof(uint32_t));
}

void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = BlendPixel(a[i], b[i], weight);
}

void Finish() {}

}  // namespace

const ScaleKernelTable PORTABLE_SCALE_KERNELS = {ScaleRow, CopyRow, BlendRows, Finish};

}  // namespace platform::scale
