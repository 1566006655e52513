#include "durable/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "durable/system_calls.h"

namespace durable {

SystemCalls& Calls() {
  static SystemCalls calls{::fsync, ::close, ::rename};
  return calls;
}

namespace {

// As many links as the system itself follows before it gives up on a loop.
constexpr int MAX_LINK_DEPTH = 40;

// 0 or the errno of the write that failed.
int WriteAll(int fd, std::span<const unsigned char> bytes) {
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

// True only when every byte was read; otherwise `error` holds the errno of the read that
// failed, or 0 for a file that ended first.
bool ReadAll(int fd, std::span<unsigned char> bytes, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : 0;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// An open descriptor of the file, or -1 with `error` set.
int OpenToRead(const std::filesystem::path& path, Source source, int& error) {
  if (source == Source::Anything) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) error = errno;
    return fd;
  }
  // O_NONBLOCK changes nothing for a regular file's reads, so it may stay set.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = NOT_A_REGULAR_FILE;
  } else {
    return fd;
  }
  Calls().close(fd);
  return -1;
}

// Temporary files are "." + the file's name + ".tmp-" + process id + "-" + counter, beside the
// file they replace.
std::string TemporaryPrefix(const std::filesystem::path& target) {
  // Appended piece by piece: a "." + string chain draws a false -Wrestrict in optimised builds.
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += ".tmp-";
  return prefix;
}

// A fresh file beside the target; the process id and a counter keep concurrent writers apart.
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
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos || !AllDigits(name.substr(0, dash)) ||
      !AllDigits(name.substr(dash + 1))) {
    return 0;
  }
  // At most 18 digits: always in range, and nothing is thrown whatever the name holds.
  long long pid = 0;
  std::from_chars(name.data(), name.data() + dash, pid);
  return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// A replacement killed half-way leaves its temporary file behind; the next one clears those.
// Only regular files of our user named exactly as we name them, and only when the process that
// made one is gone: a running one may be writing it right now. Our own process is not writing
// one while this runs, so a name with our id is left over from an earlier process.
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

// The file a replacement replaces: the path itself or, when that is a symbolic link, the file it
// leads to. 0 or an errno.
int ResolveLinks(const std::filesystem::path& path, std::filesystem::path& target) {
  target = path;
  for (int followed = 0;; ++followed) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(target, error);
    if (error || !std::filesystem::is_symlink(status)) return 0;
    if (followed == MAX_LINK_DEPTH) return ELOOP;
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) return error.value();
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

// Makes the rename itself durable; a folder that cannot be synced still holds the new file.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  Calls().fsync(fd);
  Calls().close(fd);
}

}  // namespace

const char* ErrorText(int error) {
  return error == NOT_A_REGULAR_FILE ? "not a regular file" : std::strerror(error);
}

int ReplaceFile(const std::filesystem::path& path, std::span<const unsigned char> bytes) {
  std::filesystem::path target;
  if (const int error = ResolveLinks(path, target)) return error;
  struct stat old;
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) return EISDIR;
  // A rename over a device node or a FIFO would put a file where the system keeps its own.
  if (replacing && !S_ISREG(old.st_mode)) return NOT_A_REGULAR_FILE;
  ClearStaleTemporaries(target);

  std::filesystem::path temporary;
  const int fd = CreateTemporaryFile(target, temporary);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  if (error == 0 && replacing) ::fchmod(fd, old.st_mode & 07777);
  if (error == 0 && Calls().fsync(fd) != 0) error = errno;
  if (Calls().close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && Calls().rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  SyncFolder(target.parent_path());
  return 0;
}

bool ReadFileStart(const std::filesystem::path& path, std::span<unsigned char> bytes, int* error,
                   Source source) {
  int fault = 0;
  const int fd = OpenToRead(path, source, fault);
  const bool complete = fd >= 0 && ReadAll(fd, bytes, fault);
  if (fd >= 0) Calls().close(fd);
  if (error != nullptr) *error = complete ? 0 : fault;
  return complete;
}

}  // namespace durable
