#include "app/replay_recorder.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/random.h"
#include "core/shell_state.h"
#include "core/wrap.h"
#include "platform/window.h"

namespace game {
namespace {

ReplayEvent EventOf(uint32_t tick, ReplayAction action, uint32_t code = 0, int32_t x = 0,
                    int32_t y = 0) {
  ReplayEvent event;
  event.tick = tick;
  event.action = action;
  event.code = code;
  event.x = x;
  event.y = y;
  return event;
}

}  // namespace

ReplayRecorder::ReplayRecorder(std::FILE* out)
    : out_(out),
      shellTap_([this](const platform::Message& message) { Taken(message); }),
      inputTap_(*this) {
  if (std::fputs("# A game as it was played: --replay this file to play it again.\n", out_) < 0) {
    Fail();
  }
  written_ = true;
  Flush();
}

ReplayRecorder::~ReplayRecorder() {
  // After Esc its key is the last line: the replay ends where the game did.
  if (ticks_ > 0 && keysAfter_ == 0) Write(EventOf(ticks_, ReplayAction::Quit));
  Flush();
}

void ReplayRecorder::Taken(const platform::Message& message) {
  if (message.kind != platform::MessageKind::KeyDown || !IsReplayWindowKey(message.wParam)) return;
  Write(EventOf(ticks_ + 1, ReplayAction::Key, message.wParam));
  ++keysAfter_;
  Flush();
}

// A failed read is what the game took it for: no key or button down, the wheel as it was.
void ReplayRecorder::DeviceRead(platform::InputDeviceKind kind, platform::Result result,
                                uint32_t size, const void* data) {
  if (platform::Failed(result)) return;
  if (kind == platform::InputDeviceKind::Keyboard && size == platform::KEY_STATE_SIZE) {
    const auto* keys = static_cast<const uint8_t*>(data);
    for (uint32_t code = 0; code < platform::KEY_STATE_SIZE; ++code)
      reading_.keys[code] = (keys[code] & platform::KEY_DOWN) != 0;
  }
  if (kind == platform::InputDeviceKind::Mouse && size == sizeof(platform::MouseState)) {
    platform::MouseState state;
    std::memcpy(&state, data, sizeof state);
    reading_.buttons[0] = state.buttons[0] != 0;
    reading_.buttons[1] = state.buttons[1] != 0;
    reading_.wheel = state.z;
    mouseRead_ = true;
  }
}

// The cursor is the last thing a tick reads. The game takes the client area's origin off
// the screen position; a replay puts the cursor at what is left.
void ReplayRecorder::CursorRead(platform::WindowHandle window, int32_t x, int32_t y) {
  int32_t left = 0, top = 0;
  platform::GetWindowSystem().ClientOrigin(window, &left, &top);
  reading_.x = WrapSub(x, left);
  reading_.y = WrapSub(y, top);
  if (!mouseRead_) reading_.wheel = last_.wheel;
  ++ticks_;
  keysAfter_ = 0;
  WriteTick();
  last_ = reading_;
  reading_ = {};
  mouseRead_ = false;
  Flush();
}

void ReplayRecorder::WriteTick() {
  if (reading_.x != last_.x || reading_.y != last_.y) {
    Write(EventOf(ticks_, ReplayAction::Move, 0, reading_.x, reading_.y));
  }
  for (uint32_t button = 0; button < 2; ++button) {
    if (reading_.buttons[button] == last_.buttons[button]) continue;
    const bool down = reading_.buttons[button];
    Write(EventOf(ticks_, down ? ReplayAction::Press : ReplayAction::Release, button));
  }
  for (uint32_t code = 0; code < platform::KEY_STATE_SIZE; ++code) {
    if (reading_.keys[code] == last_.keys[code] || !IsReplayGameKey(code)) continue;
    const bool down = reading_.keys[code];
    Write(EventOf(ticks_, down ? ReplayAction::Hold : ReplayAction::Lift, code));
  }
  // A replay's mouse read takes a wheel turn once: each tick that read one is given its own.
  if (reading_.wheel != 0) Write(EventOf(ticks_, ReplayAction::Wheel, 0, reading_.wheel));
}

// The start-up goes first, as the game has it when the loop first hands anything out: the
// dialog has chosen the screen mode and the window's creation has seeded the generator.
void ReplayRecorder::Write(ReplayEvent event) {
  if (failed_) return;
  if (!started_) {
    started_ = true;
    Write(EventOf(0, ReplayAction::Screen, static_cast<uint32_t>(ScreenMode)));
    Write(EventOf(0, ReplayAction::Seed, RandomSeed()));
  }
  const std::string line = FormatReplayEvent(event) + "\n";
  if (std::fputs(line.c_str(), out_) < 0) Fail();
  written_ = true;
}

void ReplayRecorder::Flush() {
  if (failed_ || !written_) return;
  written_ = false;
  if (std::fflush(out_) != 0) Fail();
}

// The game goes on; what was flushed so far still plays.
void ReplayRecorder::Fail() {
  if (failed_) return;
  failed_ = true;
  std::fprintf(stderr, "garden: the recording stopped, it could not be written: %s\n",
               std::strerror(errno));
}

}  // namespace game
