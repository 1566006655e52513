// The browser names a key by its place on a US keyboard ("KeyA", "Digit1", "F1"), whatever
// the layout prints on it: the same idea of a key as our key codes.
#include <cstring>

#include "platform/input.h"
#include "platform/web/web_page.h"

namespace platform::web {
namespace {

struct PlaceKey {
  const char* place;
  uint8_t code;
};

// Every place with a key code, but for the letters, the digits and F1-F12, which follow
// their own rules; in rows, as a table reads best.
// clang-format off
constexpr PlaceKey PLACE_KEYS[] = {
    {"Escape", KEYCODE_ESCAPE}, {"Minus", KEYCODE_MINUS}, {"Equal", KEYCODE_EQUALS},
    {"Backspace", KEYCODE_BACKSPACE}, {"Tab", KEYCODE_TAB}, {"BracketLeft", KEYCODE_LEFT_BRACKET},
    {"BracketRight", KEYCODE_RIGHT_BRACKET}, {"Enter", KEYCODE_RETURN},
    {"Semicolon", KEYCODE_SEMICOLON}, {"Quote", KEYCODE_APOSTROPHE}, {"Backquote", KEYCODE_GRAVE},
    {"Backslash", KEYCODE_BACKSLASH}, {"Comma", KEYCODE_COMMA}, {"Period", KEYCODE_PERIOD},
    {"Slash", KEYCODE_SLASH}, {"Space", KEYCODE_SPACE}, {"CapsLock", KEYCODE_CAPS_LOCK},
    {"IntlBackslash", KEYCODE_NON_US_BACKSLASH}, {"IntlRo", KEYCODE_RO},
    {"KanaMode", KEYCODE_KANA}, {"IntlYen", KEYCODE_YEN}, {"Convert", KEYCODE_CONVERT},
    {"NonConvert", KEYCODE_NO_CONVERT},
    // Modifiers.
    {"ControlLeft", KEYCODE_LEFT_CONTROL}, {"ShiftLeft", KEYCODE_LEFT_SHIFT},
    {"AltLeft", KEYCODE_LEFT_ALT}, {"MetaLeft", KEYCODE_LEFT_SYSTEM},
    {"ControlRight", KEYCODE_RIGHT_CONTROL}, {"ShiftRight", KEYCODE_RIGHT_SHIFT},
    {"AltRight", KEYCODE_RIGHT_ALT}, {"MetaRight", KEYCODE_RIGHT_SYSTEM},
    {"ContextMenu", KEYCODE_MENU},
    // The function keys past F12, and the navigation block.
    {"F13", KEYCODE_F13}, {"F14", KEYCODE_F14}, {"F15", KEYCODE_F15},
    {"PrintScreen", KEYCODE_PRINT_SCREEN}, {"ScrollLock", KEYCODE_SCROLL_LOCK},
    {"Pause", KEYCODE_PAUSE}, {"Insert", KEYCODE_INSERT}, {"Home", KEYCODE_HOME},
    {"PageUp", KEYCODE_PAGE_UP}, {"Delete", KEYCODE_DELETE}, {"End", KEYCODE_END},
    {"PageDown", KEYCODE_PAGE_DOWN}, {"ArrowRight", KEYCODE_RIGHT}, {"ArrowLeft", KEYCODE_LEFT},
    {"ArrowDown", KEYCODE_DOWN}, {"ArrowUp", KEYCODE_UP},
    // The keypad.
    {"NumLock", KEYCODE_NUM_LOCK}, {"NumpadDivide", KEYCODE_NUMPAD_DIVIDE},
    {"NumpadMultiply", KEYCODE_NUMPAD_MULTIPLY}, {"NumpadSubtract", KEYCODE_NUMPAD_MINUS},
    {"NumpadAdd", KEYCODE_NUMPAD_PLUS}, {"NumpadEnter", KEYCODE_NUMPAD_ENTER},
    {"Numpad1", KEYCODE_NUMPAD_1}, {"Numpad2", KEYCODE_NUMPAD_2}, {"Numpad3", KEYCODE_NUMPAD_3},
    {"Numpad4", KEYCODE_NUMPAD_4}, {"Numpad5", KEYCODE_NUMPAD_5}, {"Numpad6", KEYCODE_NUMPAD_6},
    {"Numpad7", KEYCODE_NUMPAD_7}, {"Numpad8", KEYCODE_NUMPAD_8}, {"Numpad9", KEYCODE_NUMPAD_9},
    {"Numpad0", KEYCODE_NUMPAD_0}, {"NumpadDecimal", KEYCODE_NUMPAD_PERIOD},
    {"NumpadEqual", KEYCODE_NUMPAD_EQUALS}, {"NumpadComma", KEYCODE_NUMPAD_COMMA},
    // Power, media and browser keys.
    {"Power", KEYCODE_POWER}, {"Sleep", KEYCODE_SLEEP}, {"AudioVolumeMute", KEYCODE_MUTE},
    {"AudioVolumeUp", KEYCODE_VOLUME_UP}, {"AudioVolumeDown", KEYCODE_VOLUME_DOWN},
    {"MediaTrackNext", KEYCODE_NEXT_TRACK}, {"MediaTrackPrevious", KEYCODE_PREVIOUS_TRACK},
    {"MediaStop", KEYCODE_MEDIA_STOP}, {"MediaPlayPause", KEYCODE_PLAY_PAUSE},
    {"MediaSelect", KEYCODE_MEDIA_SELECT}, {"LaunchMail", KEYCODE_MAIL},
    {"LaunchApp2", KEYCODE_CALCULATOR}, {"LaunchApp1", KEYCODE_MY_COMPUTER},
    {"BrowserSearch", KEYCODE_WEB_SEARCH}, {"BrowserHome", KEYCODE_WEB_HOME},
    {"BrowserBack", KEYCODE_WEB_BACK}, {"BrowserForward", KEYCODE_WEB_FORWARD},
    {"BrowserStop", KEYCODE_WEB_STOP}, {"BrowserRefresh", KEYCODE_WEB_REFRESH},
    {"BrowserFavorites", KEYCODE_WEB_FAVOURITES},
};
// clang-format on

// The letters by their rows on the keyboard, as the key codes number them.
constexpr char LETTERS_BY_CODE[] = "QWERTYUIOP____ASDFGHJKL_____ZXCVBNM";
constexpr uint8_t FIRST_LETTER_CODE = KEYCODE_Q;
static_assert(FIRST_LETTER_CODE + 14 == KEYCODE_A && FIRST_LETTER_CODE + 34 == KEYCODE_M);

uint8_t LetterCode(char letter) {
  if (letter < 'A' || letter > 'Z') return 0;
  for (size_t i = 0; i + 1 < sizeof LETTERS_BY_CODE; ++i) {
    if (LETTERS_BY_CODE[i] == letter) return static_cast<uint8_t>(FIRST_LETTER_CODE + i);
  }
  return 0;
}

}  // namespace

uint8_t KeyCodeOfPlace(const char* place) {
  const size_t size = std::strlen(place);
  if (size == 4 && std::strncmp(place, "Key", 3) == 0) return LetterCode(place[3]);
  if (size == 6 && std::strncmp(place, "Digit", 5) == 0 && place[5] >= '0' && place[5] <= '9')
    return place[5] == '0' ? KEYCODE_0 : static_cast<uint8_t>(KEYCODE_1 + (place[5] - '1'));
  if (place[0] == 'F' && (size == 2 || size == 3)) {
    const int n = size == 2 ? place[1] - '0' : (place[1] - '0') * 10 + (place[2] - '0');
    if (n >= 1 && n <= 10) return static_cast<uint8_t>(KEYCODE_F1 + (n - 1));
    if (n == 11) return KEYCODE_F11;
    if (n == 12) return KEYCODE_F12;
  }
  for (const PlaceKey& key : PLACE_KEYS) {
    if (std::strcmp(key.place, place) == 0) return key.code;
  }
  return 0;
}

}  // namespace platform::web
