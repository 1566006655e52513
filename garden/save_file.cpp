#include "garden/save_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "garden/garden.h"

namespace game {

namespace {

static_assert(GARDEN_FILE_BYTES == GARDEN_RECORD_BYTES * GARDEN_CELL_COUNT);

using FileImage = std::array<unsigned char, GARDEN_FILE_BYTES>;

// As many links as the system itself follows before it gives up on a loop.
constexpr int MAX_LINK_DEPTH = 40;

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
        for (int shift = 0; shift < 32; shift += 8)
          bytes[at++] = static_cast<unsigned char>(value >> shift);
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
        for (int shift = 0; shift < 32; shift += 8)
          value |= static_cast<uint32_t>(bytes[at++]) << shift;
        cell.*field = static_cast<int32_t>(value);
      }
    }
  }
}

// 0 or the errno of the write that failed.
int WriteAll(int fd, const FileImage& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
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

// Temporary files are "." + the save's name + ".tmp-" + process id + "-" + counter, beside the
// file they replace.
std::string TemporaryPrefix(const std::filesystem::path& target) {
  // Appended piece by piece: a "." + string chain draws a false -Wrestrict in optimised builds.
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += ".tmp-";
  return prefix;
}

// A fresh file beside the target; the process id and a counter keep concurrent saves apart.
int CreateTemporaryFile(const std::filesystem::path& target, std::filesystem::path& temporary) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryPrefix(target);
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter++);
    temporary = target.parent_path() / name;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 18 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in a name of exactly our temporary files' form, or 0.
pid_t TemporaryOwner(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return 0;
  name.remove_prefix(prefix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos || !AllDigits(name.substr(0, dash)) ||
      !AllDigits(name.substr(dash + 1))) {
    return 0;
  }
  const long long pid = std::stoll(std::string(name.substr(0, dash)));
  return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// A save killed half-way leaves its temporary file behind; the next save clears those. Only
// regular files of our user named exactly as our saves name them, and only when the process
// that made one is gone: a running one may be saving right now. Our own process has no save
// in progress while this runs, so a name with our id is left over from an earlier process.
void ClearStaleTemporaries(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const std::string prefix = TemporaryPrefix(target);
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name, prefix);
    if (owner == 0) continue;
    if (owner != self && (::kill(owner, 0) == 0 || errno == EPERM)) continue;
    struct stat info;
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
      continue;
    }
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// The file a save replaces: the path itself or, when that is a symbolic link, the file it
// leads to, so that the link stays a link and the garden lands where it points. 0 or an errno.
int ResolveLinks(const std::filesystem::path& path, std::filesystem::path& target) {
  target = path;
  for (int depth = 0; depth < MAX_LINK_DEPTH; ++depth) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(target, error);
    if (error || !std::filesystem::is_symlink(status)) return 0;
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) return error.value();
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return ELOOP;
}

// The one line a failed save leaves; the player is told nothing.
bool ReportFailedSave(const std::filesystem::path& path, int error) {
  std::fprintf(stderr, "garden not saved to %s: %s\n", path.c_str(), std::strerror(error));
  return false;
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

  std::filesystem::path target;
  if (const int error = ResolveLinks(path, target)) return ReportFailedSave(path, error);
  // The file replaced keeps its permissions; a new one gets what the umask leaves.
  struct stat old;
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) return ReportFailedSave(path, EISDIR);
  ClearStaleTemporaries(target);

  std::filesystem::path temporary;
  const int fd = CreateTemporaryFile(target, temporary);
  if (fd < 0) return ReportFailedSave(path, errno);
  int error = WriteAll(fd, bytes);
  if (error == 0 && replacing && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return ReportFailedSave(path, error);
  }
  SyncFolder(target.parent_path());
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
