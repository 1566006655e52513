#pragma once
// Decoded images and the DDS reader. No windowing library needed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::cpu {

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> argb;  // row-major, top row first, 0xAARRGGBB
};

// Decodes the first mip level of a DDS file. Every size, offset and count is checked
// against the data; on any fault returns false with a reason and leaves out unchanged.
bool DecodeDds(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);

// Reads and decodes a texture file, then turns every texel exactly equal to colourKey
// (ARGB) into transparent black; colourKey 0 keys nothing. False on any fault.
bool LoadTextureImage(const char* path, uint32_t colourKey, Image& out, std::string* error = nullptr);

// An uncompressed A8R8G8B8 DDS file of the image (what our atlas tool writes).
std::vector<uint8_t> EncodeDdsArgb(const Image& image);

}  // namespace platform::cpu
