#include "platform/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

uint8_t KeyCodeOfScancode(int32_t scancode) {
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<uint8_t>(KEYCODE_1 + (scancode - SDL_SCANCODE_1));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return static_cast<uint8_t>(KEYCODE_F1 + (scancode - SDL_SCANCODE_F1));
  }
  switch (scancode) {
    case SDL_SCANCODE_A: return KEYCODE_A;
    case SDL_SCANCODE_B: return KEYCODE_B;
    case SDL_SCANCODE_C: return KEYCODE_C;
    case SDL_SCANCODE_D: return KEYCODE_D;
    case SDL_SCANCODE_E: return KEYCODE_E;
    case SDL_SCANCODE_F: return KEYCODE_F;
    case SDL_SCANCODE_G: return KEYCODE_G;
    case SDL_SCANCODE_H: return KEYCODE_H;
    case SDL_SCANCODE_I: return KEYCODE_I;
    case SDL_SCANCODE_J: return KEYCODE_J;
    case SDL_SCANCODE_K: return KEYCODE_K;
    case SDL_SCANCODE_L: return KEYCODE_L;
    case SDL_SCANCODE_M: return KEYCODE_M;
    case SDL_SCANCODE_N: return KEYCODE_N;
    case SDL_SCANCODE_O: return KEYCODE_O;
    case SDL_SCANCODE_P: return KEYCODE_P;
    case SDL_SCANCODE_Q: return KEYCODE_Q;
    case SDL_SCANCODE_R: return KEYCODE_R;
    case SDL_SCANCODE_S: return KEYCODE_S;
    case SDL_SCANCODE_T: return KEYCODE_T;
    case SDL_SCANCODE_U: return KEYCODE_U;
    case SDL_SCANCODE_V: return KEYCODE_V;
    case SDL_SCANCODE_W: return KEYCODE_W;
    case SDL_SCANCODE_X: return KEYCODE_X;
    case SDL_SCANCODE_Y: return KEYCODE_Y;
    case SDL_SCANCODE_Z: return KEYCODE_Z;
    case SDL_SCANCODE_0: return KEYCODE_0;
    case SDL_SCANCODE_RETURN: return KEYCODE_RETURN;
    case SDL_SCANCODE_ESCAPE: return KEYCODE_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return KEYCODE_BACKSPACE;
    case SDL_SCANCODE_TAB: return KEYCODE_TAB;
    case SDL_SCANCODE_SPACE: return KEYCODE_SPACE;
    case SDL_SCANCODE_MINUS: return KEYCODE_MINUS;
    case SDL_SCANCODE_EQUALS: return KEYCODE_EQUALS;
    case SDL_SCANCODE_LEFTBRACKET: return KEYCODE_LEFT_BRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return KEYCODE_RIGHT_BRACKET;
    // The ISO keyboard's key left of Return sits where the backslash key is, with its code.
    case SDL_SCANCODE_BACKSLASH: return KEYCODE_BACKSLASH;
    case SDL_SCANCODE_NONUSHASH: return KEYCODE_BACKSLASH;
    case SDL_SCANCODE_SEMICOLON: return KEYCODE_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return KEYCODE_APOSTROPHE;
    case SDL_SCANCODE_GRAVE: return KEYCODE_GRAVE;
    case SDL_SCANCODE_COMMA: return KEYCODE_COMMA;
    case SDL_SCANCODE_PERIOD: return KEYCODE_PERIOD;
    case SDL_SCANCODE_SLASH: return KEYCODE_SLASH;
    case SDL_SCANCODE_CAPSLOCK: return KEYCODE_CAPS_LOCK;
    case SDL_SCANCODE_F11: return KEYCODE_F11;
    case SDL_SCANCODE_F12: return KEYCODE_F12;
    case SDL_SCANCODE_F13: return KEYCODE_F13;
    case SDL_SCANCODE_F14: return KEYCODE_F14;
    case SDL_SCANCODE_F15: return KEYCODE_F15;
    case SDL_SCANCODE_PRINTSCREEN: return KEYCODE_PRINT_SCREEN;
    case SDL_SCANCODE_SCROLLLOCK: return KEYCODE_SCROLL_LOCK;
    case SDL_SCANCODE_PAUSE: return KEYCODE_PAUSE;
    case SDL_SCANCODE_INSERT: return KEYCODE_INSERT;
    case SDL_SCANCODE_HOME: return KEYCODE_HOME;
    case SDL_SCANCODE_PAGEUP: return KEYCODE_PAGE_UP;
    case SDL_SCANCODE_DELETE: return KEYCODE_DELETE;
    case SDL_SCANCODE_END: return KEYCODE_END;
    case SDL_SCANCODE_PAGEDOWN: return KEYCODE_PAGE_DOWN;
    case SDL_SCANCODE_RIGHT: return KEYCODE_RIGHT;
    case SDL_SCANCODE_LEFT: return KEYCODE_LEFT;
    case SDL_SCANCODE_DOWN: return KEYCODE_DOWN;
    case SDL_SCANCODE_UP: return KEYCODE_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return KEYCODE_NUM_LOCK;
    case SDL_SCANCODE_KP_DIVIDE: return KEYCODE_NUMPAD_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return KEYCODE_NUMPAD_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return KEYCODE_NUMPAD_MINUS;
    case SDL_SCANCODE_KP_PLUS: return KEYCODE_NUMPAD_PLUS;
    case SDL_SCANCODE_KP_ENTER: return KEYCODE_NUMPAD_ENTER;
    case SDL_SCANCODE_KP_1: return KEYCODE_NUMPAD_1;
    case SDL_SCANCODE_KP_2: return KEYCODE_NUMPAD_2;
    case SDL_SCANCODE_KP_3: return KEYCODE_NUMPAD_3;
    case SDL_SCANCODE_KP_4: return KEYCODE_NUMPAD_4;
    case SDL_SCANCODE_KP_5: return KEYCODE_NUMPAD_5;
    case SDL_SCANCODE_KP_6: return KEYCODE_NUMPAD_6;
    case SDL_SCANCODE_KP_7: return KEYCODE_NUMPAD_7;
    case SDL_SCANCODE_KP_8: return KEYCODE_NUMPAD_8;
    case SDL_SCANCODE_KP_9: return KEYCODE_NUMPAD_9;
    case SDL_SCANCODE_KP_0: return KEYCODE_NUMPAD_0;
    case SDL_SCANCODE_KP_PERIOD: return KEYCODE_NUMPAD_PERIOD;
    case SDL_SCANCODE_KP_EQUALS: return KEYCODE_NUMPAD_EQUALS;
    case SDL_SCANCODE_KP_COMMA: return KEYCODE_NUMPAD_COMMA;
    case SDL_SCANCODE_NONUSBACKSLASH: return KEYCODE_NON_US_BACKSLASH;
    case SDL_SCANCODE_APPLICATION: return KEYCODE_MENU;
    case SDL_SCANCODE_POWER: return KEYCODE_POWER;
    case SDL_SCANCODE_SLEEP: return KEYCODE_SLEEP;
    case SDL_SCANCODE_MUTE: return KEYCODE_MUTE;
    case SDL_SCANCODE_VOLUMEUP: return KEYCODE_VOLUME_UP;
    case SDL_SCANCODE_VOLUMEDOWN: return KEYCODE_VOLUME_DOWN;
    case SDL_SCANCODE_INTERNATIONAL1: return KEYCODE_RO;
    case SDL_SCANCODE_INTERNATIONAL2: return KEYCODE_KANA;
    case SDL_SCANCODE_INTERNATIONAL3: return KEYCODE_YEN;
    case SDL_SCANCODE_INTERNATIONAL4: return KEYCODE_CONVERT;
    case SDL_SCANCODE_INTERNATIONAL5: return KEYCODE_NO_CONVERT;
    case SDL_SCANCODE_LCTRL: return KEYCODE_LEFT_CONTROL;
    case SDL_SCANCODE_LSHIFT: return KEYCODE_LEFT_SHIFT;
    case SDL_SCANCODE_LALT: return KEYCODE_LEFT_ALT;
    case SDL_SCANCODE_LGUI: return KEYCODE_LEFT_SYSTEM;
    case SDL_SCANCODE_RCTRL: return KEYCODE_RIGHT_CONTROL;
    case SDL_SCANCODE_RSHIFT: return KEYCODE_RIGHT_SHIFT;
    case SDL_SCANCODE_RALT: return KEYCODE_RIGHT_ALT;
    case SDL_SCANCODE_RGUI: return KEYCODE_RIGHT_SYSTEM;
    case SDL_SCANCODE_AUDIONEXT: return KEYCODE_NEXT_TRACK;
    case SDL_SCANCODE_AUDIOPREV: return KEYCODE_PREVIOUS_TRACK;
    case SDL_SCANCODE_AUDIOSTOP: return KEYCODE_MEDIA_STOP;
    case SDL_SCANCODE_AUDIOPLAY: return KEYCODE_PLAY_PAUSE;
    case SDL_SCANCODE_MEDIASELECT: return KEYCODE_MEDIA_SELECT;
    case SDL_SCANCODE_MAIL: return KEYCODE_MAIL;
    case SDL_SCANCODE_CALCULATOR: return KEYCODE_CALCULATOR;
    case SDL_SCANCODE_COMPUTER: return KEYCODE_MY_COMPUTER;
    case SDL_SCANCODE_AC_SEARCH: return KEYCODE_WEB_SEARCH;
    case SDL_SCANCODE_AC_HOME: return KEYCODE_WEB_HOME;
    case SDL_SCANCODE_AC_BACK: return KEYCODE_WEB_BACK;
    case SDL_SCANCODE_AC_FORWARD: return KEYCODE_WEB_FORWARD;
    case SDL_SCANCODE_AC_STOP: return KEYCODE_WEB_STOP;
    case SDL_SCANCODE_AC_REFRESH: return KEYCODE_WEB_REFRESH;
    case SDL_SCANCODE_AC_BOOKMARKS: return KEYCODE_WEB_FAVOURITES;
    default: return 0;
  }
}

namespace {

// SDL's button numbers 1-5 (left, middle, right, back, forward) as the host's buttons: left,
// right, middle, back, forward. -1: none.
constexpr int32_t BUTTON_OF_SDL_BUTTON[] = {-1, 0, 2, 1, 3, 4};

}  // namespace

SdlInputHost::SdlInputHost() { SDL_AddEventWatch(&SdlInputHost::Watch, this); }

SdlInputHost::~SdlInputHost() { SDL_DelEventWatch(&SdlInputHost::Watch, this); }

bool SdlInputHost::HasForeground(WindowHandle window) const {
  SDL_Window* sdlWindow = SdlWindowOf(window);
  const uint32_t id = sdlWindow != nullptr ? SDL_GetWindowID(sdlWindow) : 0;
  return id != 0 && id == foregroundWindowId_;
}

// SDL may call a watch from another thread for events it pushes there (device hot-plugging);
// keys, buttons, the wheel and window events all come from the thread that pumps.
int SdlInputHost::Watch(void* self, SDL_Event* event) {
  static_cast<SdlInputHost*>(self)->Observe(*event);
  return 1;
}

void SdlInputHost::Observe(const SDL_Event& event) {
  host::InputListener* const listener = this->listener();
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const uint8_t code = KeyCodeOfScancode(event.key.keysym.scancode);
      if (code == 0) break;
      keysDown_[code] = event.type == SDL_KEYDOWN;
      if (keysDown_[code] && listener != nullptr) listener->KeyWentDown(code);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button >= std::size(BUTTON_OF_SDL_BUTTON)) break;
      const int32_t button = BUTTON_OF_SDL_BUTTON[event.button.button];
      if (button < 0) break;
      buttonsDown_[button] = event.type == SDL_MOUSEBUTTONDOWN;
      if (buttonsDown_[button] && listener != nullptr)
        listener->ButtonWentDown(static_cast<uint32_t>(button));
      break;
    }
    case SDL_MOUSEWHEEL: {
      const int64_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                  ? -int64_t{event.wheel.y}
                                  : int64_t{event.wheel.y};
      const auto z =
          static_cast<int32_t>(std::clamp<int64_t>(notches * WHEEL_NOTCH, INT32_MIN, INT32_MAX));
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
    case SDL_WINDOWEVENT_FOCUS_GAINED: foregroundWindowId_ = event.window.windowID; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (foregroundWindowId_ == event.window.windowID) foregroundWindowId_ = 0;
      if (listener() != nullptr) listener()->ForegroundLost();
      break;
    default: break;
  }
}

}  // namespace platform::sdl
