// Dialogs on SDL: dialog 101 served in a window of its own from SDL's events, which a
// procedure pushes once the dialog is up (the dummy driver has no keyboard to type on).
#include "platform/system/dialogs.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/screen_mode_dialog.h"
#include "core/shell_state.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {
namespace {

std::vector<SDL_Event> ToPush;

void PushAll() {
  for (SDL_Event& event : ToPush) SDL_PushEvent(&event);
  ToPush.clear();
}

// The screen-mode procedure, which also pushes the script once the dialog is up.
bool PushingProc(DialogHandle dialog, const DialogMessage& message) {
  const bool handled = game::ScreenModeDialogProc(dialog, message);
  if (message.kind == DialogMessageKind::InitDialog) {
    const auto& dialogs = dynamic_cast<const system::Dialogs&>(GetDialogSystem());
    const uint32_t id = SDL_GetWindowID(SdlWindowOf(dialogs.NativeOf(dialog)));
    for (SDL_Event& event : ToPush) {
      if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
        event.button.windowID = id;
      if (event.type == SDL_WINDOWEVENT && event.window.windowID == 0) event.window.windowID = id;
    }
    PushAll();
  }
  return handled;
}

SDL_Event Key(SDL_Keycode key, uint32_t windowId = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = windowId;
  event.key.keysym.sym = key;
  return event;
}

SDL_Event Button(uint32_t type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event CloseBox() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  return event;
}

class SdlDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend_.DisplayAvailable()) << SDL_GetError();
    game::ResetCoreLayer();
  }
  void TearDown() override {
    game::ResetCoreLayer();
    ToPush.clear();
  }

  SdlBackend backend_;
  Shell& shell_ = GetShell();
  system::Dialogs& dialogs_ = dynamic_cast<system::Dialogs&>(GetDialogSystem());
};

// Esc and the close box do nothing; Tab, Tab and Down reach フルスクリーン; Enter presses START.
TEST_F(SdlDialogTest, KeysWorkTheDialogAndOnlyStartEndsIt) {
  ToPush = {Key(SDLK_ESCAPE), CloseBox(),     Key(SDLK_TAB),
            Key(SDLK_TAB),    Key(SDLK_DOWN), Key(SDLK_RETURN)};
  EXPECT_EQ(dialogs_.ShowDialog(game::SCREEN_MODE_DIALOG, PushingProc, 0), game::ID_START);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::FullScreen);
  EXPECT_EQ(dialogs_.Top(), nullptr);
}

// A press and release over EXIT, in the dialog's pixels (dialog units of the gothic face).
TEST_F(SdlDialogTest, AClickOnExitEndsItWithExit) {
  ToPush = {Button(SDL_MOUSEBUTTONDOWN, 77, 144), Button(SDL_MOUSEBUTTONUP, 77, 144)};
  EXPECT_EQ(dialogs_.ShowDialog(game::SCREEN_MODE_DIALOG, PushingProc, 0), game::ID_EXIT);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::Window);
}

// What came for the game's own window while the dialog was up reaches the shell afterwards.
TEST_F(SdlDialogTest, KeysOfAnotherWindowWaitForTheShell) {
  std::vector<uint32_t> keys;
  static std::vector<uint32_t>* seen = nullptr;
  seen = &keys;
  const WindowHandle window = GetWindowSystem().CreateWindow(
      "main",
      [](const Message& message) {
        if (message.kind == MessageKind::KeyDown) seen->push_back(message.wParam);
      },
      host::CENTRED, host::CENTRED);
  ASSERT_NE(window, nullptr);
  ToPush = {Key(SDLK_F1, SDL_GetWindowID(SdlWindowOf(window))), Key(SDLK_RETURN)};
  EXPECT_EQ(dialogs_.ShowDialog(game::SCREEN_MODE_DIALOG, PushingProc, 0), game::ID_START);
  Message message;
  while (shell_.PeekMessage(message)) shell_.DispatchMessage(message);
  EXPECT_EQ(keys, std::vector<uint32_t>{112});
  GetWindowSystem().DestroyWindow(window);
}

}  // namespace
}  // namespace platform::sdl
