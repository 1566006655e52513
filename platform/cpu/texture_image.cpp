// A texture file from disk to keyed texels.
#include <cstdio>

#include "platform/cpu/image.h"
#include "platform/cpu/raster_device.h"

namespace platform::cpu {
namespace {

// Far beyond any texture of ours; stops a stray huge file from being read whole.
constexpr size_t MAX_TEXTURE_FILE_BYTES = size_t(64) << 20;

// Reads in 64 KiB chunks and gives up past the limit. A null path counts as a file that cannot be
// opened. What bytes holds after a false return is partial and not for use; error may be null.
bool ReadBoundedFile(const char* path, std::vector<uint8_t>& bytes, std::string* error) {
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) {
    if (error) *error = "cannot open the file";
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  bool tooLarge = false;
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    // Tested before the insert, so the vector never grows past the limit; a file of exactly 64 MiB
    // still passes.
    if (bytes.size() + got > MAX_TEXTURE_FILE_BYTES) {
      tooLarge = true;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // fread returns 0 at the end of the file and on failure alike, so ferror tells them apart, and
  // it must be asked before fclose.
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (error && tooLarge) *error = "file too large for a texture";
  if (error && readError) *error = "cannot read the file";
  return !tooLarge && !readError;
}

}  // namespace

// The work is done on a local image, so a failed load leaves out as it was. The key is compared
// with all 32 bits, alpha included; key 0 turns keying off.
bool LoadTextureImage(const char* path, uint32_t colourKey, Image& out, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadBoundedFile(path, bytes, error)) return false;
  Image image;
  if (!DecodeDds(bytes.data(), bytes.size(), image, error)) return false;
  if (colourKey != 0) {
    for (uint32_t& texel : image.argb)
      if (texel == colourKey) texel = 0;
  }
  out = std::move(image);
  return true;
}

Result CreateTextureFromFile(const char* path, const TextureLoadParams& params, Texture** out) {
  if (path == nullptr || out == nullptr) return RESULT_INVALID_CALL;
  *out = nullptr;
  Image image;
  if (!LoadTextureImage(path, params.colourKey, image)) return RESULT_FAIL;
  *out = CreateRasterTexture(image.width, image.height, image.argb.data());
  return *out != nullptr ? RESULT_OK : RESULT_FAIL;
}

Result CreateFrameBracket(GraphicsDevice* rasterDevice, FrameBracket** out) {
  if (rasterDevice == nullptr || out == nullptr) return RESULT_INVALID_CALL;
  *out = CreateRasterFrameBracket(rasterDevice);
  return *out != nullptr ? RESULT_OK : RESULT_FAIL;
}

}  // namespace platform::cpu
