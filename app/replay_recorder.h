#pragma once
// A game recorded as it is played into a replay script that plays it again: the start-up's
// seed and screen mode, each window key before the tick it came before, and each tick's input
// as the input layer read it. It watches the seam, not the game: what the shell hands out and
// what the input devices and the cursor return.
#include <cstdint>
#include <cstdio>

#include "app/replay_script.h"
#include "platform/input.h"
#include "platform/input_tap.h"
#include "platform/shell_tap.h"

namespace game {

class ReplayRecorder final : private platform::InputTap::Observer {
 public:
  // Watches the installed shell and input from now on, so it must come before the input
  // devices are made and go after they are released. Writes into `out`, which stays the
  // caller's, as the game goes, each tick's lines flushed once it has read its input.
  explicit ReplayRecorder(std::FILE* out);
  // Writes how the session ended.
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

 private:
  // What a tick read: the keyboard's state, the buttons and wheel, the cursor in back-buffer
  // pixels.
  struct TickInput {
    bool keys[platform::KEY_STATE_SIZE] = {};
    bool buttons[2] = {};
    int32_t wheel = 0;
    int32_t x = 0, y = 0;
  };

  void Taken(const platform::Message& message);
  void DeviceRead(platform::InputDeviceKind kind, platform::Result result, uint32_t size,
                  const void* data) override;
  void CursorRead(platform::WindowHandle window, int32_t x, int32_t y) override;
  void WriteTick();
  void Write(ReplayEvent event);
  void Flush();
  void Fail();

  std::FILE* const out_;
  bool started_ = false;    // the start-up written
  bool failed_ = false;     // a write failed: said once, nothing written since
  bool written_ = false;    // lines written since the last flush
  uint32_t ticks_ = 0;      // ticks whose input was read
  uint32_t keysAfter_ = 0;  // keys written for the tick after them
  TickInput reading_;       // the tick being read
  bool mouseRead_ = false;  // and whether its mouse read succeeded
  TickInput last_;          // the last tick's, as a replay starts: nothing down, the cursor at 0
  platform::ShellTap shellTap_;
  platform::InputTap inputTap_;
};

}  // namespace game
