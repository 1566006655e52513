/*
 * Tests the game's input layer against a recording fake that logs each call and plays back chosen
 * keys, mouse bytes, cursor positions and failures. A test usually opens the devices, sets the
 * fake's fields, runs a tick and then compares the call log or the layer's globals: InputHeld for
 * the state now, InputPressed for what is new this tick, InputPrevious for the tick before. Those
 * globals outlive a tick, so the rows of many tables build on the row before and their order
 * matters. The fixture resets the layer around each test, so nothing carries over from one test to
 * the next.
 */
#include "input/input.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/shell_state.h"
#include "fakes/recording_input.h"

namespace {

using Strings = std::vector<std::string>;
using platform::InputDeviceKind;
namespace p = platform;

class InputTest : public ::testing::Test {
 protected:
  // The fake is a member, so it already exists when this body runs. MainWindow is set after the
  // resets, so that they cannot undo it.
  InputTest() {
    game::ResetInputLayer();
    game::ResetCoreLayer();
    game::MainWindow = Window();
  }
  // A destructor's body runs before the members are destroyed, so the fake is still alive while
  // the layer is reset.
  ~InputTest() override {
    game::ResetInputLayer();
    game::ResetCoreLayer();
  }

  // The address of a static char serves as a handle that is non-null and the same on each call,
  // which lets tests compare the windows the fake recorded with it.
  static p::WindowHandle Window() {
    static char window;
    return reinterpret_cast<p::WindowHandle>(&window);
  }

  // Devices as at start-up; the log starts empty afterwards.
  void StartUp() {
    // ASSERT_TRUE returns from the enclosing function on failure, so this helper has to return
    // void. Faults meant for device creation must be set on the fake before this call.
    ASSERT_TRUE(game::InitInput());
    input.log.clear();
    input.windows.clear();
  }

  // One tick's read with the client area at (ORIGIN_X, ORIGIN_Y).
  void Tick() { game::UpdateInput(ORIGIN_X, ORIGIN_Y); }

  // Clears the whole key array first, so that keys from an earlier table row don't stay down.
  void HoldOnly(std::initializer_list<uint8_t> keys) {
    for (uint8_t& key : input.keys) key = 0;
    for (uint8_t key : keys) input.Press(key);
  }

  // The fake's cursor is in the same coordinates as this origin, so tests place it at the origin
  // plus a client offset. An origin other than zero shows that the subtraction takes place.
  static constexpr int32_t ORIGIN_X = 320, ORIGIN_Y = 300;
  fakes::RecordingInput input;
};

TEST_F(InputTest, InitOpensTheKeyboardInTheBackgroundAndTheMouseInTheForegroundWithRelativeAxes) {
  // Calls InitInput directly, because StartUp would clear the log that is compared here.
  ASSERT_TRUE(game::InitInput());
  const Strings expected = {
      "CreateInputSystem 0x800",
      "CreateDevice keyboard",
      "SetDataFormat keyboard keyboard",
      "SetCooperativeLevel keyboard 10",  // non-exclusive, background
      "Acquire keyboard",
      "CreateDevice mouse",
      "SetDataFormat mouse mouse",
      "SetCooperativeLevel mouse 6",                                  // non-exclusive, foreground
      "SetProperty mouse 2 size 20 header 16 object 0 how 0 data 1",  // axis mode: relative
      "Acquire mouse",
  };
  EXPECT_EQ(input.log, expected);
  // One entry for each SetCooperativeLevel call, keyboard then mouse: both are tied to the main
  // window.
  EXPECT_EQ(input.windows, (std::vector<p::WindowHandle>{Window(), Window()}));
  EXPECT_NE(game::KeyboardDevice, nullptr);
  EXPECT_NE(game::MouseDevice, nullptr);
}

// Only the input system and the keyboard are needed; whatever was made before a failure
// stays until the release, which then lets go of everything, and may run twice.
TEST_F(InputTest, InitFailsOnlyWithoutAKeyboardAndTheReleaseTidiesUpAfterAnyFailure) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*fault)(fakes::RecordingInput&);
    bool result;
    size_t calls;  // log lines of InitInput
    // Counts the input system as well as the devices: 1 is the system alone, 2 adds the keyboard,
    // 3 adds the mouse.
    int liveBeforeRelease;
    bool mouse;
  };
  // The call counts follow the ten-line sequence of the test above. A refused keyboard format
  // stops at its third line, and a refused level at its fourth. A missing mouse ends at the sixth,
  // the attempt to create it. A refused mouse format or level, or a keyboard that cannot be
  // acquired, stops nothing, so all ten calls are made.
  const Case cases[] = {
      {"no input system", [](fakes::RecordingInput& f) { f.failSystem = true; }, false, 1, 0,
       false},
      {"no keyboard",
       [](fakes::RecordingInput& f) { f.failingDevices = {InputDeviceKind::Keyboard}; }, false, 2,
       1, false},
      {"keyboard format refused",
       [](fakes::RecordingInput& f) { f.failingFormats = {InputDeviceKind::Keyboard}; }, false, 3,
       2, false},
      {"keyboard level refused",
       [](fakes::RecordingInput& f) { f.failingCooperativeLevels = {InputDeviceKind::Keyboard}; },
       false, 4, 2, false},
      {"keyboard not acquired",
       [](fakes::RecordingInput& f) { f.keyboardAcquire = p::RESULT_OTHER_HAS_PRIORITY; }, true, 10,
       3, true},
      {"no mouse", [](fakes::RecordingInput& f) { f.failingDevices = {InputDeviceKind::Mouse}; },
       true, 6, 2, false},
      {"mouse format refused",
       [](fakes::RecordingInput& f) { f.failingFormats = {InputDeviceKind::Mouse}; }, true, 10, 3,
       true},
      {"mouse level refused",
       [](fakes::RecordingInput& f) { f.failingCooperativeLevels = {InputDeviceKind::Mouse}; },
       true, 10, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fake for each case keeps its log and live count separate. The checks below need
    // InitInput to talk to this one and not to the fixture's.
    fakes::RecordingInput fake;
    c.fault(fake);
    EXPECT_EQ(game::InitInput(), c.result);
    EXPECT_EQ(fake.log.size(), c.calls);
    EXPECT_EQ(fake.Live(), c.liveBeforeRelease);
    EXPECT_EQ(game::MouseDevice != nullptr, c.mouse);
    game::ReleaseInput();
    // The second release must find the pointers already null; releasing an object twice would show
    // up in the misuse count or the live count.
    game::ReleaseInput();
    EXPECT_EQ(fake.Live(), 0);
    EXPECT_EQ(fake.misuses, 0);
    EXPECT_EQ(game::InputObject, nullptr);
    EXPECT_EQ(game::KeyboardDevice, nullptr);
    EXPECT_EQ(game::MouseDevice, nullptr);
  }
}

TEST_F(InputTest, ReleaseUnacquiresAndReleasesKeyboardThenMouseThenTheSystem) {
  StartUp();
  game::ReleaseInput();
  const Strings expected = {"Unacquire keyboard", "Release keyboard", "Unacquire mouse",
                            "Release mouse", "Release input system"};
  EXPECT_EQ(input.log, expected);
}

// The keyboard is acquired again before every read; the mouse is read and re-acquired only
// when that fails; the cursor is the main window's.
TEST_F(InputTest, ATickAcquiresAndReadsTheKeyboardThenReadsTheMouseThenTheCursor) {
  StartUp();
  Tick();
  EXPECT_EQ(input.log, (Strings{"Acquire keyboard", "GetDeviceState keyboard 256",
                                "GetDeviceState mouse 20", "CursorPosition"}));
  EXPECT_EQ(input.windows, std::vector<p::WindowHandle>{Window()});

  input.log.clear();
  // Fails a single read. The expected log has the mouse acquired again but not read a second time,
  // so the tick goes on without mouse data.
  input.failMouseReads = 1;
  Tick();
  EXPECT_EQ(input.log, (Strings{"Acquire keyboard", "GetDeviceState keyboard 256",
                                "GetDeviceState mouse 20", "Acquire mouse", "CursorPosition"}));
}

TEST_F(InputTest, ArrowKeysGiveKeypadDirectionsDownOverUpAndRightOverLeft) {
  StartUp();
  struct Case {
    const char* name;
    std::initializer_list<uint8_t> keys;
    uint8_t direction;
  };
  using namespace platform;
  // Directions are numbered as on a numeric keypad, with 5 in the middle for none. Opposite keys
  // don't cancel out: with up, left and right held, right beats left and joins up to give 9.
  const Case cases[] = {
      {"none", {}, 5},
      {"up", {KEYCODE_UP}, 8},
      {"down", {KEYCODE_DOWN}, 2},
      {"left", {KEYCODE_LEFT}, 4},
      {"right", {KEYCODE_RIGHT}, 6},
      {"up left", {KEYCODE_UP, KEYCODE_LEFT}, 7},
      {"up right", {KEYCODE_UP, KEYCODE_RIGHT}, 9},
      {"down left", {KEYCODE_DOWN, KEYCODE_LEFT}, 1},
      {"down right", {KEYCODE_DOWN, KEYCODE_RIGHT}, 3},
      {"up and down", {KEYCODE_UP, KEYCODE_DOWN}, 2},
      {"left and right", {KEYCODE_LEFT, KEYCODE_RIGHT}, 6},
      {"up, left and right", {KEYCODE_UP, KEYCODE_LEFT, KEYCODE_RIGHT}, 9},
      {"left, up and down", {KEYCODE_LEFT, KEYCODE_UP, KEYCODE_DOWN}, 1},
      {"all four", {KEYCODE_UP, KEYCODE_DOWN, KEYCODE_LEFT, KEYCODE_RIGHT}, 3},
      // The keypad's own arrows are other keys.
      {"keypad 8 and 2", {KEYCODE_NUMPAD_8, KEYCODE_NUMPAD_2}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HoldOnly(c.keys);
    Tick();
    EXPECT_EQ(game::InputHeld.direction, c.direction);
  }
}

// Only bit 7 of a key's byte counts.
TEST_F(InputTest, EachButtonFollowsItsKeysAndOnlyItsKeys) {
  StartUp();
  struct Case {
    uint8_t key;
    // The raw byte placed in the key array. 0x7F sets all bits but bit 7 and must count as up,
    // while 0xFF counts as down.
    uint8_t keyByte;
    int button;  // -1: none
  };
  using namespace platform;
  const Case cases[] = {
      {KEYCODE_RETURN, 0x80, 0},
      {KEYCODE_Z, 0x80, 0},
      {KEYCODE_SPACE, 0xFF, 0},
      {KEYCODE_X, 0x80, 1},
      {KEYCODE_C, 0x80, 2},
      {KEYCODE_V, 0x80, 3},
      {KEYCODE_A, 0x80, 4},
      {KEYCODE_S, 0x80, 5},
      {KEYCODE_D, 0x80, 6},
      {KEYCODE_F, 0x80, 7},
      {KEYCODE_Z, 0x7F, -1},
      {KEYCODE_B, 0x80, -1},
      {KEYCODE_NUMPAD_ENTER, 0x80, -1},
  };
  for (const Case& c : cases) {
    // The braces turn the uint8_t values into int; streamed as they are, they would print as
    // characters.
    SCOPED_TRACE(testing::Message()
                 << "key 0x" << std::hex << int{c.key} << ", byte 0x" << int{c.keyByte});
    // Return, Z and Space follow one another and share button index 0. Without a tick with all
    // keys up between them, the button would still be held from the last row and InputPressed
    // would read 0.
    HoldOnly({});
    Tick();  // all up, so the next tick's press is new
    // Written directly rather than through Press, so that the row chooses the exact byte.
    input.keys[c.key] = c.keyByte;
    Tick();
    // Checks all the buttons, so a key that also set a second one would fail. Index 0 is called
    // button 1 in the messages.
    for (int i = 0; i < game::INPUT_BUTTON_COUNT; ++i) {
      EXPECT_EQ(game::InputHeld.buttons[i], i == c.button ? 1 : 0) << "button " << i + 1;
      EXPECT_EQ(game::InputPressed.buttons[i], i == c.button ? 1 : 0) << "button " << i + 1;
    }
  }
}

// Tick by tick: the keys held, then button 1 held and pressed.
TEST_F(InputTest, ButtonOneIsPressedOnlyOnTheTickItGoesDownWhicheverOfItsKeysHoldIt) {
  StartUp();
  using namespace platform;
  struct Step {
    std::initializer_list<uint8_t> keys;
    uint8_t held, pressed;
  };
  // Each row continues from the one before. A press is judged on the button and not on its keys:
  // going from Return and Space to Space alone leaves the button held, so nothing new is pressed.
  const Step steps[] = {
      {{KEYCODE_RETURN, KEYCODE_SPACE}, 1, 1},  // two keys, one press
      {{KEYCODE_SPACE}, 1, 0},                  // one let go, the other still down
      {{KEYCODE_SPACE}, 1, 0},
      {{}, 0, 0},
      {{KEYCODE_Z}, 1, 1},  // a three-tick hold presses once
      {{KEYCODE_Z}, 1, 0},
      {{KEYCODE_Z}, 1, 0},
      {{KEYCODE_X}, 0, 0},
  };
  int tick = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "tick " << ++tick);
    HoldOnly(step.keys);
    Tick();
    EXPECT_EQ(game::InputHeld.buttons[0], step.held);
    EXPECT_EQ(game::InputPressed.buttons[0], step.pressed);
  }
}

TEST_F(InputTest, ANewDirectionIsPressedAndAnUnchangedOrReleasedOneReadsFive) {
  StartUp();
  using namespace platform;
  struct Case {
    const char* name;
    std::initializer_list<uint8_t> before, now;
    uint8_t pressed;
  };
  // The direction is compared as a whole: going from 8 to 9 reports 9, not just the added right.
  // Letting go reports 5, the same as no change.
  const Case cases[] = {
      {"8 then 9", {KEYCODE_UP}, {KEYCODE_UP, KEYCODE_RIGHT}, 9},
      {"9 then none", {KEYCODE_UP, KEYCODE_RIGHT}, {}, 5},
      {"8 then 8", {KEYCODE_UP}, {KEYCODE_UP}, 5},
      {"none then 2", {}, {KEYCODE_DOWN}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HoldOnly(c.before);
    Tick();
    HoldOnly(c.now);
    Tick();
    EXPECT_EQ(game::InputPressed.direction, c.pressed);
  }
}

// Any answer but "acquired" or "acquired already" skips the keyboard for the tick; a failed
// read counts no key; the next good tick presses again what is still held.
TEST_F(InputTest, AKeyboardThatCannotBeAcquiredOrReadGivesNoKeysForThatTickOnly) {
  StartUp();
  // Both keys stay down in the fake for the whole test, so any change in the results comes from
  // the acquire answer or the failed read.
  input.Press(p::KEYCODE_SPACE);
  input.Press(p::KEYCODE_UP);
  struct Step {
    const char* name;
    p::Result acquire;
    bool readFails;
    uint8_t held, pressed, direction;
  };
  // A tick without keys leaves the held state empty, and that is what the next tick compares with.
  // So "acquired again" reports a press although the key never went up, whereas "already
  // acquired", right after a good tick, does not.
  const Step steps[] = {
      {"acquired", p::RESULT_OK, false, 1, 1, 8},
      {"already acquired", p::RESULT_ALREADY_ACQUIRED, false, 1, 0, 8},
      {"taken away", p::RESULT_INPUT_LOST, false, 0, 0, 5},
      {"acquired again", p::RESULT_OK, false, 1, 1, 8},
      {"another has priority", p::RESULT_OTHER_HAS_PRIORITY, false, 0, 0, 5},
      {"not acquired", p::RESULT_NOT_ACQUIRED, false, 0, 0, 5},
      {"read fails", p::RESULT_OK, true, 0, 0, 5},
      {"read works", p::RESULT_ALREADY_ACQUIRED, false, 1, 1, 8},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    input.keyboardAcquire = step.acquire;
    input.failKeyboardRead = step.readFails;
    // Cleared for each step, so that the count of reads below is for this tick alone.
    input.log.clear();
    Tick();
    EXPECT_EQ(game::InputHeld.buttons[0], step.held);
    EXPECT_EQ(game::InputPressed.buttons[0], step.pressed);
    EXPECT_EQ(game::InputHeld.direction, step.direction);
    // The read depends on the acquire answer alone: in the "read fails" step it is still attempted
    // and logged once.
    const bool read = p::Succeeded(step.acquire);
    EXPECT_EQ(input.Calls("GetDeviceState keyboard").size(), read ? 1u : 0u);
  }
}

// The left button held for six ticks, the read failing on the third: the failed tick has no
// buttons and keeps the wheel, and the tick after it clicks again.
TEST_F(InputTest, AFailedMouseReadInAHoldDropsTheButtonsKeepsTheWheelAndMakesASecondClick) {
  StartUp();
  struct Step {
    bool fails;
    uint8_t left, right;  // button bytes read
    int32_t z;
    uint8_t heldLeft, clickLeft, heldRight, clickRight;
    int32_t wheel;
  };
  // On the fourth tick the read fails, so its 360 is not taken and the wheel stays at -240 from
  // the third; the fifth tick then reports 360 and clicks both buttons. A good read replaces the
  // wheel value rather than adding to it. On the sixth tick the byte 0x01 still counts as held:
  // any non-zero mouse byte does, unlike a key's, where bit 7 decides.
  const Step steps[] = {
      {false, 0x80, 0, 120, 1, 1, 0, 0, 120},   {false, 0x80, 0, 0, 1, 0, 0, 0, 0},
      {false, 0x80, 1, -240, 1, 0, 1, 1, -240}, {true, 0x80, 1, 360, 0, 0, 0, 0, -240},
      {false, 0x80, 1, 360, 1, 1, 1, 1, 360},   {false, 0x01, 0, 0, 1, 0, 0, 0, 0},
      {false, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  int tick = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "tick " << ++tick);
    input.failMouseReads = step.fails ? 1 : 0;
    input.mouse.buttons[0] = step.left;
    input.mouse.buttons[1] = step.right;
    input.mouse.z = step.z;
    Tick();
    EXPECT_EQ(game::InputHeld.mouseLeft, step.heldLeft);
    EXPECT_EQ(game::InputPressed.mouseLeft, step.clickLeft);
    EXPECT_EQ(game::InputHeld.mouseRight, step.heldRight);
    EXPECT_EQ(game::InputPressed.mouseRight, step.clickRight);
    EXPECT_EQ(game::InputHeld.wheel, step.wheel);
  }
}

TEST_F(InputTest, WithoutAMouseTheButtonsAndWheelStayZeroAndTheCursorIsStillFollowed) {
  // Set before StartUp, because the device is created there. InitInput still succeeds without a
  // mouse.
  input.failingDevices = {InputDeviceKind::Mouse};
  StartUp();
  input.cursorX = ORIGIN_X + 100;
  input.cursorY = ORIGIN_Y + 60;
  Tick();
  EXPECT_EQ(game::InputHeld.mouseLeft, 0);
  EXPECT_EQ(game::InputHeld.wheel, 0);
  // The offset of 100 by 60 from the client origin is halved to 50 by 30.
  EXPECT_EQ(game::InputHeld.mouseX, 50);
  EXPECT_EQ(game::InputHeld.mouseY, 30);
  EXPECT_TRUE(input.Calls("GetDeviceState mouse").empty());
}

// Halved, then bounded below by 0 and above by 640 and 480: twice the screen, so that a
// cursor beyond the client area reads as beyond the screen.
TEST_F(InputTest, TheCursorIsHalvedIntoLogicalPixelsAndBoundedAtZeroAnd640By480) {
  StartUp();
  struct Case {
    const char* name;
    int32_t clientX, clientY;  // relative to the client origin
    int32_t x, y;
  };
  // The limit applies after halving: 1281 / 2 gives 640 and passes unchanged, while 1282 / 2 gives
  // 641 and is cut to 640. Likewise 961 gives 480, and 962 gives 481, cut to 480. Odd offsets lose
  // their half, so 3 and 5 become 1 and 2.
  const Case cases[] = {
      {"origin", 0, 0, 0, 0},
      {"last pixel", 639, 479, 319, 239},
      {"one in", 1, 1, 0, 0},
      {"odd", 3, 5, 1, 2},
      {"left of the client area", -10, 0, 0, 0},
      {"above it", 0, -10, 0, 0},
      {"one left of and above it", -1, -1, 0, 0},
      {"1000 right", 1000, 0, 500, 0},
      {"2000 right", 2000, 0, 640, 0},
      {"at the limits", 1281, 961, 640, 480},
      {"one past the limits", 1282, 962, 640, 480},
      {"far below", 0, 5000, 0, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input.cursorX = ORIGIN_X + c.clientX;
    input.cursorY = ORIGIN_Y + c.clientY;
    Tick();
    EXPECT_EQ(game::InputHeld.mouseX, c.x);
    EXPECT_EQ(game::InputHeld.mouseY, c.y);
  }
}

TEST_F(InputTest, PressedKeepsItsPositionAndWheelAtZeroAndPreviousHoldsTheLastTick) {
  StartUp();
  input.cursorX = ORIGIN_X + 200;
  input.cursorY = ORIGIN_Y + 100;
  input.mouse.z = 120;
  input.mouse.buttons[0] = 1;
  input.Press(p::KEYCODE_LEFT);
  Tick();
  // A copy, because the second tick overwrites InputHeld.
  const game::InputState first = game::InputHeld;
  // Moves the held position from 200 / 2 = 100 to 220 / 2 = 110, so that the current and the
  // previous tick can be told apart.
  input.cursorX += 20;
  input.Lift(p::KEYCODE_LEFT);
  Tick();
  EXPECT_EQ(game::InputPressed.mouseX, 0);
  EXPECT_EQ(game::InputPressed.mouseY, 0);
  EXPECT_EQ(game::InputPressed.wheel, 0);
  // The left key is up by now, yet the previous state must still show direction 4 along with the
  // first tick's position, button and wheel.
  EXPECT_EQ(game::InputPrevious.mouseX, first.mouseX);
  EXPECT_EQ(game::InputPrevious.mouseY, 50);
  EXPECT_EQ(game::InputPrevious.direction, 4);
  EXPECT_EQ(game::InputPrevious.mouseLeft, 1);
  EXPECT_EQ(game::InputPrevious.wheel, 120);
  EXPECT_EQ(game::InputHeld.mouseX, 110);
}

TEST_F(InputTest, MouseInRectCountsBothEdges) {
  struct Case {
    int32_t x, y;
    bool inside;
  };
  // The rectangle is a corner and a size: 10 plus 20 puts the far edge at 30, which is still
  // inside, while 31 and 9 are outside. That makes 21 accepted positions along each axis for a
  // size of 20.
  const Case cases[] = {{10, 10, true}, {30, 30, true},  {31, 30, false}, {9, 10, false},
                        {10, 9, false}, {30, 31, false}, {20, 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mouse at " << c.x << ", " << c.y);
    // Sets the position in InputHeld directly, so this test needs neither devices nor a tick.
    game::InputHeld.mouseX = c.x;
    game::InputHeld.mouseY = c.y;
    EXPECT_EQ(game::MouseInRect(10, 10, 20, 20), c.inside);
  }
}

}  // namespace
