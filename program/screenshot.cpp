#include "program/screenshot.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/main_window.h"
#include "gfx/device.h"
#include "platform/image/png.h"
#include "platform/raster/raster_device.h"
#include "program/file_beside.h"

namespace program {

namespace fs = std::filesystem;

namespace {

// More pictures in one second than a held key repeats.
constexpr int NAME_TRIES = 100;

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return ::fsync(fd) == 0;
}

// Renames `made` to `base`.png, or `base`-N.png, whichever is free; never over a file. The
// name used, or empty with errno.
fs::path RenameToFree(const fs::path& made, const fs::path& folder, const std::string& name) {
  const std::string base = name.substr(0, name.size() - 4);
  for (int n = 1; n <= NAME_TRIES; ++n) {
    const fs::path target = folder / (n == 1 ? name : base + "-" + std::to_string(n) + ".png");
    int renamed = ::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    // A file system that cannot refuse to replace: look first, as near as can be.
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
      struct stat seen;
      if (::lstat(target.c_str(), &seen) == 0) continue;
      renamed = ::rename(made.c_str(), target.c_str());
    }
    if (renamed == 0) return target;
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

}  // namespace

fs::path PicturesFolder() {
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && IsFolder(pictures))
    return pictures;
  if (const char* home = std::getenv("HOME");
      home && *home && IsFolder(fs::path(home) / "Pictures"))
    return fs::path(home) / "Pictures";
  std::error_code error;
  const fs::path here = fs::current_path(error);
  return error ? fs::path(".") : here;
}

std::string ScreenshotName(std::time_t when) {
  std::tm local{};
  char name[64] = "garden.png";
  if (::localtime_r(&when, &local) != nullptr)
    std::strftime(name, sizeof name, "garden-%Y%m%d-%H%M%S.png", &local);
  return name;
}

bool CaptureFrame(platform::image::Image& frame) {
  uint32_t width = 0, height = 0;
  const uint32_t* pixels = game::RenderDevice != nullptr ? platform::raster::RasterBackBuffer(
                                                               game::RenderDevice, &width, &height)
                                                         : nullptr;
  if (pixels == nullptr) return false;
  frame.width = width;
  frame.height = height;
  frame.argb.assign(pixels, pixels + size_t{width} * height);
  // The back buffer's alpha means nothing: what was shown is opaque.
  for (uint32_t& pixel : frame.argb) pixel |= 0xFF000000u;
  return true;
}

std::string SaveScreenshot(const fs::path& folder, std::time_t when) {
  const std::string failed = "garden: no screenshot: ";
  platform::image::Image frame;
  std::vector<uint8_t> bytes;
  if (!CaptureFrame(frame) || !platform::image::EncodePng(frame, bytes))
    return failed + "there is no frame to save";
  const std::string name = ScreenshotName(when);
  fs::path made;
  std::string fault;
  const int fd = CreateBeside(folder, name, made, fault);
  if (fd < 0) return failed + fault;
  const bool written = WriteAll(fd, bytes);
  const int writeError = errno;
  ::close(fd);
  const fs::path saved = written ? RenameToFree(made, folder, name) : fs::path();
  if (saved.empty()) {
    const int error = written ? errno : writeError;
    ::unlink(made.c_str());
    return failed + "cannot write in " + folder.string() + ": " + std::strerror(error);
  }
  return "garden: screenshot saved to " + saved.string();
}

ScreenshotKey::ScreenshotKey()
    : tap_([](const platform::Message& message) {
        if (message.kind != platform::MessageKind::KeyDown || message.wParam != game::KEY_F12)
          return;
        const std::string said = SaveScreenshot(PicturesFolder(), std::time(nullptr));
        std::fprintf(stderr, "%s\n", said.c_str());
      }) {}

}  // namespace program
