#pragma once
// Shared set-up of the graphics tests: a shell and a recording graphics platform installed,
// every graphics handle empty before and after each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell_state.h"
#include "fakes/fake_shell.h"
#include "fakes/recording_graphics.h"
#include "gfx/device.h"
#include "gfx/sprite.h"
#include "gfx/text.h"
#include "gfx/texture.h"

namespace gfxtest {

// Names a parameterised test after its case's name field. Each case type also gets a PrintTo
// that prints that name, so gtest never prints its bytes (pointers differ from run to run).
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

// Message boxes go into the graphics log as well, so their place among the device calls shows.
class LoggingShell : public fakes::FakeShell {
 public:
  explicit LoggingShell(std::vector<std::string>& log) : log_(log) {}
  void ShowMessageBox(const char* text, const char* caption) override {
    FakeShell::ShowMessageBox(text, caption);
    log_.push_back(std::string("MessageBox ") + text);
  }

 private:
  std::vector<std::string>& log_;
};

inline void ForgetGraphicsState() {
  game::RenderSystem = nullptr;
  game::RenderDevice = nullptr;
  game::FrameSprite = nullptr;
  game::PresentParams = {};
  game::DesktopFormat = platform::PixelFormat::Unknown;
  for (platform::Font*& font : game::Fonts) font = nullptr;
  for (game::TextureSlot& slot : game::TextureSlots) slot = {};
  game::ResetSpriteState();
}

class GfxTest : public ::testing::Test {
 protected:
  GfxTest() {
    ForgetGraphicsState();
    game::MainWindow = Window();
    game::ScreenMode = 1;
  }
  ~GfxTest() override {
    ForgetGraphicsState();
    game::MainWindow = nullptr;
    game::ScreenMode = 1;
  }

  static platform::WindowHandle Window() {
    static char window;
    return reinterpret_cast<platform::WindowHandle>(&window);
  }

  // A device, its bracket and the atlas as at start-up; the log starts empty afterwards.
  void StartUp(bool withFonts = true) {
    ASSERT_TRUE(game::InitGraphics());
    game::LoadSystemTextures();
    if (withFonts) game::CreateFonts();
    graphics.log.clear();
    graphics.draws.clear();
  }

  fakes::RecordingGraphics graphics;
  LoggingShell shell{graphics.log};
};

}  // namespace gfxtest
