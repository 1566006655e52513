/*
 * Prepares the safe replacement of a file: ResolveTarget settles which file a path means, FolderOf
 * gives its folder, and CreateBeside opens a temporary file there. Writing it and renaming it over
 * the target are left to the caller.
 */
#include "program/file_beside.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace program {

namespace fs = std::filesystem;

bool ResolveTarget(const fs::path& path, fs::path& target, std::string& fault) {
  if (path.empty() || !path.has_filename()) {
    fault = "'" + path.string() + "' names no file";
    return false;
  }
  std::error_code error;
  // symlink_status looks at the link itself; status would follow it and hide that it is one.
  fs::file_status status = fs::symlink_status(path, error);
  target = path;
  if (fs::is_symlink(status)) {
    target = fs::canonical(path, error);
    if (error) {
      fault = path.string() + " is a link that leads nowhere: " + error.message();
      return false;
    }
    status = fs::status(target, error);
  }
  // A path where nothing exists yet passes, while a folder or device is refused.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    fault = target.string() + " is not a regular file";
    return false;
  }
  return true;
}

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

int CreateBeside(const fs::path& folder, const std::string& name, fs::path& made,
                 std::string& fault) {
  // For "a.txt" the pattern is ".a.txt.XXXXXX"; mkostemp overwrites the six X's in place, so
  // pattern then holds the real path.
  std::string pattern = (folder / ("." + name + ".XXXXXX")).string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    fault = "cannot make a file in " + folder.string() + ": " + std::strerror(errno);
    return -1;
  }
  // mkostemp makes it the owner's alone; a file of the player's gets what the umask leaves.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  made = pattern;
  return fd;
}

}  // namespace program
