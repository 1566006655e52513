// Taps over the seam: what passes through them arrives unchanged, their observers hear of it,
// and the part they went over is installed again when they go.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/input_tap.h"
#include "platform/null/null_backend.h"
#include "platform/shell_tap.h"

namespace {

using platform::InputDeviceKind;
using platform::Message;
using platform::MessageKind;

// Compares field by field, so a tap that altered the window, the kind or either parameter on the
// way would be noticed.
bool SameMessage(const Message& a, const Message& b) {
  return a.window == b.window && a.kind == b.kind && a.wParam == b.wParam && a.lParam == b.lParam;
}

// Stacks two taps on the null shell. A message taken from the top passes through both, and each
// observer must get the same messages in the same order.
TEST(ShellTap, HearsOfEveryMessageTakenAndGoesAsItCame) {
  platform::null::NullBackend backend;
  platform::Shell& below = platform::GetShell();
  // Declared outside the block because the observers hold references to them and must not outlive
  // them.
  std::vector<Message> outer, inner;
  {
    platform::ShellTap first([&inner](const Message& m) { inner.push_back(m); });
    // Made last, so it lies on top and is what GetShell returns. Leaving the block destroys it
    // before `first`, the reverse order that lets each tap put back the one it covered.
    platform::ShellTap second([&outer](const Message& m) { outer.push_back(m); });
    EXPECT_EQ(&platform::GetShell(), &second);
    backend.shell.queue.push_back({nullptr, MessageKind::KeyDown, 112, 7});
    // Goes down through both taps and comes back as a Quit message with 4 in wParam, behind the
    // key already queued.
    platform::GetShell().PostQuitMessage(4);
    Message taken[2];
    ASSERT_TRUE(platform::GetShell().PeekMessage(taken[0]));
    ASSERT_TRUE(platform::GetShell().PeekMessage(taken[1]));
    Message none;
    // An empty queue gives false, and the observers must not hear of it: their lists are checked
    // to hold 2 messages, not 3.
    EXPECT_FALSE(platform::GetShell().PeekMessage(none));
    EXPECT_EQ(taken[0].kind, MessageKind::KeyDown);
    EXPECT_EQ(taken[0].lParam, 7);
    EXPECT_EQ(taken[1].kind, MessageKind::Quit);
    EXPECT_EQ(taken[1].wParam, 4u);
    for (const auto* seen : {&outer, &inner}) {
      ASSERT_EQ(seen->size(), 2u);
      EXPECT_TRUE(SameMessage((*seen)[0], taken[0]));
      EXPECT_TRUE(SameMessage((*seen)[1], taken[1]));
    }
    // The clock, sleeping and waiting are the shell's below.
    backend.shell.now = 40;
    // 40 + 2 gives the 42 expected next.
    platform::GetShell().Sleep(2);
    EXPECT_EQ(platform::GetShell().Milliseconds(), 42u);
    // The argument is a point in time, not a length: the clock goes from 42 to 50, not to 92.
    platform::GetShell().WaitMessageUntil(50);
    EXPECT_EQ(platform::GetShell().Milliseconds(), 50u);
  }
  EXPECT_EQ(&platform::GetShell(), &below);
}

struct Read {
  InputDeviceKind kind;
  platform::Result result;
  std::vector<uint8_t> bytes;
};

// Records what the tap reports, in order of arrival, with reads and cursor positions in separate
// lists.
class Reads final : public platform::InputTap::Observer {
 public:
  void DeviceRead(InputDeviceKind kind, platform::Result result, uint32_t size,
                  const void* data) override {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Copies the bytes, so a record stays valid when the caller reuses its buffer, as the mouse
    // reads below do. `data` must have `size` readable bytes for a failed read too.
    reads.push_back({kind, result, std::vector<uint8_t>(bytes, bytes + size)});
  }
  void CursorRead(platform::WindowHandle window, int32_t x, int32_t y) override {
    // The window is reduced to 0 for null and 1 otherwise, so that it fits in one row of integers
    // with the position.
    cursors.push_back({window == nullptr ? 0 : 1, x, y});
  }
  std::vector<Read> reads;
  std::vector<std::vector<int32_t>> cursors;
};

// Creates a device and takes it through format, cooperative level and Acquire, ready to be read.
// The caller releases it. The checks are EXPECT because ASSERT can only be used in a function
// returning void.
platform::InputDevice* Made(platform::InputSystem* system, InputDeviceKind kind,
                            platform::InputDataFormat format, platform::WindowHandle window,
                            uint32_t level) {
  platform::InputDevice* device = nullptr;
  EXPECT_EQ(system->CreateDevice(kind, &device), platform::RESULT_OK);
  EXPECT_EQ(device->SetDataFormat(format), platform::RESULT_OK);
  EXPECT_EQ(device->SetCooperativeLevel(window, level), platform::RESULT_OK);
  EXPECT_EQ(device->Acquire(), platform::RESULT_OK);
  return device;
}

// The reads return what the devices below return, failures included, and the observer hears
// each as it was returned.
TEST(InputTap, PassesReadsThroughAndReportsThemAsReturned) {
  platform::null::NullBackend backend;
  platform::InputApi& below = platform::GetInputApi();
  const platform::WindowHandle window = platform::GetWindowSystem().CreateWindow(
      "w", [](const Message&) {}, 10, 20);
  Reads seen;
  {
    platform::InputTap tap(seen);
    EXPECT_EQ(&platform::GetInputApi(), &tap);
    platform::InputSystem* system = nullptr;
    // A version the API refuses must fail through the tap as well; the failure may not be hidden
    // or replaced.
    EXPECT_NE(tap.CreateInputSystem(1, &system), platform::RESULT_OK);
    ASSERT_EQ(tap.CreateInputSystem(platform::INPUT_VERSION, &system), platform::RESULT_OK);
    platform::InputDevice* keyboard =
        Made(system, InputDeviceKind::Keyboard, platform::InputDataFormat::Keyboard, window,
             platform::INPUT_NONEXCLUSIVE | platform::INPUT_BACKGROUND);
    // Foreground level, unlike the keyboard's background level: this is what makes the later read
    // fail once the foreground is lost.
    platform::InputDevice* mouse =
        Made(system, InputDeviceKind::Mouse, platform::InputDataFormat::Mouse, window,
             platform::INPUT_NONEXCLUSIVE | platform::INPUT_FOREGROUND);

    backend.input.keys[platform::KEYCODE_Z] = platform::KEY_DOWN;
    backend.input.mouseButtons[1] = 1;
    backend.input.wheel = -120;
    uint8_t keys[platform::KEY_STATE_SIZE];
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), platform::RESULT_OK);
    EXPECT_EQ(keys[platform::KEYCODE_Z], platform::KEY_DOWN);
    platform::MouseState state;
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), platform::RESULT_OK);
    backend.input.foreground = false;
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), platform::RESULT_INPUT_LOST);
    // Relative to the window's place at 10,20, so the position read is 10 + 5 = 15 and 20 - 3 =
    // 17.
    backend.windows.Find(window)->cursorX = 5;
    backend.windows.Find(window)->cursorY = -3;
    int32_t x = 0, y = 0;
    tap.CursorPosition(window, &x, &y);

    // The keyboard read, the good mouse read and the lost one; the cursor goes to its own list.
    // Stopping here keeps the indexing below in range.
    ASSERT_EQ(seen.reads.size(), 3u);
    EXPECT_EQ(seen.reads[0].kind, InputDeviceKind::Keyboard);
    EXPECT_EQ(seen.reads[0].bytes, std::vector<uint8_t>(keys, keys + sizeof keys));
    EXPECT_EQ(seen.reads[1].kind, InputDeviceKind::Mouse);
    platform::MouseState reported;
    ASSERT_EQ(seen.reads[1].bytes.size(), sizeof reported);
    // The report is raw bytes, so it is copied into a real MouseState once its size is known to
    // match.
    std::memcpy(&reported, seen.reads[1].bytes.data(), sizeof reported);
    EXPECT_EQ(reported.z, -120);
    // The button was set to 1 in the backend and is read as 0x80.
    EXPECT_EQ(reported.buttons[1], 0x80);
    EXPECT_EQ(seen.reads[2].result, platform::RESULT_INPUT_LOST);
    EXPECT_EQ(seen.cursors, (std::vector<std::vector<int32_t>>{{1, x, y}}));
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 17);

    // Devices go before the system that made them, and all of them while the tap is still
    // installed.
    keyboard->Release();
    mouse->Release();
    system->Release();
  }
  EXPECT_EQ(&platform::GetInputApi(), &below);
  // The window was made before the tap and is not the tap's to close, so it goes after it, while
  // the backend still exists.
  platform::GetWindowSystem().DestroyWindow(window);
}

}  // namespace
