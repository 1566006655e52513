/*
 * Resamples a picture in two passes, across and then down. Plan flattens the column taps into
 * index and weight arrays and settles the kernel set; Scale walks the row taps, gets each picture
 * row at the output's width from ScaledRow, and copies or blends it out. Both passes share the
 * two-row cache, so one Scaler cannot run two Scale calls at once. Until Plan has run there are no
 * rows and Scale writes nothing.
 */
#include "platform/scale/scale.h"

#include <initializer_list>

#include "platform/scale/scale_kernels.h"

namespace platform::scale {
namespace {

const ScaleKernelTable* TableOf(ScaleKernels kernels) {
  switch (kernels) {
    case ScaleKernels::Portable: return &PORTABLE_SCALE_KERNELS;
#if GARDEN_SCALE_SSE2
    case ScaleKernels::Sse2: return &SSE2_SCALE_KERNELS;
#endif
#if GARDEN_SCALE_AVX2
    case ScaleKernels::Avx2:
      __builtin_cpu_init();  // may run before the constructors that would have done it
      return __builtin_cpu_supports("avx2") ? &AVX2_SCALE_KERNELS : nullptr;
#endif
    // Sets left out of this build land here too.
    default: return nullptr;
  }
}

}  // namespace

bool ScaleKernelsAvailable(ScaleKernels kernels) { return TableOf(kernels) != nullptr; }

ScaleKernels FastestScaleKernels() {
  for (ScaleKernels kernels : {ScaleKernels::Avx2, ScaleKernels::Sse2})
    if (ScaleKernelsAvailable(kernels)) return kernels;
  return ScaleKernels::Portable;
}

void Scaler::Plan(int32_t pictureWidth, int32_t pictureHeight, const std::vector<Tap>& columns,
                  const std::vector<Tap>& rows, ScaleKernels kernels) {
  pictureWidth_ = pictureWidth;
  pictureHeight_ = pictureHeight;
  // Settled here so that TableOf(kernels_) is never null where Scale and ScaledRow use it
  // unchecked.
  kernels_ = ScaleKernelsAvailable(kernels) ? kernels : ScaleKernels::Portable;
  first_.resize(columns.size());
  second_.resize(columns.size());
  weights_.resize(columns.size());
  sameWidth_ = static_cast<int32_t>(columns.size()) == pictureWidth;
  for (size_t i = 0; i < columns.size(); ++i) {
    const Tap& tap = columns[i];
    first_[i] = tap.first;
    // Kernels may read second even at weight 0: in a 640-wide picture, tap {639, 0} must give 639,
    // as 640 is past the row.
    second_[i] = tap.weight != 0 ? tap.first + 1 : tap.first;
    weights_[i] = tap.weight * 0x10001u;
    // Equal widths alone are not enough: a shifted column still needs the kernel.
    sameWidth_ = sameWidth_ && tap.first == static_cast<int32_t>(i) && tap.weight == 0;
  }
  rows_ = rows;
  for (auto& row : cache_) row.resize(columns.size());
  cached_[0] = cached_[1] = -1;
}

// The picture row across the output's width, from the cache when it holds it.
const uint32_t* Scaler::ScaledRow(const uint32_t* picture, int32_t row) {
  const uint32_t* source = picture + size_t(row) * size_t(pictureWidth_);
  if (sameWidth_) return source;
  for (int k = 0; k < 2; ++k)
    if (cached_[k] == row) return cache_[k].data();
  // Rows come in order: the older of the two is the one no longer needed.
  const int slot = cached_[0] <= cached_[1] ? 0 : 1;
  TableOf(kernels_)->scaleRow(source, first_.data(), second_.data(), weights_.data(),
                              cache_[slot].data(), first_.size());
  cached_[slot] = row;
  return cache_[slot].data();
}

void Scaler::Scale(const uint32_t* picture, uint32_t* out, size_t outPitch) {
  const ScaleKernelTable* kernels = TableOf(kernels_);
  const size_t width = first_.size();
  // Each frame is a new picture.
  cached_[0] = cached_[1] = -1;
  for (const Tap& tap : rows_) {
    const uint32_t* upper = ScaledRow(picture, tap.first);
    if (tap.weight == 0) {
      kernels->copyRow(upper, out, width);
    } else {
      // The second call must not overwrite upper, which holds while row taps never step back: with
      // rows 4 and 5 cached and upper 5, row 6 replaces 4.
      kernels->blendRows(upper, ScaledRow(picture, tap.first + 1), tap.weight, out, width);
    }
    out += outPitch;
  }
  kernels->finish();
}

}  // namespace platform::scale
