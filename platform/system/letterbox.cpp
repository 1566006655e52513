#include "platform/system/letterbox.h"

#include <algorithm>

namespace platform::system {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The picture index under the centre of output pixel offset of an axis of extent pixels
// showing size: the centre is at (2 offset + 1) size / (2 extent) picture pixels, and on an
// edge it counts to the left.
int32_t ShownIndex(int64_t offset, int32_t extent, int32_t size) {
  const int64_t numerator = (2 * offset + 1) * size, denominator = 2 * int64_t{extent};
  return Clamp32(-FloorDiv(-numerator, denominator) - 1);
}

// A weight of numerator/denominator of the next pixel in 1/256, rounded but on the same side
// of a half as the exact one, so that the heavier tap is the pixel ShownIndex names.
scale::Tap Weighted(int64_t first, int64_t numerator, int64_t denominator) {
  int64_t weight = (numerator * scale::TAP_ONE + denominator / 2) / denominator;
  const int64_t twice = 2 * numerator;
  if (twice > denominator) weight = std::max<int64_t>(weight, scale::TAP_ONE / 2 + 1);
  if (twice <= denominator) weight = std::min<int64_t>(weight, scale::TAP_ONE / 2);
  if (weight >= scale::TAP_ONE) return {static_cast<int32_t>(first + 1), 0};
  return {static_cast<int32_t>(first), static_cast<uint32_t>(weight)};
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

ViewRect PictureRect(int32_t outWidth, int32_t outHeight, int32_t pictureWidth,
                     int32_t pictureHeight, Fit fit) {
  if (outWidth <= 0 || outHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
  const int32_t multiple = std::min(outWidth / pictureWidth, outHeight / pictureHeight);
  if (fit == Fit::Fill || multiple < 1) {
    return LetterboxRect(outWidth, outHeight, pictureWidth, pictureHeight);
  }
  const int32_t width = pictureWidth * multiple, height = pictureHeight * multiple;
  return {(outWidth - width) / 2, (outHeight - height) / 2, width, height};
}

std::vector<scale::Tap> AxisTaps(int32_t extent, int32_t size) {
  std::vector<scale::Tap> taps;
  if (extent <= 0 || size <= 0) return taps;
  taps.resize(static_cast<size_t>(extent));
  for (int64_t i = 0; i < extent; ++i) {
    scale::Tap& tap = taps[static_cast<size_t>(i)];
    if (extent >= size) {
      // Output pixel i covers [i size, (i + 1) size) / extent; what lies past the next
      // picture edge is the next pixel's share.
      const int64_t first = i * size / extent, edge = (first + 1) * extent;
      const int64_t past = (i + 1) * size - edge;
      tap = past > 0 ? Weighted(first, past, size) : scale::Tap{static_cast<int32_t>(first), 0};
    } else {
      // Between the two pixel centres nearest the output pixel's centre, which lies at
      // ((2 i + 1) size - extent) / (2 extent) from the first centre.
      const int64_t numerator = (2 * i + 1) * size - extent, denominator = 2 * int64_t{extent};
      const int64_t first = numerator / denominator;
      tap = first + 1 < size ? Weighted(first, numerator - first * denominator, denominator)
                             : scale::Tap{static_cast<int32_t>(first), 0};
    }
  }
  return taps;
}

void OutputToBackBuffer(const ViewRect& view, int32_t pictureWidth, int32_t pictureHeight,
                        int32_t outX, int32_t outY, int32_t* x, int32_t* y) {
  if (view.width <= 0 || view.height <= 0) {
    *x = outX;
    *y = outY;
    return;
  }
  *x = ShownIndex(int64_t{outX} - view.x, view.width, pictureWidth);
  *y = ShownIndex(int64_t{outY} - view.y, view.height, pictureHeight);
}

void PointToPixel(int32_t clientWidth, int32_t clientHeight, int32_t drawnWidth,
                  int32_t drawnHeight, int32_t* x, int32_t* y) {
  if (clientWidth <= 0 || clientHeight <= 0 || drawnWidth <= 0 || drawnHeight <= 0) return;
  if (clientWidth == drawnWidth && clientHeight == drawnHeight) return;
  *x = Clamp32(FloorDiv((2 * int64_t{*x} + 1) * drawnWidth, 2 * int64_t{clientWidth}));
  *y = Clamp32(FloorDiv((2 * int64_t{*y} + 1) * drawnHeight, 2 * int64_t{clientHeight}));
}

}  // namespace platform::system
