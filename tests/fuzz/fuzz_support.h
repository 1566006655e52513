#pragma once
// What the fuzz targets share: a scratch folder of the process's own for the files they hand
// the game's loaders, and a shell that keeps the game's message boxes off standard error, where
// thousands of failed loads a second would bury the fuzzer's own reports.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/shell.h"

namespace fuzzsupport {

// Memory-backed where the machine has it: saves sync their files, which costs nothing there.
inline std::filesystem::path ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0
            ? shm
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / "garden-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("garden fuzz: no scratch folder");
      std::abort();
    }
    static const std::filesystem::path made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return made;
  }();
  return folder;
}

// The bytes as the whole of a file; aborts when they cannot be written, which is no finding.
inline void WriteWholeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size) ||
      std::fclose(file) != 0) {
    std::perror("garden fuzz: cannot write a scratch file");
    std::abort();
  }
}

// The installed shell in everything but message boxes, which are only counted.
class QuietShell final : public platform::Shell {
 public:
  explicit QuietShell(platform::Shell& inner) : inner_(inner) {}
  uint32_t Milliseconds() override { return inner_.Milliseconds(); }
  bool PeekMessage(platform::Message& out) override { return inner_.PeekMessage(out); }
  void WaitMessageUntil(uint32_t deadline) override { inner_.WaitMessageUntil(deadline); }
  void DispatchMessage(const platform::Message& message) override {
    inner_.DispatchMessage(message);
  }
  void PostQuitMessage(int32_t exitCode) override { inner_.PostQuitMessage(exitCode); }
  void Sleep(uint32_t milliseconds) override { inner_.Sleep(milliseconds); }
  void ShowMessageBox(const char*, const char*) override { ++messageBoxes; }

  uint64_t messageBoxes = 0;

 private:
  platform::Shell& inner_;
};

}  // namespace fuzzsupport
