// A texture file from disk to keyed texels.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/image/image.h"
#include "platform/raster/raster_device.h"

namespace platform::image {
namespace {

// Enough for the header and the first level of the largest texture read.
constexpr size_t MAX_TEXTURE_FILE_BYTES = DDS_HEADER_BYTES + MAX_DDS_FIRST_LEVEL_BYTES;

// What failed, and the system's reason when it gave one.
std::string Because(const char* what) {
  return errno != 0 ? std::string(what) + ": " + std::strerror(errno) : what;
}

// The file at `path` open for reading, or null with the reason. Opened without waiting, so that
// a FIFO or a device never stalls start-up, and taken only when it is a regular file.
std::FILE* OpenRegularFile(const char* path, std::string* error) {
  const auto fail = [error](std::string reason) -> std::FILE* {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  errno = 0;
  const int fd = path ? ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (fd < 0) return fail(errno == ENOENT ? "missing" : Because("cannot open it"));
  struct stat info;
  std::FILE* file = nullptr;
  std::string reason;
  if (::fstat(fd, &info) != 0) {
    reason = Because("cannot open it");
  } else if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    reason = Because("cannot read it");
  } else if (!S_ISREG(info.st_mode)) {
    reason = "not a regular file";
  } else if ((file = ::fdopen(fd, "rb")) == nullptr) {
    // O_NONBLOCK, kept, changes nothing for a regular file's reads.
    reason = Because("cannot open it");
  }
  if (file != nullptr) return file;
  ::close(fd);
  return fail(std::move(reason));
}

// At most `limit` bytes from the file's start.
bool ReadFileStart(const char* path, size_t limit, std::vector<uint8_t>& bytes,
                   std::string* error) {
  std::FILE* file = OpenRegularFile(path, error);
  if (!file) return false;
  bytes.clear();
  // Room for all that will be read at once, instead of growing by doubling past it.
  struct stat info;
  if (::fstat(::fileno(file), &info) == 0)
    bytes.reserve(std::min(static_cast<size_t>(info.st_size), limit));
  uint8_t chunk[65536];
  size_t got = 0;
  while (bytes.size() < limit &&
         (got = std::fread(chunk, 1, std::min(sizeof chunk, limit - bytes.size()), file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool readError = std::ferror(file) != 0;
  if (error && readError) *error = Because("cannot read it");
  std::fclose(file);
  return !readError;
}

}  // namespace

bool LoadTextureImage(const char* path, uint32_t colourKey, Image& out, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadFileStart(path, MAX_TEXTURE_FILE_BYTES, bytes, error)) return false;
  Image image;
  if (!DecodeDds(bytes.data(), bytes.size(), image, error)) return false;
  if (colourKey != 0) {
    for (uint32_t& texel : image.argb)
      if (texel == colourKey) texel = 0;
  }
  out = std::move(image);
  return true;
}

Result CreateTextureFromFile(const char* path, const TextureLoadParams& params, Texture** out,
                             std::string* error) {
  if (path == nullptr || out == nullptr) return RESULT_INVALID_CALL;
  *out = nullptr;
  Image image;
  if (!LoadTextureImage(path, params.colourKey, image, error)) return RESULT_FAIL;
  *out =
      raster::CreateRasterTexture(image.width, image.height, image.argb.data(), params.mipLevels);
  return *out != nullptr ? RESULT_OK : RESULT_FAIL;
}

}  // namespace platform::image
