// Every backend test runs headless, also when the binary is started by hand; what is played
// goes into a file of the process's own scratch folder.
#include <SDL.h>
#include <gtest/gtest.h>

#include "temp_files.h"

namespace {

class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_AUDIODRIVER", "disk", 0);
    SDL_setenv("SDL_DISKAUDIOFILE", backendtest::TempPath("played.raw").c_str(), 0);
  }
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}  // namespace
