#pragma once
// A plain PNG writer for looking at renders and art: RGBA 8-bit, stored deflate blocks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/cpu/image.h"

namespace platform::cpu {

// The PNG file of the image (colour type 6, 8 bits); empty for an image without texels
// or whose texel count does not match its size.
std::vector<uint8_t> EncodePng(const Image& image);

// Writes EncodePng's bytes to path; false if there was nothing to write or the write failed.
bool WritePng(const char* path, const Image& image);

// The checksums PNG and zlib use (CRC-32 of ISO 3309, Adler-32 of RFC 1950).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size);

}  // namespace platform::cpu
