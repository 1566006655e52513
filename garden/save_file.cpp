#include "garden/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "garden/garden.h"

namespace game {

namespace {

static_assert(GARDEN_FILE_BYTES == GARDEN_RECORD_BYTES * GARDEN_CELL_COUNT);

using FileImage = std::array<unsigned char, GARDEN_FILE_BYTES>;

// The field order of a record.
constexpr int32_t GardenCell::*RECORD_FIELDS[] = {
    &GardenCell::column, &GardenCell::row,   &GardenCell::timer, &GardenCell::stage,
    &GardenCell::red,    &GardenCell::green, &GardenCell::blue,  &GardenCell::wobble,
};
static_assert(std::size(RECORD_FIELDS) * 4 == GARDEN_RECORD_BYTES);

// Written byte by byte so the file does not depend on the host's byte order or struct layout.
void EncodeGrid(FileImage& bytes) {
  std::size_t at = 0;
  for (const auto& row : GardenGrid) {
    for (const GardenCell& cell : row) {
      for (const auto field : RECORD_FIELDS) {
        const uint32_t value = static_cast<uint32_t>(cell.*field);
        for (int shift = 0; shift < 32; shift += 8) bytes[at++] = static_cast<unsigned char>(value >> shift);
      }
    }
  }
}

void DecodeGrid(const FileImage& bytes) {
  std::size_t at = 0;
  for (auto& row : GardenGrid) {
    for (GardenCell& cell : row) {
      for (const auto field : RECORD_FIELDS) {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(bytes[at++]) << shift;
        cell.*field = static_cast<int32_t>(value);
      }
    }
  }
}

bool WriteAll(int fd, const FileImage& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// True only when the whole image was read; anything after it is left unread.
bool ReadAll(int fd, FileImage& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A fresh file beside the target; the process id and a counter keep concurrent saves apart.
int CreateTemporaryFile(const std::filesystem::path& target, std::filesystem::path& temporary) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Appended piece by piece: a "." + string chain draws a false -Wrestrict in optimised builds.
    std::string name = ".";
    name += target.filename().string();
    name += ".tmp-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter++);
    temporary = target.parent_path() / name;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes the rename itself durable; a folder that cannot be synced still holds the new file.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool SaveGarden(const std::filesystem::path& path) {
  FileImage bytes;
  EncodeGrid(bytes);

  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty()) {
    // A folder that cannot be made shows up as a temporary file that cannot be created.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
  }

  std::filesystem::path temporary;
  const int fd = CreateTemporaryFile(path, temporary);
  if (fd < 0) return false;
  bool saved = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  saved = ::close(fd) == 0 && saved;
  saved = saved && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!saved) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool LoadGarden(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  FileImage bytes;
  const bool complete = ReadAll(fd, bytes);
  ::close(fd);
  if (!complete) return false;
  DecodeGrid(bytes);
  return true;
}

}  // namespace game
