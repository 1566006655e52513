// A build without libpng (the browser's): PNG files can be neither written nor read, and each
// call says so rather than leaving a file that is not there to be found.
#include "platform/image/png.h"

namespace platform::image {
namespace {

constexpr const char* NO_PNG = "this build reads and writes no PNG files";

bool Refuse(std::string* error) {
  if (error != nullptr) *error = NO_PNG;
  return false;
}

}  // namespace

bool WritePng(const char*, const Image&, std::string* error) { return Refuse(error); }

bool EncodePng(const Image&, std::vector<uint8_t>&) { return false; }

bool ReadPng(const char*, Image&, std::string* error) { return Refuse(error); }

}  // namespace platform::image
