#pragma once
// Our scaler: a finished picture shown larger or smaller through one table of taps per axis,
// written straight into the output. Which taps an output pixel takes is the letterbox's rule
// (platform/system/letterbox.h), so the pointer names the pixel a person sees.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::scale {

// Weights are in 1/TAP_ONE.
constexpr uint32_t TAP_ONE = 256;

// One output pixel along one axis: picture pixel first, blended with first + 1 by weight.
struct Tap {
  int32_t first = 0;
  uint32_t weight = 0;  // of first + 1; 0 when first alone is shown
  bool operator==(const Tap&) const = default;
};

enum class ScaleKernels { Portable, Sse2, Avx2 };

// Whether this build and this machine have those kernels.
bool ScaleKernelsAvailable(ScaleKernels kernels);
ScaleKernels FastestScaleKernels();

// A layout planned once and used for every frame shown in it.
class Scaler {
 public:
  // columns and rows: a tap per output column and row, each first within the picture (and
  // first + 1 too wherever its weight is not 0). Kernels the machine lacks give the portable
  // ones.
  void Plan(int32_t pictureWidth, int32_t pictureHeight, const std::vector<Tap>& columns,
            const std::vector<Tap>& rows, ScaleKernels kernels);

  // picture: pictureWidth x pictureHeight pixels of 0xAARRGGBB, row-major; out: the output's
  // top-left pixel, outPitch pixels from one row to the next.
  void Scale(const uint32_t* picture, uint32_t* out, size_t outPitch);

  int32_t OutWidth() const { return static_cast<int32_t>(first_.size()); }
  int32_t OutHeight() const { return static_cast<int32_t>(rows_.size()); }
  ScaleKernels Kernels() const { return kernels_; }

 private:
  const uint32_t* ScaledRow(const uint32_t* picture, int32_t row);

  int32_t pictureWidth_ = 0, pictureHeight_ = 0;
  ScaleKernels kernels_ = ScaleKernels::Portable;
  bool sameWidth_ = false;               // columns one to one: picture rows are used as they are
  std::vector<int32_t> first_, second_;  // second: first + 1, or first where it weighs 0
  std::vector<uint32_t> weights_;        // weight * 0x10001: one per 16-bit half, as SIMD wants it
  std::vector<Tap> rows_;
  // The last two picture rows scaled across, kept for the output rows that use them.
  std::vector<uint32_t> cache_[2];
  int32_t cached_[2] = {-1, -1};
};

}  // namespace platform::scale
