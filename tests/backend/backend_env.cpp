// Every backend test runs headless, also when the binary is started by hand.
#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_AUDIODRIVER", "disk", 0);
  }
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}  // namespace
