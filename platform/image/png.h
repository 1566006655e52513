#pragma once
// PNG files of images, through libpng: renders and art to look at, reference frames to compare.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace platform::image {

// Writes the image as an 8-bit RGBA PNG file. False, with the reason, for an image without
// texels or whose texel count does not match its size, or if the file cannot be written. The
// file is written whole beside its place and renamed into it, so a failure leaves whatever was
// there as it was and nothing beside it; only a regular file is replaced, and a link leads to
// the file replaced.
bool WritePng(const char* path, const Image& image, std::string* error = nullptr);

// The same PNG file's bytes, zlib-compressed, into `bytes`: for a writer that puts them on disk
// its own way. False for an image WritePng refuses, or when encoding fails.
bool EncodePng(const Image& image, std::vector<uint8_t>& bytes);

// Reads a PNG file of any colour type and depth into 8-bit ARGB texels. On any fault
// returns false with a reason and leaves out unchanged.
bool ReadPng(const char* path, Image& out, std::string* error = nullptr);

}  // namespace platform::image
