#pragma once
// An input platform for tests: every call becomes one readable line in `log`, the devices
// read whatever the test put into `keys`, `mouse` and the cursor, and faults can be
// injected. Objects stay allocated until the fake goes, so a call on a released one is
// counted as misuse instead of crashing.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/input.h"

namespace fakes {

class RecordingInput : public platform::InputApi {
 public:
  RecordingInput() : RecordingInput(ownLog_) {}
  // Lines go into another log, so their place among other calls shows.
  explicit RecordingInput(std::vector<std::string>& log);
  ~RecordingInput() override;

  platform::Result CreateInputSystem(uint32_t version, platform::InputSystem** out) override;
  void CursorPosition(platform::WindowHandle window, int32_t* x, int32_t* y) override;

  // Faults.
  bool failSystem = false;
  std::set<platform::InputDeviceKind> failingDevices;
  std::set<platform::InputDeviceKind> failingFormats;
  std::set<platform::InputDeviceKind> failingCooperativeLevels;
  // What the keyboard's Acquire answers.
  platform::Result keyboardAcquire = platform::RESULT_OK;
  bool failKeyboardRead = false;
  // The next this many mouse reads fail.
  int failMouseReads = 0;

  // What the devices read: bit 7 of a key's byte while it is down; the mouse as it is.
  uint8_t keys[platform::KEY_STATE_SIZE] = {};
  platform::MouseState mouse;
  // The cursor in screen pixels.
  int32_t cursorX = 0, cursorY = 0;

  void Press(uint8_t key) { keys[key] = platform::KEY_DOWN; }
  void Lift(uint8_t key) { keys[key] = 0; }

  std::vector<std::string>& log;
  // The window of every SetCooperativeLevel and CursorPosition, in order.
  std::vector<platform::WindowHandle> windows;
  int misuses = 0;

  // Objects created and not yet released whose name starts with `kind` ("" for all).
  int Live(const std::string& kind = "") const;
  // The log lines that start with `prefix`.
  std::vector<std::string> Calls(const std::string& prefix) const;

  class Object;

 private:
  template <typename T, typename... Args>
  T* Make(Args&&... args);

  std::vector<std::string> ownLog_;
  std::vector<std::unique_ptr<Object>> objects_;
};

// Identifies the fake's objects behind the platform interfaces.
class RecordingInput::Object {
 public:
  Object(RecordingInput& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  virtual ~Object() = default;
  const std::string& name() const { return name_; }
  bool released() const { return released_; }

 protected:
  // Logs a call on this object; a call on a released object is misuse.
  void Use(const std::string& line);
  void ReleaseObject();
  RecordingInput& owner_;

 private:
  std::string name_;
  bool released_ = false;
};

}  // namespace fakes
