#pragma once
// Where a picture is shown inside a larger output, how each output pixel is made from the
// picture's pixels, and which of its pixels a point of the output shows: one rule for every
// backend's presenter, our scaler and the pointer.
#include <cstdint>
#include <vector>

#include "platform/scale/scale.h"

namespace platform::system {

struct ViewRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};

// A window shows the picture at the largest whole multiple of its size that fits, so that
// every picture pixel is the same square; full screen fills the output with the shape kept.
enum class Fit { WholeMultiple, Fill };

// A picture of pictureWidth x pictureHeight inside an output of outWidth x outHeight: as large
// as fits with its shape kept, centred.
ViewRect LetterboxRect(int32_t outWidth, int32_t outHeight, int32_t pictureWidth,
                       int32_t pictureHeight);

// The picture's place for that fit: a whole multiple where one fits, else LetterboxRect.
ViewRect PictureRect(int32_t outWidth, int32_t outHeight, int32_t pictureWidth,
                     int32_t pictureHeight, Fit fit);

// The taps of one axis of extent output pixels showing size picture pixels. Larger, each
// output pixel shows the picture it covers, so a picture pixel's edge blends one output pixel
// at most; smaller, the two pixels nearest the output pixel's centre. Empty when either is 0.
std::vector<scale::Tap> AxisTaps(int32_t extent, int32_t size);

// An output position mapped to the picture's pixel shown there in view: the one under the
// output pixel's centre, the left or upper one where the centre falls on an edge, which is
// the one that weighs more in that pixel's taps. Outside the picture the values run on
// beyond it.
void OutputToBackBuffer(const ViewRect& view, int32_t pictureWidth, int32_t pictureHeight,
                        int32_t outX, int32_t outY, int32_t* x, int32_t* y);

// A position in points of a client area of clientWidth x clientHeight mapped to the pixel
// under its centre in an output of drawnWidth x drawnHeight real pixels (more than the points
// on a scaled HiDPI output).
void PointToPixel(int32_t clientWidth, int32_t clientHeight, int32_t drawnWidth,
                  int32_t drawnHeight, int32_t* x, int32_t* y);

}  // namespace platform::system
