#pragma once
// Where a picture is shown inside a larger output, and which of its pixels a point of the
// output shows: the same rule for every backend's presenter and for the pointer.
#include <cstdint>

namespace platform::system {

struct ViewRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};

// A picture of pictureWidth x pictureHeight inside an output of outWidth x outHeight: as large
// as fits with its shape kept, centred.
ViewRect LetterboxRect(int32_t outWidth, int32_t outHeight, int32_t pictureWidth,
                       int32_t pictureHeight);

// An output position mapped to the picture's pixel shown there in view (nearest neighbour);
// outside the picture the values run on beyond it.
void OutputToBackBuffer(const ViewRect& view, int32_t pictureWidth, int32_t pictureHeight,
                        int32_t outX, int32_t outY, int32_t* x, int32_t* y);

}  // namespace platform::system
