#include "program/record.h"

#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/replay_recorder.h"
#include "program/file_beside.h"

namespace program {

namespace fs = std::filesystem;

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
