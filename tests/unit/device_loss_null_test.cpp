// Device loss on the null backend, the owner playing the display: the device lost while the
// game is away, still lost for two waits after the activation, then ready to be reset. The
// window procedure recovers it, and the same frame (atlas sprites and text) comes out after.
#include <gtest/gtest.h>

#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "core/handle.h"
#include "core/shell_state.h"
#include "gfx/device.h"
#include "gfx/sprite.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "platform/null/null_backend.h"
#include "platform/raster/raster_device.h"
#include "platform/text/font.h"

namespace {

using platform::Message;

// The null shell with its sleeps written down; after a given number of them the display lets
// the device be reset.
class WaitingShell final : public platform::Shell {
 public:
  explicit WaitingShell(platform::null::NullBackend& backend) : backend_(backend) {}

  uint32_t Milliseconds() override { return backend_.system.shell.Milliseconds(); }
  bool PeekMessage(Message& out) override { return backend_.system.shell.PeekMessage(out); }
  void WaitMessageUntil(uint32_t deadline) override {
    backend_.system.shell.WaitMessageUntil(deadline);
  }
  void DispatchMessage(const Message& message) override {
    backend_.system.shell.DispatchMessage(message);
  }
  void PostQuitMessage(int32_t exitCode) override {
    backend_.system.shell.PostQuitMessage(exitCode);
  }
  void ShowMessageBox(const char* text, const char* caption) override {
    backend_.system.shell.ShowMessageBox(text, caption);
  }
  void Sleep(uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    backend_.system.shell.Sleep(milliseconds);
    if (sleeps.size() == resettableAfter)
      backend_.graphics.cooperativeLevel = platform::RESULT_DEVICE_NOT_RESET;
  }

  std::vector<uint32_t> sleeps;
  size_t resettableAfter = 0;

 private:
  platform::null::NullBackend& backend_;
};

std::vector<uint32_t> DrawKnownFrame() {
  game::ClearFrame();
  EXPECT_TRUE(game::BeginFrame());
  game::DrawSprite(10, 10, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0, 128, 96, false, false);
  game::DrawSprite(150, 100, 2, 1, 0.5f, 0, 255, 200, 100, 200, 32, 32, 64, 64, false, false);
  game::DrawText(20, 400, "Garden 0123", 255, 255, 255, 255, game::FONT_MEDIUM);
  game::EndFrame();
  game::PresentFrame();
  uint32_t width = 0, height = 0;
  const uint32_t* pixels = platform::raster::RasterBackBuffer(game::RenderDevice, &width, &height);
  return pixels != nullptr ? std::vector<uint32_t>(pixels, pixels + size_t{width} * height)
                           : std::vector<uint32_t>{};
}

TEST(DeviceLossOnTheNullBackend, ActivationWaitsUntilResettableThenResetsAndDrawsTheSameFrame) {
  platform::null::NullBackend backend;
  game::CreateMainWindow();
  ASSERT_TRUE(game::InitGraphics());
  game::LoadTexture(GARDEN_ATLAS_FILE, 0);
  ASSERT_NE(game::TextureSlots[0].texture, nullptr);
  game::CreateFonts();
  ASSERT_NE(game::Fonts[game::FONT_MEDIUM], nullptr);

  const std::vector<uint32_t> before = DrawKnownFrame();
  ASSERT_EQ(before.size(), 640u * 480u);
  size_t lit = 0;
  for (uint32_t pixel : before) lit += (pixel & 0xFFFFFFu) != 0;
  EXPECT_GT(lit, 0u);
  ASSERT_GT(platform::text::FontCache(game::Fonts[game::FONT_MEDIUM]).rasterised, 0u);
  const uint64_t presented = backend.graphics.presentedFrames;

  // Away: the device is lost and cannot be reset yet; presents fail and count nothing.
  game::MainWindowProc({game::MainWindow, platform::MessageKind::ActivateApp, 0, 0});
  backend.graphics.cooperativeLevel = platform::RESULT_DEVICE_LOST;
  EXPECT_TRUE(game::DeviceLost(true));
  EXPECT_TRUE(game::DeviceLost(false));
  EXPECT_EQ(game::PresentFrame(), platform::RESULT_DEVICE_LOST);
  EXPECT_EQ(backend.graphics.presentedFrames, presented);

  WaitingShell shell(backend);
  shell.resettableAfter = 2;
  platform::SetShell(&shell);
  const uint32_t clockBefore = backend.shell.now;
  game::MainWindowProc({game::MainWindow, platform::MessageKind::ActivateApp, 1, 0});
  platform::SetShell(&backend.system.shell);

  EXPECT_EQ(shell.sleeps, (std::vector<uint32_t>{120, 120}));
  EXPECT_EQ(backend.shell.now - clockBefore, 240u);
  EXPECT_EQ(backend.graphics.cooperativeLevel, platform::RESULT_OK);
  EXPECT_FALSE(game::DeviceLost(true));
  EXPECT_NE(game::FrameSprite, nullptr);
  for (platform::Font* font : game::Fonts) {
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(platform::text::FontCache(font).rasterised, 0u)
        << "a font kept from before the reset";
  }
  EXPECT_EQ(DrawKnownFrame(), before);
  EXPECT_EQ(backend.graphics.presentedFrames, presented + 1);

  game::ReleaseHandle(game::TextureSlots[0].texture);
  game::ShutDown();
}

}  // namespace
