#pragma once
// The keyboard and the mouse, read once a tick into the shared input records, with what
// became pressed on the tick and the cursor mapped into the logical 320x240 screen.
#include <cstdint>

#include "platform/input.h"

namespace game {

constexpr int32_t INPUT_BUTTON_COUNT = 8;

// Numeric-keypad notation of the arrow keys: 8 up, 2 down, 4 left, 6 right, 7 9 1 3 the
// diagonals, 5 none.
constexpr uint8_t DIRECTION_NONE = 5;

// The logical cursor never goes past these: beyond the screen, but bounded.
constexpr int32_t CURSOR_LIMIT_X = 640;
constexpr int32_t CURSOR_LIMIT_Y = 480;

struct InputState {
  uint8_t direction;
  uint8_t buttons[INPUT_BUTTON_COUNT];  // 0 or 1: Enter/Z/Space, X, C, V, A, S, D, F
  uint8_t mouseLeft;
  uint8_t mouseRight;
  int32_t mouseX;  // logical pixels, 0-640
  int32_t mouseY;  // logical pixels, 0-480
  int32_t wheel;   // the last successful mouse read's wheel movement
};

// The input layer's state, as a fresh program has it: no devices, every record zero.
struct InputLayerState {
  InputState held = {};
  InputState pressed = {};
  InputState previous = {};
  platform::InputSystem* object = nullptr;
  platform::InputDevice* keyboard = nullptr;
  platform::InputDevice* mouse = nullptr;
};

extern InputLayerState InputLayer;

// Back to a fresh program's input state, releasing nothing; for tests and tools that run the
// game more than once.
void ResetInputLayer();

// What is held on this tick.
inline constexpr InputState& InputHeld = InputLayer.held;
// What became pressed on this tick. Its mouseLeft and mouseRight are the one-tick click
// flags, cleared again at the end of every tick; its position and wheel stay 0.
inline constexpr InputState& InputPressed = InputLayer.pressed;
// The previous tick's InputHeld.
inline constexpr InputState& InputPrevious = InputLayer.previous;

// Each empty until created and emptied again when released.
inline constexpr platform::InputSystem*& InputObject = InputLayer.object;
inline constexpr platform::InputDevice*& KeyboardDevice = InputLayer.keyboard;
// Stays empty when there is no mouse.
inline constexpr platform::InputDevice*& MouseDevice = InputLayer.mouse;

// The input system and its keyboard, then the mouse if there is one, bound to MainWindow.
// False when there is no keyboard to read: the program cannot go on.
bool InitInput();

// Reads both devices and the cursor into the records. (left, top): the client area's
// top-left corner in screen pixels.
void UpdateInput(int32_t left, int32_t top);

// Safe after a partial or failed InitInput, and safe to repeat.
void ReleaseInput();

// Whether the held cursor position lies in x..x+width, y..y+height, both edges included.
bool MouseInRect(int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace game
