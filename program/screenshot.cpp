/*
 * Saves the game's last drawn frame as a PNG when F12 goes down. The key's tap picks the folder
 * and the time, then SaveScreenshot copies the frame, encodes it, finds a free name and writes the
 * file. Failures come back as a line of text for standard error, so a missed picture does not end
 * the game. A replay's shots share only the frame capture and bring their own paths.
 */
#include "program/screenshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/main_window.h"
#include "core/data_folder.h"
#include "core/shell_state.h"
#include "durable/durable_file.h"
#include "gfx/device.h"
#include "platform/image/png.h"
#include "platform/raster/raster_device.h"

namespace program {

namespace fs = std::filesystem;

namespace {

// More pictures in one second than a held key repeats.
constexpr int NAME_TRIES = 100;

bool IsFolder(const fs::path& path) {
  // With an error code the lookup does not throw; a path that cannot be examined counts as no
  // folder.
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

// `name`, or the same with "-2" ... before ".png", whichever nothing stands at, not even a
// link; empty when every one is taken.
fs::path FreeName(const fs::path& folder, const std::string& name) {
  // Cuts the four characters of ".png", so `name` must end in it: "garden.png" gives
  // "garden-2.png" on the second try.
  const std::string base = name.substr(0, name.size() - 4);
  for (int n = 1; n <= NAME_TRIES; ++n) {
    const fs::path target = folder / (n == 1 ? name : base + "-" + std::to_string(n) + ".png");
    struct stat seen;
    // Only ENOENT makes a name free; any other lstat failure, such as a denied search, passes it
    // over as taken.
    if (::lstat(target.c_str(), &seen) != 0 && errno == ENOENT) return target;
  }
  return {};
}

}  // namespace

fs::path PicturesFolder() {
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && IsFolder(pictures))
    return pictures;
  // An empty HOME would make this a relative "Pictures" under the working folder.
  if (const char* home = std::getenv("HOME");
      home && *home && IsFolder(fs::path(home) / "Pictures"))
    return fs::path(home) / "Pictures";
  const std::string& own = game::CurrentDataFolders().own;
  const fs::path data = own.empty() ? fs::path(".") : fs::path(own);
  std::error_code error;
  // Made absolute so that the reported path is complete; if that fails, the relative one still
  // serves.
  const fs::path absolute = fs::absolute(data, error);
  return error ? data : absolute.lexically_normal();
}

std::string ScreenshotName(std::time_t when) {
  std::tm local{};
  // Stands when the time cannot be converted, and keeps the ending FreeName cuts off.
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
  // Widened before multiplying, so the pixel count is not computed in 32 bits.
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
  const fs::path target = FreeName(folder, ScreenshotName(when));
  if (target.empty()) return failed + "every name for it in " + folder.string() + " is taken";
  if (const int error = durable::ReplaceFile(target, bytes))
    return failed + "cannot write " + target.string() + ": " + durable::ErrorText(error);
  return "garden: screenshot saved to " + target.string();
}

ScreenshotKey::ScreenshotKey()
    : tap_([](const platform::Message& message) {
        if (message.kind != platform::MessageKind::KeyDown || message.wParam != game::KEY_F12)
          return;
        const std::string said = SaveScreenshot(PicturesFolder(), std::time(nullptr));
        std::fprintf(stderr, "%s\n", said.c_str());
      }) {}

}  // namespace program
