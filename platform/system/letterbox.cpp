#include "platform/system/letterbox.h"

#include <algorithm>

namespace platform::system {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The picture index shown at output position out of a picture that starts at origin and spans
// extent output pixels: the pixel a nearest-neighbour scaler puts there (a 16.16 step of
// size/extent, sampling half a step in), so the pointer names what is seen.
int32_t ScaledBack(int32_t out, int32_t origin, int32_t extent, int32_t size) {
  const int64_t offset = int64_t{out} - origin;
  const int64_t step = (int64_t{size} << 16) / extent;
  int64_t index = FloorDiv(step / 2 + offset * step, int64_t{1} << 16);
  if (offset >= extent) index = std::max<int64_t>(index, size);
  return static_cast<int32_t>(std::clamp<int64_t>(index, INT32_MIN, INT32_MAX));
}

}  // namespace

ViewRect LetterboxRect(int32_t outWidth, int32_t outHeight, int32_t pictureWidth,
                       int32_t pictureHeight) {
  if (outWidth <= 0 || outHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
  ViewRect view;
  // Width-limited when the output is narrower than the picture's shape.
  if (int64_t{outWidth} * pictureHeight <= int64_t{outHeight} * pictureWidth) {
    view.width = outWidth;
    view.height = static_cast<int32_t>(int64_t{outWidth} * pictureHeight / pictureWidth);
  } else {
    view.height = outHeight;
    view.width = static_cast<int32_t>(int64_t{outHeight} * pictureWidth / pictureHeight);
  }
  view.x = (outWidth - view.width) / 2;
  view.y = (outHeight - view.height) / 2;
  return view;
}

void OutputToBackBuffer(const ViewRect& view, int32_t pictureWidth, int32_t pictureHeight,
                        int32_t outX, int32_t outY, int32_t* x, int32_t* y) {
  if (view.width <= 0 || view.height <= 0) {
    *x = outX;
    *y = outY;
    return;
  }
  *x = ScaledBack(outX, view.x, view.width, pictureWidth);
  *y = ScaledBack(outY, view.y, view.height, pictureHeight);
}

}  // namespace platform::system
