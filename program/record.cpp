#include "program/record.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/replay_recorder.h"

namespace program {

namespace fs = std::filesystem;

namespace {

// Where the path leads: itself, or the file a symbolic link at it leads to. False, with the
// reason, when that is anything but a regular file or nothing yet, or a link to nowhere: no
// link or device is ever written through.
bool ResolveTarget(const fs::path& path, fs::path& target, std::string& fault) {
  if (path.empty() || !path.has_filename()) {
    // Built apart and moved in: GCC 12 at -O3 takes "'" + path.string(), or "'" assigned to
    // `fault`, for an overlapping copy.
    std::string named(1, '\'');
    named += path.string();
    named += "' names no file";
    fault = std::move(named);
    return false;
  }
  std::error_code error;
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
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    fault = target.string() + " is not a regular file";
    return false;
  }
  return true;
}

// The folder a target lies in: "." for a bare name.
fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// A new, empty, hidden file in `folder` named after `name`: its descriptor, and its path in
// `made`; -1, with the reason, when it cannot be made.
int CreateBeside(const fs::path& folder, const std::string& name, fs::path& made,
                 std::string& fault) {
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

}  // namespace

Recording::Recording() = default;

Recording::~Recording() {
  if (file_ == nullptr) return;
  recorder_.reset();
  std::fflush(file_);
  ::fsync(::fileno(file_));
  std::fclose(file_);
}

// The new file takes the old one's place at once, empty; the game is then written into it as
// it goes, so that whatever happens a player has the game up to that point.
bool Recording::Start(const std::string& path, std::string& fault) {
  const auto refuse = [&](const std::string& why) {
    fault = "cannot record into " + path + ": " + why;
    return false;
  };
  if (file_ != nullptr) return refuse("a recording is already being made");
  fs::path target;
  std::string why;
  if (!ResolveTarget(path, target, why)) return refuse(why);
  fs::path made;
  const int fd = CreateBeside(FolderOf(target), target.filename().string(), made, why);
  if (fd < 0) return refuse(why);
  if (::rename(made.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(made.c_str());
    return refuse(std::strerror(error));
  }
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) {
    ::close(fd);
    return refuse(std::strerror(errno));
  }
  recorder_ = std::make_unique<game::ReplayRecorder>(file_);
  return true;
}

}  // namespace program
