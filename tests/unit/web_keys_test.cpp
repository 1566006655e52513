// The browser names keys by their place on the keyboard; each must reach the game as the key
// code of that place, as the desktop's scancodes do.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/web/web_page.h"

namespace {

using platform::web::KeyCodeOfPlace;

TEST(WebKeys, PlacesAreTheirKeyCodes) {
  struct Case {
    const char* place;
    uint8_t code;
  };
  constexpr Case CASES[] = {
      // The letters by their rows, at both ends of each row.
      {"KeyQ", platform::KEYCODE_Q},
      {"KeyP", platform::KEYCODE_P},
      {"KeyA", platform::KEYCODE_A},
      {"KeyL", platform::KEYCODE_L},
      {"KeyZ", platform::KEYCODE_Z},
      {"KeyM", platform::KEYCODE_M},
      {"KeyF", platform::KEYCODE_F},
      {"KeyX", platform::KEYCODE_X},
      // 1-9 run in order, 0 after 9.
      {"Digit1", platform::KEYCODE_1},
      {"Digit9", static_cast<uint8_t>(platform::KEYCODE_1 + 8)},
      {"Digit0", platform::KEYCODE_0},
      // F1-F10 run in order; F11 and F12 stand elsewhere.
      {"F1", platform::KEYCODE_F1},
      {"F10", platform::KEYCODE_F10},
      {"F11", platform::KEYCODE_F11},
      {"F12", platform::KEYCODE_F12},
      {"F13", platform::KEYCODE_F13},
      // The table.
      {"Escape", platform::KEYCODE_ESCAPE},
      {"Space", platform::KEYCODE_SPACE},
      {"Enter", platform::KEYCODE_RETURN},
      {"ArrowUp", platform::KEYCODE_UP},
      {"ArrowLeft", platform::KEYCODE_LEFT},
      {"NumpadEnter", platform::KEYCODE_NUMPAD_ENTER},
      {"ShiftRight", platform::KEYCODE_RIGHT_SHIFT},
      {"IntlYen", platform::KEYCODE_YEN},
      // Places without a key code, and names that only look like one.
      {"", 0},
      {"Key", 0},
      {"Keya", 0},
      {"KeyAB", 0},
      {"Digit", 0},
      {"DigitX", 0},
      {"F0", 0},
      {"F16", 0},
      {"F1x", 0},
      {"Fn", 0},
      {"Unidentified", 0},
  };
  for (const Case& c : CASES) {
    EXPECT_EQ(KeyCodeOfPlace(c.place), c.code) << c.place;
  }
}

}  // namespace
