#pragma once
// F12, the program's screenshot key: the frame on screen as a 640x480 PNG in the player's
// pictures folder, named with the date and time, and one line on standard error saying where.
// The game has no F12 of its own; the key is watched where the shell hands it out.
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/image/image.h"
#include "platform/shell_tap.h"

namespace program {

// XDG_PICTURES_DIR, else ~/Pictures, else the data folder, the one that holds files/: the
// first of them that is a folder.
std::filesystem::path PicturesFolder();

// "garden-YYYYMMDD-HHMMSS.png" in local time.
std::string ScreenshotName(std::time_t when);

// The frame last drawn, as it was presented: the game's back buffer, opaque. False without a
// device.
bool CaptureFrame(platform::image::Image& frame);

// Writes the frame into `folder` under ScreenshotName(when), or with "-2" ... before ".png"
// when that is taken, as a file written whole or not at all: a failure leaves nothing.
// The line to say: where it went, or why it did not.
std::string SaveScreenshot(const std::filesystem::path& folder, std::time_t when);

// F12 takes a screenshot into PicturesFolder() while it lives.
class ScreenshotKey {
 public:
  ScreenshotKey();

 private:
  platform::ShellTap tap_;
};

}  // namespace program
