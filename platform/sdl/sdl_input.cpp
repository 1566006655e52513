/*
 * Turns SDL's key, mouse button, wheel and window events into the host's input state and passes
 * them on to a listener. A watch registered with SDL sees each event as it is added to the queue,
 * so the state follows the pumping of events and does not depend on who later takes them out.
 * Scancodes go through a table built at compile time and buttons through a small array; the
 * results set the down flags, and presses and wheel movement are reported to the listener if there
 * is one. Window events keep the id of the foreground window, which HasForeground compares with
 * the window it is asked about.
 */
#include "platform/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/sdl/sdl_window.h"

namespace platform::sdl {
namespace {

// One pair of the table below, read only while KEY_CODES is built, so the order of rows does not
// affect lookups. The braces reject a constant that does not fit in uint8_t at compile time.
struct ScancodeKey {
  SDL_Scancode scancode;
  uint8_t code;
};

// Every scancode with a key code, but for the digits 1-9 and F1-F10, which run
// in the same order in both numberings; in rows, as a table reads best.
// clang-format off
constexpr ScancodeKey SCANCODE_KEYS[] = {
    // Letters, the digit 0 and the keys around them.
    {SDL_SCANCODE_A, KEYCODE_A}, {SDL_SCANCODE_B, KEYCODE_B}, {SDL_SCANCODE_C, KEYCODE_C},
    {SDL_SCANCODE_D, KEYCODE_D}, {SDL_SCANCODE_E, KEYCODE_E}, {SDL_SCANCODE_F, KEYCODE_F},
    {SDL_SCANCODE_G, KEYCODE_G}, {SDL_SCANCODE_H, KEYCODE_H}, {SDL_SCANCODE_I, KEYCODE_I},
    {SDL_SCANCODE_J, KEYCODE_J}, {SDL_SCANCODE_K, KEYCODE_K}, {SDL_SCANCODE_L, KEYCODE_L},
    {SDL_SCANCODE_M, KEYCODE_M}, {SDL_SCANCODE_N, KEYCODE_N}, {SDL_SCANCODE_O, KEYCODE_O},
    {SDL_SCANCODE_P, KEYCODE_P}, {SDL_SCANCODE_Q, KEYCODE_Q}, {SDL_SCANCODE_R, KEYCODE_R},
    {SDL_SCANCODE_S, KEYCODE_S}, {SDL_SCANCODE_T, KEYCODE_T}, {SDL_SCANCODE_U, KEYCODE_U},
    {SDL_SCANCODE_V, KEYCODE_V}, {SDL_SCANCODE_W, KEYCODE_W}, {SDL_SCANCODE_X, KEYCODE_X},
    {SDL_SCANCODE_Y, KEYCODE_Y}, {SDL_SCANCODE_Z, KEYCODE_Z}, {SDL_SCANCODE_0, KEYCODE_0},
    {SDL_SCANCODE_RETURN, KEYCODE_RETURN}, {SDL_SCANCODE_ESCAPE, KEYCODE_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, KEYCODE_BACKSPACE}, {SDL_SCANCODE_TAB, KEYCODE_TAB},
    {SDL_SCANCODE_SPACE, KEYCODE_SPACE}, {SDL_SCANCODE_MINUS, KEYCODE_MINUS},
    {SDL_SCANCODE_EQUALS, KEYCODE_EQUALS}, {SDL_SCANCODE_LEFTBRACKET, KEYCODE_LEFT_BRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, KEYCODE_RIGHT_BRACKET}, {SDL_SCANCODE_BACKSLASH, KEYCODE_BACKSLASH},
    // The ISO keyboard's key left of Return sits where the backslash key is,
    // with its code.
    {SDL_SCANCODE_NONUSHASH, KEYCODE_BACKSLASH}, {SDL_SCANCODE_SEMICOLON, KEYCODE_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, KEYCODE_APOSTROPHE}, {SDL_SCANCODE_GRAVE, KEYCODE_GRAVE},
    {SDL_SCANCODE_COMMA, KEYCODE_COMMA}, {SDL_SCANCODE_PERIOD, KEYCODE_PERIOD},
    {SDL_SCANCODE_SLASH, KEYCODE_SLASH}, {SDL_SCANCODE_CAPSLOCK, KEYCODE_CAPS_LOCK},
    {SDL_SCANCODE_NONUSBACKSLASH, KEYCODE_NON_US_BACKSLASH},
    {SDL_SCANCODE_INTERNATIONAL1, KEYCODE_RO}, {SDL_SCANCODE_INTERNATIONAL2, KEYCODE_KANA},
    {SDL_SCANCODE_INTERNATIONAL3, KEYCODE_YEN}, {SDL_SCANCODE_INTERNATIONAL4, KEYCODE_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, KEYCODE_NO_CONVERT},
    // Modifiers.
    {SDL_SCANCODE_LCTRL, KEYCODE_LEFT_CONTROL}, {SDL_SCANCODE_LSHIFT, KEYCODE_LEFT_SHIFT},
    {SDL_SCANCODE_LALT, KEYCODE_LEFT_ALT}, {SDL_SCANCODE_LGUI, KEYCODE_LEFT_SYSTEM},
    {SDL_SCANCODE_RCTRL, KEYCODE_RIGHT_CONTROL}, {SDL_SCANCODE_RSHIFT, KEYCODE_RIGHT_SHIFT},
    {SDL_SCANCODE_RALT, KEYCODE_RIGHT_ALT}, {SDL_SCANCODE_RGUI, KEYCODE_RIGHT_SYSTEM},
    {SDL_SCANCODE_APPLICATION, KEYCODE_MENU},
    // The function keys past F10, and the navigation block.
    {SDL_SCANCODE_F11, KEYCODE_F11}, {SDL_SCANCODE_F12, KEYCODE_F12},
    {SDL_SCANCODE_F13, KEYCODE_F13}, {SDL_SCANCODE_F14, KEYCODE_F14},
    {SDL_SCANCODE_F15, KEYCODE_F15}, {SDL_SCANCODE_PRINTSCREEN, KEYCODE_PRINT_SCREEN},
    {SDL_SCANCODE_SCROLLLOCK, KEYCODE_SCROLL_LOCK}, {SDL_SCANCODE_PAUSE, KEYCODE_PAUSE},
    {SDL_SCANCODE_INSERT, KEYCODE_INSERT}, {SDL_SCANCODE_HOME, KEYCODE_HOME},
    {SDL_SCANCODE_PAGEUP, KEYCODE_PAGE_UP}, {SDL_SCANCODE_DELETE, KEYCODE_DELETE},
    {SDL_SCANCODE_END, KEYCODE_END}, {SDL_SCANCODE_PAGEDOWN, KEYCODE_PAGE_DOWN},
    {SDL_SCANCODE_RIGHT, KEYCODE_RIGHT}, {SDL_SCANCODE_LEFT, KEYCODE_LEFT},
    {SDL_SCANCODE_DOWN, KEYCODE_DOWN}, {SDL_SCANCODE_UP, KEYCODE_UP},
    // The keypad.
    {SDL_SCANCODE_NUMLOCKCLEAR, KEYCODE_NUM_LOCK}, {SDL_SCANCODE_KP_DIVIDE, KEYCODE_NUMPAD_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, KEYCODE_NUMPAD_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, KEYCODE_NUMPAD_MINUS}, {SDL_SCANCODE_KP_PLUS, KEYCODE_NUMPAD_PLUS},
    {SDL_SCANCODE_KP_ENTER, KEYCODE_NUMPAD_ENTER}, {SDL_SCANCODE_KP_1, KEYCODE_NUMPAD_1},
    {SDL_SCANCODE_KP_2, KEYCODE_NUMPAD_2}, {SDL_SCANCODE_KP_3, KEYCODE_NUMPAD_3},
    {SDL_SCANCODE_KP_4, KEYCODE_NUMPAD_4}, {SDL_SCANCODE_KP_5, KEYCODE_NUMPAD_5},
    {SDL_SCANCODE_KP_6, KEYCODE_NUMPAD_6}, {SDL_SCANCODE_KP_7, KEYCODE_NUMPAD_7},
    {SDL_SCANCODE_KP_8, KEYCODE_NUMPAD_8}, {SDL_SCANCODE_KP_9, KEYCODE_NUMPAD_9},
    {SDL_SCANCODE_KP_0, KEYCODE_NUMPAD_0}, {SDL_SCANCODE_KP_PERIOD, KEYCODE_NUMPAD_PERIOD},
    {SDL_SCANCODE_KP_EQUALS, KEYCODE_NUMPAD_EQUALS}, {SDL_SCANCODE_KP_COMMA, KEYCODE_NUMPAD_COMMA},
    // Power, media and browser keys.
    {SDL_SCANCODE_POWER, KEYCODE_POWER}, {SDL_SCANCODE_SLEEP, KEYCODE_SLEEP},
    {SDL_SCANCODE_MUTE, KEYCODE_MUTE}, {SDL_SCANCODE_VOLUMEUP, KEYCODE_VOLUME_UP},
    {SDL_SCANCODE_VOLUMEDOWN, KEYCODE_VOLUME_DOWN}, {SDL_SCANCODE_AUDIONEXT, KEYCODE_NEXT_TRACK},
    {SDL_SCANCODE_AUDIOPREV, KEYCODE_PREVIOUS_TRACK}, {SDL_SCANCODE_AUDIOSTOP, KEYCODE_MEDIA_STOP},
    {SDL_SCANCODE_AUDIOPLAY, KEYCODE_PLAY_PAUSE}, {SDL_SCANCODE_MEDIASELECT, KEYCODE_MEDIA_SELECT},
    {SDL_SCANCODE_MAIL, KEYCODE_MAIL}, {SDL_SCANCODE_CALCULATOR, KEYCODE_CALCULATOR},
    {SDL_SCANCODE_COMPUTER, KEYCODE_MY_COMPUTER}, {SDL_SCANCODE_AC_SEARCH, KEYCODE_WEB_SEARCH},
    {SDL_SCANCODE_AC_HOME, KEYCODE_WEB_HOME}, {SDL_SCANCODE_AC_BACK, KEYCODE_WEB_BACK},
    {SDL_SCANCODE_AC_FORWARD, KEYCODE_WEB_FORWARD}, {SDL_SCANCODE_AC_STOP, KEYCODE_WEB_STOP},
    {SDL_SCANCODE_AC_REFRESH, KEYCODE_WEB_REFRESH},
    {SDL_SCANCODE_AC_BOOKMARKS, KEYCODE_WEB_FAVOURITES},
};
// clang-format on

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> KEY_CODES = [] {
  // Starts as all zeros, so a scancode that nothing below fills in keeps 0, which Observe takes as
  // no key.
  std::array<uint8_t, SDL_NUM_SCANCODES> codes{};
  // Nine steps, not ten: i = 0 fills the digit 1 and i = 8 the digit 9, while the digit 0 has its
  // own row in the table.
  for (int32_t i = 0; i < 9; ++i) codes[SDL_SCANCODE_1 + i] = static_cast<uint8_t>(KEYCODE_1 + i);
  // The run ends at F10 (i = 9); F11 and later have rows of their own, because the shared order is
  // relied on only up to there.
  for (int32_t i = 0; i < 10; ++i)
    codes[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(KEYCODE_F1 + i);
  // Written last, so a row for a scancode already filled by the runs above would replace their
  // value.
  for (const ScancodeKey& key : SCANCODE_KEYS) codes[key.scancode] = key.code;
  return codes;
}();

// SDL's button numbers 1-5 (left, middle, right, back, forward) as the host's
// buttons: left, right, middle, back, forward. -1: none.
constexpr int32_t BUTTON_OF_SDL_BUTTON[] = {-1, 0, 2, 1, 3, 4};

}  // namespace

// The range test comes before the lookup because the argument is a plain integer; a negative or
// too large one gives 0, the same answer as a scancode without a key code.
uint8_t KeyCodeOfScancode(int32_t scancode) {
  return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? KEY_CODES[scancode] : 0;
}

// SDL keeps the bare pointer, so the object must stay at this address until the destructor removes
// the watch.
SdlInputHost::SdlInputHost() { SDL_AddEventWatch(&SdlInputHost::Watch, this); }

// SDL finds the watch to remove by function and pointer together, so both must match those given
// in the constructor.
SdlInputHost::~SdlInputHost() { SDL_DelEventWatch(&SdlInputHost::Watch, this); }

// An id of 0 stands for no window on both sides. Without the test for it, a handle with no SDL
// window would count as foreground whenever foregroundWindowId_ is 0.
bool SdlInputHost::HasForeground(WindowHandle window) const {
  SDL_Window* sdlWindow = SdlWindowOf(window);
  const uint32_t id = sdlWindow != nullptr ? SDL_GetWindowID(sdlWindow) : 0;
  return id != 0 && id == foregroundWindowId_;
}

// SDL may call a watch from another thread for events it pushes there (device
// hot-plugging); keys, buttons, the wheel and window events all come from the
// thread that pumps.
int SdlInputHost::Watch(void* self, SDL_Event* event) {
  static_cast<SdlInputHost*>(self)->Observe(*event);
  // SDL ignores what a watch returns, so the event stays in the queue for whoever polls.
  return 1;
}

void SdlInputHost::Observe(const SDL_Event& event) {
  // May be null; the down flags are kept up to date all the same, and only the notifications are
  // skipped.
  host::InputListener* const listener = this->listener();
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const uint8_t code = KeyCodeOfScancode(event.key.keysym.scancode);
      if (code == 0) break;
      // Releases change only the flag; the listener hears of presses. The event's repeat field is
      // not consulted, so a repeated SDL_KEYDOWN notifies again.
      keysDown_[code] = event.type == SDL_KEYDOWN;
      if (keysDown_[code] && listener != nullptr) listener->KeyWentDown(code);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The array has six entries, so button 6 and above are dropped here and 0 by the -1 test
      // below. SDL's right button, 3, becomes 1.
      if (event.button.button >= std::size(BUTTON_OF_SDL_BUTTON)) break;
      const int32_t button = BUTTON_OF_SDL_BUTTON[event.button.button];
      if (button < 0) break;
      buttonsDown_[button] = event.type == SDL_MOUSEBUTTONDOWN;
      if (buttonsDown_[button] && listener != nullptr)
        listener->ButtonWentDown(static_cast<uint32_t>(button));
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports its movement with the sign reversed, so y = -2 counts as 2
      // notches. Widening before the minus keeps INT32_MIN from overflowing.
      const int64_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                  ? -int64_t{event.wheel.y}
                                  : int64_t{event.wheel.y};
      // The product is formed in 64 bits and clamped, so an extreme count stops at the int32_t
      // limit and does not wrap to the other direction.
      const auto z =
          static_cast<int32_t>(std::clamp<int64_t>(notches * WHEEL_NOTCH, INT32_MIN, INT32_MAX));
      // Movement is not stored anywhere here, so without a listener it is lost.
      if (listener != nullptr) listener->WheelMoved(z);
      break;
    }
    case SDL_WINDOWEVENT: ObserveWindow(event); break;
    default: break;
  }
}

void SdlInputHost::ObserveWindow(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    // Being shown counts as coming to the foreground, even before any focus event arrives.
    case SDL_WINDOWEVENT_FOCUS_GAINED: foregroundWindowId_ = event.window.windowID; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Only the current foreground window can clear the id. If window 2 gains focus before the
      // loss of window 1 is seen, the id stays 2.
      if (foregroundWindowId_ == event.window.windowID) foregroundWindowId_ = 0;
      // Runs for a loss by any window, whether or not the id was cleared above; the key and button
      // flags are left as they are.
      if (listener() != nullptr) listener()->ForegroundLost();
      break;
    default: break;
  }
}

}  // namespace platform::sdl
