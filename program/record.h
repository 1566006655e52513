#pragma once
// --record FILE: the game recorded into FILE as it is played, a replay script that plays it
// again with --replay FILE alone.
#include <cstdio>
#include <memory>
#include <string>

namespace game {
class ReplayRecorder;
}

namespace program {

// Records the game while it lives: made after the backend is installed and before the game
// starts, so that it sees the input devices made.
class Recording {
 public:
  Recording();
  // Writes the session's end and puts the file on disk.
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // Makes the file anew and records into it from now on. A symbolic link is followed and the
  // file it leads to replaced; anything but a regular file is refused, and so is a second
  // start. False, with the reason, when nothing was made.
  bool Start(const std::string& path, std::string& fault);

 private:
  std::FILE* file_ = nullptr;
  std::unique_ptr<game::ReplayRecorder> recorder_;
};

}  // namespace program
