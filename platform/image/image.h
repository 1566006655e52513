#pragma once
// Decoded images and the DDS reader. No windowing library needed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace platform::image {

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> argb;  // row-major, top row first, 0xAARRGGBB
};

// The widest and tallest texture read, 16 times our 256x256 atlas each way and as large as the
// graphics cards of the game's time could hold. Its decoded texels cost 64 MiB, and as much
// again once they are a raster texture; a file needs at most its first level to give them.
constexpr uint32_t MAX_TEXTURE_SIZE = 4096;
constexpr size_t DDS_HEADER_BYTES = 128;
constexpr size_t MAX_DDS_FIRST_LEVEL_BYTES = size_t{MAX_TEXTURE_SIZE} * MAX_TEXTURE_SIZE * 4;

// Decodes the first mip level of a DDS file. Every size, offset and count is checked
// against the data; on any fault returns false with a reason and leaves out unchanged.
bool DecodeDds(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);

// Reads and decodes a texture file, then turns every texel exactly equal to colourKey
// (ARGB) into transparent black; colourKey 0 keys nothing. False on any fault, with the reason
// ("missing" for a file that is not there). Reads no more of the file than the header and the
// largest first level: smaller levels after it, or anything else, stay unread. Only a regular
// file is read, and opening it never waits: a FIFO or a device is "not a regular file".
bool LoadTextureImage(const char* path, uint32_t colourKey, Image& out,
                      std::string* error = nullptr);

// What every backend drawing with our rasteriser answers for CreateTextureFromFile: a raster
// texture of the file's texels with the load's colour key. A file that cannot be used says why
// in `error`: "missing", "not a regular file", "not a DDS file", "image too large" ...
Result CreateTextureFromFile(const char* path, const TextureLoadParams& params, Texture** out,
                             std::string* error = nullptr);

// An uncompressed A8R8G8B8 DDS file of the image (what our atlas tool writes).
std::vector<uint8_t> EncodeDdsArgb(const Image& image);

}  // namespace platform::image
