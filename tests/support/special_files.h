#pragma once
// Things in a file's place that are not regular files: a device node, and links to one.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace testsupport {

// A symbolic link at `link` to a character device: a node of the null device's numbers made
// beside it where this process may make one, else the system's /dev/null, which only root could
// replace. The device's path, or empty when neither is safe: root unable to make a node, where a
// replacement through a link to /dev/null would put a regular file in the system's place.
inline std::filesystem::path LinkToDevice(const std::filesystem::path& link) {
  std::filesystem::path device = link.parent_path() / (link.filename().string() + ".device");
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    if (::geteuid() == 0) return {};
    device = "/dev/null";
  }
  std::error_code error;
  std::filesystem::create_symlink(device, link, error);
  return error ? std::filesystem::path() : device;
}

// Whether `path`, links followed, is still a character device.
inline bool IsCharacterDevice(const std::filesystem::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

}  // namespace testsupport
