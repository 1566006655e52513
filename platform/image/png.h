#pragma once
// PNG files of images, through libpng: renders and art to look at, reference frames to compare.
#include <string>

#include "platform/image/image.h"

namespace platform::image {

// Writes the image as an 8-bit RGBA PNG file. False for an image without texels or whose
// texel count does not match its size, or if the file cannot be written (nothing is left
// behind then).
bool WritePng(const char* path, const Image& image);

// Reads a PNG file of any colour type and depth into 8-bit ARGB texels. On any fault
// returns false with a reason and leaves out unchanged.
bool ReadPng(const char* path, Image& out, std::string* error = nullptr);

}  // namespace platform::image
